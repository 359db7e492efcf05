// ik.h — the player's hand in the school day: the knife stab, dragging bodies, the knife's fate.
//
// The hand follows an IK target through a hand rig whose weight blends the solved arm over the
// animation. A stab is a routine that moves the target from where it is to the ready marker,
// out to the attack marker and back to the hidden one; it deals no damage itself: the strike
// frame of the stab's animation fires the animation event "OnMeleeStrike", which this component
// hands to the crowd (the knife kill). Dragging grabs the nearest body within reach by the
// grippable part (feet, chest, hands, neck) nearest to the grip point, makes that part heavy
// and pulls it toward the grip point every physics step; letting go throws it lightly forward
// and hands it back to the ragdoll pool to bake once it rests. The knife shows in the hand only
// while it stabs; the acid container destroys it (a flag the end screen reads; from then on the
// hand stabs empty). Footsteps
// ("OnFootstep") play at the player's slot. Starting a stab also sets the "Stab" trigger of
// `stabAnimator`, whose clip carries the strike event. Every stab plays a swing sound; a stab
// that kills plays a hit, shakes the camera a little and counts a kill for the HUD's flash.
// While the knife is there the student a stab would reach is drawn lit up. One instance; while it
// lives it is the knife the end screen asks about.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/animation/animator.h"  // Required for: AnimationEventReceiver, Animator
#include "engine/core/mathf.h"          // Required for: Vec3, Quat
#include "engine/scene/component.h"     // Required for: Component
#include "engine/scene/routine.h"       // Required for: Routine

namespace eng {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace eng

namespace game {

class IKHandRig;
class RagdollInstance;

class IK : public eng::Component, public eng::AnimationEventReceiver {
public:
    static IK* Instance() { return instance_; }
    static const int32_t StabTrigger;  // the animator trigger "Stab"
    static constexpr int ALLOWED_BONE_COUNT = 6;
    // Kilograms of a held part: three times its neighbours', the most the joints hold against.
    static constexpr float DRAG_MASS = 3.0f;
    static constexpr float RELEASE_MASS = 1.0f;   // back to a body's own weight
    static constexpr float PULL_GAIN = 10.0f;     // m/s per metre from the grip point
    static constexpr float RELEASE_THROW = 2.0f;  // impulse along the player's facing
    static constexpr float RELEASE_SPEED = 1.0f;  // m/s a part keeps at most when let go

    const char* allowedBones[ALLOWED_BONE_COUNT] = {"LeftFoot", "RightFoot", "Spine2",
                                                    "LeftHand", "RightHand", "Neck"};

    // Set in the scene.
    IKHandRig* handRig = nullptr;             // blends the solved arm over the animation
    eng::Transform* ikTarget = nullptr;       // what the hand follows
    eng::Transform* heldTransform = nullptr;  // the grip point a held part is pulled to
    eng::GameObject* heldSocket = nullptr;    // the knife in the hand; hidden at start
    eng::Animator* stabAnimator = nullptr;    // its "Stab" trigger plays the strike clip
    eng::Transform* hidePosition = nullptr;   // markers of the stab and the drag
    eng::Transform* attackPosition = nullptr;
    eng::Transform* dragPosition = nullptr;
    eng::Transform* readyPosition = nullptr;
    bool isEquipped = false;  // steer the target's rotation
    float rigFadeSpeed = 5;   // weight per second
    float windUpSpeed = 5;    // stab phases, phase units per second
    float stabSpeed = 12;
    float recoverSpeed = 4;
    float grabRange = 2.5f;      // metres; a body exactly this far is out of reach
    eng::Vec3 grabOffset{0.0f};  // added to the grip point while dragging

    // Runtime state.
    bool isAttacking = false;
    bool isReturning = false;
    float targetRigWeight = 0;
    eng::Quat originalTargetRotation{1, 0, 0, 0};
    RagdollInstance* grabbedRagdoll = nullptr;
    eng::Rigidbody* grabbedBody = nullptr;
    bool isKnifeDestroyed = false;

    // Grab the nearest body when nothing is held, let go otherwise.
    void OnDragToggle();
    // Starts a stab unless one runs.
    void OnAttackToggle();
    void DestroyKnife();
    void ToggleEquip() {}  // the double tap has nothing to toggle in the school
    void OnFootstep();
    // "OnMeleeStrike" (the crowd's knife kill) and "OnFootstep".
    bool OnAnimationEvent(std::string_view functionName) override;
    // Kills by the knife so far; the HUD flashes when it grows.
    int32_t knifeKills() const { return knifeKills_; }

    static constexpr const char* SWING_SOUND = "BladeWhoosh";  // every stab
    static constexpr const char* KILL_SOUND = "BladeAttack";   // a stab that kills

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine StabRoutine();
    void Grab();
    void Release();
    void SteerTargetRotation(float dt);
    void UpdateHand();
    void OnKnifeKill(eng::Vec3 at);

    static inline IK* instance_ = nullptr;
    int32_t knifeKills_ = 0;
};

}  // namespace game
