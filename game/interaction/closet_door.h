// closet_door.h — a closet that swallows a dragged body and hides it.
//
// Used while open and the player drags a body, it takes the body out of the player's hands,
// puts it away (deactivated, its root body moved to the hide room) and shuts, tinted to show it
// holds a corpse; used while shut with a corpse inside, it drops the body at its drop zone and
// opens. Otherwise it simply swings open or shut. While it swings, uses are ignored. The
// corpse's evidence record follows the body to the hide room and back to the drop zone, where
// the body settles and bakes again.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"              // Required for: Vec3, Quat
#include "engine/scene/component.h"         // Required for: Component
#include "engine/scene/routine.h"           // Required for: Routine, RoutineId
#include "game/interaction/interactable.h"  // Required for: IInteractable

namespace eng {
class Transform;
}

namespace game {

class GrayboxColor;
class RagdollInstance;

class ClosetDoor : public eng::Component, public IInteractable {
public:
    struct Rgba8 {
        uint8_t r, g, b, a;
    };

    eng::Vec3 closedEuler{0, 0, 0};        // local Euler angles in degrees, shut
    eng::Vec3 openedEuler{0, -90, 0};      // open
    float speed = 5;                       // interpolation rate per second
    eng::Transform* trDropZone = nullptr;  // where a released body is put
    GrayboxColor* color = nullptr;         // tints the closet
    bool isClosed = true;
    bool isMoving = false;
    bool isContainingCorpse = false;

    const char* GetInteractionName() const override { return isClosed ? "OPEN" : "CLOSE"; }
    void Interact() override;
    RagdollInstance* storedRagdoll() const { return _storedRagdoll; }

private:
    void StoreCorpse();
    void ReleaseCorpse();
    void Tint(Rgba8 c);
    eng::Routine RotateDoor(eng::Quat targetRotation);

    Rgba8 _defaultColor{135, 206, 235, 255};  // empty
    Rgba8 _corpseColor{235, 154, 135, 255};   // holding a corpse
    RagdollInstance* _storedRagdoll = nullptr;
    eng::RoutineId moveRoutine = 0;
};

}  // namespace game
