// generic_weapon_controller.cpp — equip fade, the slash routine and the two-bone arm solver.
#include "game/player/generic_weapon_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"       // Required for: Log
#include "engine/core/rotation.h"  // Required for: AngleAxisDeg, LookRotation, Slerp
#include "engine/core/time.h"      // Required for: Time
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"  // Required for: Transform

namespace game {

using eng::Quat;
using eng::Vec3;

namespace {

constexpr float DEG_PER_RAD = 57.29578f;
constexpr float REACH_FRACTION = 0.998f;  // the arm never straightens completely
constexpr float MIN_RIG_WEIGHT = 0.001f;  // below this the animated pose is left alone

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothStep01(float t) {
    const float c = eng::Clamp01(t);
    return 3 * c * c - 2 * c * c * c;
}

// Interior angle in degrees of a triangle, from the cosine rule's ratio.
float AngleDeg(float cosine) {
    return std::acos(std::clamp(cosine, -1.0f, 1.0f)) * DEG_PER_RAD;
}

}  // namespace

void GenericWeaponController::Awake() {
    instance_ = this;
}

void GenericWeaponController::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void GenericWeaponController::OnDisable() {
    // Deactivating the object ends its routines: a slash cut short must not keep the weapon
    // locked in the attacking state for good.
    if (!gameObject()->activeInHierarchy()) isAttacking = false;
}

void GenericWeaponController::Start() {
    if (upperArm && forearm && hand) {
        lenUpperArm = glm::distance(upperArm->position(), forearm->position());
        lenForearm = glm::distance(forearm->position(), hand->position());
    }
    currentRigWeight = targetRigWeight = isEquipped ? 1.0f : 0.0f;
    if (ikTarget && hidePosition) SnapTarget(hidePosition);
}

void GenericWeaponController::ToggleEquip() {
    if (isAttacking) return;
    isEquipped = !isEquipped;
    targetRigWeight = isEquipped ? 1.0f : 0.0f;
    // Unequipping only fades the arm out; the target stays where it is.
    if (isEquipped && ikTarget && readyPosition) SnapTarget(readyPosition);
}

void GenericWeaponController::OnAttackToggle() {
    if (!isEquipped || isAttacking) return;
    StartRoutine(SlashRoutine());
}

void GenericWeaponController::SnapTarget(const eng::Transform* goal) {
    if (!ikTarget || !goal) return;
    ikTarget->SetPositionAndRotation(goal->position(), goal->rotation());
}

bool GenericWeaponController::MoveTarget(const Vec3& p0, const Quat& r0, const eng::Transform* goal,
                                         float positionT, float rotationT) {
    if (!ikTarget || !goal) return false;
    ikTarget->SetPositionAndRotation(p0 + positionT * (goal->position() - p0),
                                     eng::Slerp(r0, goal->rotation(), rotationT));
    return true;
}

float GenericWeaponController::PhaseStep(float speed) const {
    if (speed > 0) return eng::Time::DeltaTime() * speed;
    // A phase that never advanced would hold the weapon in the attacking state forever.
    eng::Log::ErrorOnce("GenericWeaponController: a slash phase speed is not positive!");
    return 1.0f;
}

eng::Routine GenericWeaponController::SlashRoutine() {
    isAttacking = true;

    // Wind-up: ease into the ready pose.
    float t = 0;
    Vec3 p0 = ikTarget ? ikTarget->position() : Vec3(0.0f);
    Quat r0 = ikTarget ? ikTarget->rotation() : Quat(1, 0, 0, 0);
    while (t < 1) {
        t += PhaseStep(windUpSpeed);
        const float e = SmoothStep01(t);
        MoveTarget(p0, r0, readyPosition, e, e);
        co_await eng::NextFrame{};
    }
    SnapTarget(readyPosition);
    co_await eng::WaitSeconds{HOLD_AFTER_WIND_UP};

    // Slash: fast out, slow in, toward the attack pose.
    t = 0;
    p0 = ikTarget ? ikTarget->position() : Vec3(0.0f);
    r0 = ikTarget ? ikTarget->rotation() : Quat(1, 0, 0, 0);
    while (t < 1) {
        t += PhaseStep(slashSpeed);
        const float s = std::sin(t * eng::PI / 2);  // from the unclamped t
        MoveTarget(p0, r0, attackPosition, eng::Clamp01(s), s);
        co_await eng::NextFrame{};
    }
    SnapTarget(attackPosition);
    co_await eng::WaitSeconds{HOLD_AFTER_SLASH};

    // Recovery: ease back to the ready pose.
    t = 0;
    p0 = ikTarget ? ikTarget->position() : Vec3(0.0f);
    r0 = ikTarget ? ikTarget->rotation() : Quat(1, 0, 0, 0);
    while (t < 1) {
        t = eng::Clamp01(t + PhaseStep(recoverSpeed));
        const float e = SmoothStep01(t);
        MoveTarget(p0, r0, readyPosition, e, e);
        co_await eng::NextFrame{};
    }
    SnapTarget(readyPosition);
    isAttacking = false;
}

void GenericWeaponController::LateUpdate() {
    currentRigWeight =
        MoveTowards(currentRigWeight, targetRigWeight, RIG_FADE_RATE * eng::Time::DeltaTime());
    if (currentRigWeight > MIN_RIG_WEIGHT && upperArm && forearm && hand && ikTarget)
        SolveTwoBoneIK(ikTarget->position(), ikTarget->rotation(), currentRigWeight);
}

void GenericWeaponController::SolveTwoBoneIK(const Vec3& targetPos, const Quat& targetRot,
                                             float weight) {
    if (!upperArm || !forearm || !hand) return;
    const Vec3 root = upperArm->position();
    const float L1 = lenUpperArm, L2 = lenForearm;
    const float reach = (L1 + L2) * REACH_FRACTION;

    Vec3 v = targetPos - root;
    float d = glm::length(v);
    if (d > reach) {
        v = eng::NormalizeSafe(v) * reach;
        d = reach;
    }
    // The cosine rule divides by both lengths and the distance: a degenerate arm, or a target
    // on the shoulder, has no defined bend; the animated pose stays.
    if (d <= 1e-5f || L1 <= 1e-5f || L2 <= 1e-5f) return;

    const Vec3 hint = elbowHint ? elbowHint->position() - root : -transform().right();
    Vec3 axis = eng::NormalizeSafe(glm::cross(v, hint));
    if (eng::LengthSq(axis) < 0.001f) axis = Vec3(0, 1, 0);

    const float a1 = AngleDeg((d * d + L1 * L1 - L2 * L2) / (d * 2 * L1));
    const float a2 = AngleDeg((L1 * L1 + L2 * L2 - d * d) / (2 * L1 * L2));

    const Quat qU = eng::AngleAxisDeg(-a1, axis) * eng::LookRotation(v, axis);
    const Quat qF = eng::AngleAxisDeg(180 - a2, axis) * qU;

    upperArm->SetRotation(eng::Slerp(upperArm->rotation(), qU, weight));
    forearm->SetRotation(eng::Slerp(forearm->rotation(), qF, weight));
    hand->SetRotation(eng::Slerp(hand->rotation(), targetRot, weight));
}

}  // namespace game
