// generic_weapon_controller.h — the procedural sword arm: equip fade, slash sequence, arm IK.
//
// Equipping fades an IK blend weight in (unequipping fades it out) and puts the hand's IK target
// on the ready pose. A slash is a routine that moves the IK target between marker poses: wind-up
// to the ready pose, a fast slash to the attack pose, a hold, a recovery to the ready pose. Late
// in every frame, after animation has posed the skeleton, a two-bone solver turns the upper arm,
// forearm and hand toward the target, blended over the animated pose by the weight. The bones
// are expected to point at their child along their own forward (+z). The elbow bends in the
// plane of the target and the hint, on the side away from the hint (without a hint marker the
// hint is minus the character's right, so a right arm's elbow goes outward). The slash only
// moves the target: damage comes from the attack states.
#pragma once

#include "engine/core/mathf.h"       // Required for: Vec3, Quat
#include "engine/scene/component.h"  // Required for: Component
#include "engine/scene/routine.h"    // Required for: Routine

namespace eng {
class Transform;
}

namespace game {

class GenericWeaponController : public eng::Component {
public:
    static GenericWeaponController* Instance() { return instance_; }

    // Set in the scene.
    eng::Transform* upperArm = nullptr;        // shoulder bone
    eng::Transform* forearm = nullptr;         // elbow bone, child of the upper arm
    eng::Transform* hand = nullptr;            // wrist bone, child of the forearm
    eng::Transform* ikTarget = nullptr;        // where the hand is solved to (pose goal)
    eng::Transform* readyPosition = nullptr;   // the ready pose
    eng::Transform* attackPosition = nullptr;  // the end of the slash
    eng::Transform* hidePosition = nullptr;    // the unequipped pose
    eng::Transform* elbowHint = nullptr;       // optional; sets the plane of the bend
    float windUpSpeed = 4;                     // phase units per second: 0.25 s
    float slashSpeed = 10;                     // 0.1 s
    float recoverSpeed = 3;                    // about 0.33 s
    bool isEquipped = false;

    // Runtime state.
    bool isAttacking = false;    // a slash routine runs
    float currentRigWeight = 0;  // IK blend weight 0..1
    float targetRigWeight = 0;   // where the weight is heading
    float lenUpperArm = 0;       // metres, shoulder to elbow, measured at start
    float lenForearm = 0;        // metres, elbow to wrist, measured at start

    static constexpr float HOLD_AFTER_WIND_UP = 0.06f;  // seconds at the ready pose
    static constexpr float HOLD_AFTER_SLASH = 0.12f;    // seconds at the attack pose
    static constexpr float RIG_FADE_RATE = 5.0f;        // weight per second: a fade takes 0.2 s

    // Flips equipped (refused during a slash); equipping snaps the target to the ready pose.
    void ToggleEquip();
    // Starts a slash when equipped and not already slashing.
    void OnAttackToggle();
    // Turns the three bones toward the target pose, blended by `weight` (world space).
    void SolveTwoBoneIK(const eng::Vec3& targetPos, const eng::Quat& targetRot, float weight);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine SlashRoutine();
    // Eases the target from its pose when the phase began toward `goal`; false without them.
    bool MoveTarget(const eng::Vec3& p0, const eng::Quat& r0, const eng::Transform* goal,
                    float positionT, float rotationT);
    void SnapTarget(const eng::Transform* goal);
    float PhaseStep(float speed) const;

    static inline GenericWeaponController* instance_ = nullptr;
};

}  // namespace game
