// closet_door.cpp — storing and releasing a corpse, the tint, the swing.
#include "game/interaction/closet_door.h"

#include <cmath>

#include "engine/core/log.h"       // Required for: Log
#include "engine/core/rotation.h"  // Required for: Slerp
#include "engine/core/time.h"      // Required for: Time
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"     // Required for: EulerDeg
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/interaction/ragdoll_instance.h"
#include "game/interaction/ragdoll_manager.h"  // Required for: RagdollManager
#include "game/player/ik.h"                    // Required for: IK
#include "game/presentation/graybox_color.h"
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

// Runs a closet that swings on use and moves a dragged corpse in or out. Interact picks release,
// store or a plain swing from the flags as they stood before the use, then flips isClosed and
// starts RotateDoor, whose isMoving flag blocks further uses until the swing ends. StoreCorpse and
// ReleaseCorpse change the stored pointer, the tint and isContainingCorpse together.
constexpr float DONE_DEGREES = 0.1f;

float AngleBetweenDeg(const eng::Quat& a, const eng::Quat& b) {
    const float dot = std::abs(glm::dot(a, b));
    if (dot > 0.999999f) return 0.0f;
    return 2.0f * std::acos(std::min(dot, 1.0f)) * eng::RAD2DEG;
}

}  // namespace

void ClosetDoor::Interact() {
    if (isMoving) return;
    EntityManager* em = EntityManager::Instance();
    if (isContainingCorpse && isClosed)
        ReleaseCorpse();
    else if (em && em->draggingABody && !isClosed)
        StoreCorpse();
    isClosed = !isClosed;
    SoundManager::PlayAt("ClosetDoor", transform().position());
    const eng::Quat goal = eng::EulerDeg(isClosed ? closedEuler : openedEuler);
    if (moveRoutine) StopRoutine(moveRoutine);
    moveRoutine = StartRoutine(RotateDoor(goal));
}

void ClosetDoor::StoreCorpse() {
    IK* hand = IK::Instance();
    if (!hand) {
        eng::Log::ErrorOnce("ClosetDoor: IK missing! The body stays in the player's hands");
        return;
    }
    // Read before the toggle, so the pointer does not depend on what the hand keeps after letting
    // go.
    _storedRagdoll = hand->grabbedRagdoll;
    hand->OnDragToggle();  // she lets go
    if (!_storedRagdoll) return;
    _storedRagdoll->gameObject()->SetActive(false);
    if (EntityManager* em = EntityManager::Instance(); em && _storedRagdoll->rootBone)
        _storedRagdoll->rootBone->transform().SetPosition(em->GetHideRoomPosition());
    // The corpse's record goes with it: nobody panics over an empty floor.
    if (RagdollManager* bodies = RagdollManager::Instance())
        bodies->UpdateRagdollPosition(_storedRagdoll);
    Tint(_corpseColor);
    isContainingCorpse = true;
}

void ClosetDoor::ReleaseCorpse() {
    if (!_storedRagdoll) return;
    _storedRagdoll->gameObject()->SetActive(true);
    if (trDropZone && _storedRagdoll->rootBone)
        _storedRagdoll->rootBone->transform().SetPosition(trDropZone->position());
    // Back on the floor it is evidence there again, and it settles and bakes like any body.
    if (RagdollManager* bodies = RagdollManager::Instance()) {
        bodies->UpdateRagdollPosition(_storedRagdoll);
        bodies->ReleaseRagdollForBaking(_storedRagdoll);
    }
    _storedRagdoll = nullptr;
    Tint(_defaultColor);
    isContainingCorpse = false;
}

void ClosetDoor::Tint(Rgba8 c) {
    if (color)
        color->UpdateColor(eng::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
}

eng::Routine ClosetDoor::RotateDoor(eng::Quat targetRotation) {
    isMoving = true;
    while (AngleBetweenDeg(transform().localRotation(), targetRotation) > DONE_DEGREES) {
        // Each frame covers a share of the angle left: at speed 5 and 0.02 s that is a tenth, so
        // 90 degrees becomes 81, then 72.9.
        transform().SetLocalRotation(eng::Slerp(transform().localRotation(), targetRotation,
                                                speed * eng::Time::DeltaTime()));
        co_await eng::NextFrame{};
    }
    // Easing only approaches the goal, so the last bit is set exactly.
    transform().SetLocalRotation(targetRotation);
    isMoving = false;
}

}  // namespace game
