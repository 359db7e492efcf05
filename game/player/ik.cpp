// ik.cpp — the stab routine, the rig fade and target steering, grabbing, pulling and letting go.
#include "game/player/ik.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/rotation.h"               // Required for: Slerp
#include "engine/core/time.h"                   // Required for: Time
#include "engine/physics/rigidbody.h"           // Required for: Rigidbody, ForceMode
#include "engine/scene/game_object.h"           // Required for: Destroy
#include "engine/scene/transform.h"             // Required for: Transform, EulerDeg
#include "game/crowd/entity_manager.h"          // Required for: EntityManager
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"   // Required for: RagdollManager
#include "game/player/camera_shake.h"           // Required for: CameraShake, KILL
#include "game/player/ik_hand_rig.h"
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

using eng::Quat;
using eng::Vec3;

namespace {

constexpr float READY_HOLD = 0.05f;   // seconds at the ready marker
constexpr float ATTACK_HOLD = 0.15f;  // seconds at the end of the stab
constexpr float STEER_RATE = 10.0f;   // the target's rotation, fraction per second
constexpr float RETURN_RATE = 15.0f;  // back to its own rotation during the stab
constexpr float KNIFE_YAW = -90.0f;   // the knife held across the body

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// Euler angles in degrees in the engine's order (z, then x, then y).
Vec3 EulerOf(const Quat& q) {
    const glm::mat3 m = glm::mat3_cast(q);
    const float x = std::asin(std::clamp(-m[2][1], -1.0f, 1.0f));
    const float y = std::atan2(m[2][0], m[2][2]);
    const float z = std::atan2(m[0][1], m[1][1]);
    return Vec3(x, y, z) * eng::RAD2DEG;
}

void MoveTarget(eng::Transform* target, const Vec3& p0, const eng::Transform* goal, float t) {
    if (target && goal) target->SetPosition(p0 + eng::Clamp01(t) * (goal->position() - p0));
}

void Snap(eng::Transform* target, const eng::Transform* goal) {
    if (target && goal) target->SetPosition(goal->position());
}

}  // namespace

const int32_t IK::StabTrigger = eng::Animator::StringToHash("Stab");

void IK::Awake() {
    if (instance_) {
        eng::Destroy(gameObject());
        return;
    }
    instance_ = this;
}

void IK::OnDisable() {
    // Deactivating the object ends its routines: a stab cut short must not leave the hand
    // locked in the attacking state.
    isAttacking = false;
    isReturning = false;
}

void IK::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void IK::Start() {
    if (handRig) handRig->weight = 0;
    if (ikTarget) originalTargetRotation = ikTarget->localRotation();
    if (heldSocket) heldSocket->SetActive(false);
    Snap(ikTarget, hidePosition);
}

void IK::UpdateHand() {
    const float dt = eng::Time::DeltaTime();
    if (handRig) handRig->weight = MoveTowards(handRig->weight, targetRigWeight, rigFadeSpeed * dt);
    if (!isEquipped || !ikTarget) return;
    SteerTargetRotation(dt);
}

void IK::SteerTargetRotation(float dt) {
    const Quat current = ikTarget->localRotation();
    if (!isAttacking || isReturning) {
        const Vec3 e = EulerOf(current);
        const Quat goal = eng::EulerDeg(e.x, KNIFE_YAW, e.z);
        ikTarget->SetLocalRotation(eng::Slerp(current, goal, STEER_RATE * dt));
    } else {
        ikTarget->SetLocalRotation(eng::Slerp(current, originalTargetRotation, RETURN_RATE * dt));
    }
}

void IK::OnAttackToggle() {
    if (isAttacking) return;
    StartRoutine(StabRoutine());
    if (stabAnimator) stabAnimator->SetTrigger(StabTrigger);
    // Every stab is heard, hit or miss.
    EntityManager* em = EntityManager::Instance();
    if (SoundManager::Instance && em)
        SoundManager::Instance->PlaySound(SWING_SOUND, em->GetPool()[0].position);
}

void IK::Update() {
    UpdateHand();
    // The student a stab would reach now is lit up while the knife is there to use.
    if (EntityManager* em = EntityManager::Instance())
        em->highlightedSlot = isKnifeDestroyed || grabbedRagdoll ? -1 : em->KnifeVictimNow();
}

// A kill is felt: its sound, a small shake of the camera and a count the HUD flashes on.
void IK::OnKnifeKill(eng::Vec3 at) {
    ++knifeKills_;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound(KILL_SOUND, at);
    CameraShake::Add(CameraShake::KILL);
}

eng::Routine IK::StabRoutine() {
    isAttacking = true;
    // The knife shows in the hand while it stabs; once the acid took it, the hand stabs empty.
    if (heldSocket) heldSocket->SetActive(!isKnifeDestroyed);
    float t = 0;
    Vec3 p0 = ikTarget ? ikTarget->position() : Vec3(0.0f);
    while (t < 1) {  // wind-up toward the ready marker
        t += eng::Time::DeltaTime() * windUpSpeed;
        MoveTarget(ikTarget, p0, readyPosition, t);
        co_await eng::NextFrame{};
    }
    Snap(ikTarget, readyPosition);
    co_await eng::WaitSeconds{READY_HOLD};

    t = 0;
    p0 = ikTarget ? ikTarget->position() : Vec3(0.0f);
    while (t < 1) {  // the stab: fast out, slowing at the end
        t += eng::Time::DeltaTime() * stabSpeed;
        MoveTarget(ikTarget, p0, attackPosition, std::sin(t * eng::PI / 2));
        co_await eng::NextFrame{};
    }
    Snap(ikTarget, attackPosition);
    co_await eng::WaitSeconds{ATTACK_HOLD};

    t = 0;
    isReturning = true;
    p0 = ikTarget ? ikTarget->position() : Vec3(0.0f);
    while (t < 1) {  // back to hiding
        t += eng::Time::DeltaTime() * recoverSpeed;
        MoveTarget(ikTarget, p0, hidePosition, t);
        co_await eng::NextFrame{};
    }
    Snap(ikTarget, hidePosition);
    if (heldSocket) heldSocket->SetActive(false);
    isAttacking = false;
    isReturning = false;
}

void IK::DestroyKnife() {
    isKnifeDestroyed = true;
    if (heldSocket) heldSocket->SetActive(false);
}

void IK::OnFootstep() {
    EntityManager* em = EntityManager::Instance();
    SoundManager* sounds = SoundManager::Instance;
    if (sounds && em) sounds->PlaySound("SchoolLoafersProtagonist", em->GetPool()[0].position);
}

bool IK::OnAnimationEvent(std::string_view functionName) {
    if (functionName == "OnMeleeStrike") {
        if (EntityManager* em = EntityManager::Instance()) {
            const int32_t victim = em->KnifeVictimNow();
            const eng::Vec3 at = victim >= 0 ? em->GetPool()[victim].position : eng::Vec3(0.0f);
            em->OnMeleeStrike();
            if (victim >= 0) OnKnifeKill(at);
        }
        return true;
    }
    if (functionName == "OnFootstep") {
        OnFootstep();
        return true;
    }
    return false;
}

void IK::OnDragToggle() {
    if (!grabbedRagdoll)
        Grab();
    else
        Release();
}

void IK::Grab() {
    RagdollManager* bodies = RagdollManager::Instance();
    if (!bodies) return;
    RagdollInstance* r = bodies->GetClosestToPoint(transform().position(), grabRange);
    if (!r) return;
    r->Unbake();
    grabbedRagdoll = r;
    r->isHeld = true;

    // The grippable part nearest the grip point, in hierarchy order (the first of equals).
    const Vec3 grip = heldTransform ? heldTransform->position() : transform().position();
    eng::Transform* part = nullptr;
    float best = INFINITY;
    std::vector<eng::Transform*> stack{&r->transform()};
    while (!stack.empty()) {
        eng::Transform* t = stack.back();
        stack.pop_back();
        if (!t->gameObject()->activeInHierarchy()) continue;
        for (const char* word : allowedBones) {
            if (t->gameObject()->name.find(word) == std::string::npos) continue;
            const float d = glm::distance(t->position(), grip);
            if (d < best) {
                best = d;
                part = t;
            }
            break;
        }
        const auto& kids = t->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
    grabbedBody = part ? part->gameObject()->GetComponentInParent<eng::Rigidbody>() : nullptr;
    if (!grabbedBody) {
        // Nothing to hold it by: the hand stays free (a body kept as grabbed without a part
        // would turn every later toggle into a release that does nothing), and the woken body
        // is left to settle and bake again.
        grabbedRagdoll = nullptr;
        r->isHeld = false;
        bodies->ReleaseRagdollForBaking(r);
        return;
    }
    grabbedBody->SetMass(DRAG_MASS);
    targetRigWeight = 1;
    if (EntityManager* em = EntityManager::Instance()) em->draggingABody = true;
    SoundManager::PlayAt("BodyGrab", transform().position());
    Snap(ikTarget, dragPosition);
}

void IK::FixedUpdate() {
    if (!grabbedRagdoll || !grabbedBody) return;
    const Vec3 goal =
        (heldTransform ? heldTransform->position() : transform().position()) + grabOffset;
    // The held part follows the hand and the rest of the body follows it through the joints.
    // It swings freely at the hand: turned to the hand's turn it would tear from the limb it
    // hangs on.
    grabbedBody->SetVelocity((goal - grabbedBody->transform().position()) * PULL_GAIN);
    if (RagdollManager* bodies = RagdollManager::Instance())
        bodies->UpdateRagdollPosition(grabbedRagdoll);
}

void IK::Release() {
    if (!grabbedRagdoll || !grabbedBody) return;
    if (EntityManager* em = EntityManager::Instance()) em->draggingABody = false;
    SoundManager::PlayAt("BodyRelease", transform().position());
    grabbedBody->SetMass(RELEASE_MASS);
    // Let go, the body drops where it hangs: what the pull gave its parts beyond a walk stays
    // in the hand (a body flung off at a run would fly metres), then the light throw forward.
    for (eng::Rigidbody* part : grabbedRagdoll->bodies()) {
        const Vec3 v = part->velocity();
        const float speed = glm::length(v);
        if (speed > RELEASE_SPEED) part->SetVelocity(v * (RELEASE_SPEED / speed));
    }
    grabbedBody->AddForce(RELEASE_THROW * transform().forward(), eng::ForceMode::Impulse);
    grabbedRagdoll->isHeld = false;
    if (RagdollManager* bodies = RagdollManager::Instance())
        bodies->ReleaseRagdollForBaking(grabbedRagdoll);
    grabbedRagdoll = nullptr;
    grabbedBody = nullptr;
    targetRigWeight = 0;
}

}  // namespace game
