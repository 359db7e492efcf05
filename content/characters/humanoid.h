// humanoid.h — the game's one humanoid skeleton, a pose rig over it and the player's clips.
//
// Named bones under a "rig:" prefix (Hips, Spine2, Neck, Head, the arm, leg and foot chains),
// built as transforms under a root (standing height about 1.7 m, arms out in a T). The bone
// order of HUMANOID_BONES is the bone index crowd meshes carry. BodyPose describes a pose in
// readable joint angles (a forward swing of a leg, an elbow's bend) and PoseClip samples a
// function of the phase into a clip that keys every bone, so clips are written as motion, not
// as quaternions. The player's clips: idle, walk and run cycles with footsteps ("OnFootstep")
// at each foot fall, three attacks whose strike lands at 35 % of their length, a death; and
// the school's: seated, writing on a board, standing before a class.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip
#include "engine/scene/game_object.h"         // Required for: GameObject

namespace content {

constexpr const char* BONE_PREFIX = "rig:";

// "rig:" + name.
std::string Bone(const char* name);

struct BoneDef {
    const char* name;    // without the prefix
    const char* parent;  // nullptr: under the root
    eng::Vec3 offset;    // local position in its parent (bind pose)
};

// Hips, Spine2, Neck, Head, LeftArm, LeftForeArm, LeftHand, RightArm, RightForeArm, RightHand,
// LeftUpLeg, LeftLeg, LeftFoot, RightUpLeg, RightLeg, RightFoot: parents come first.
constexpr BoneDef HUMANOID_BONES[] = {
    {"Hips", nullptr, {0, 0.95f, 0}},
    {"Spine2", "Hips", {0, 0.3f, 0}},
    {"Neck", "Spine2", {0, 0.22f, 0}},
    {"Head", "Neck", {0, 0.1f, 0}},
    {"LeftArm", "Spine2", {-0.18f, 0.15f, 0}},
    {"LeftForeArm", "LeftArm", {-0.27f, 0, 0}},
    {"LeftHand", "LeftForeArm", {-0.24f, 0, 0}},
    {"RightArm", "Spine2", {0.18f, 0.15f, 0}},
    {"RightForeArm", "RightArm", {0.27f, 0, 0}},
    {"RightHand", "RightForeArm", {0.24f, 0, 0}},
    {"LeftUpLeg", "Hips", {-0.1f, -0.05f, 0}},
    {"LeftLeg", "LeftUpLeg", {0, -0.42f, 0}},
    {"LeftFoot", "LeftLeg", {0, -0.42f, 0}},
    {"RightUpLeg", "Hips", {0.1f, -0.05f, 0}},
    {"RightLeg", "RightUpLeg", {0, -0.42f, 0}},
    {"RightFoot", "RightLeg", {0, -0.42f, 0}},
};
constexpr int HUMANOID_BONE_COUNT = sizeof(HUMANOID_BONES) / sizeof(HUMANOID_BONES[0]);

// The index of bone `name` (without the prefix) in HUMANOID_BONES, or -1.
int HumanoidBoneIndex(const char* name);

// Builds the skeleton's bones as children of `root` (scene objects).
void BuildHumanoidSkeleton(eng::Transform& root);

// The skeleton outside any scene (for baking): the objects, root first, and the bone
// transforms in HUMANOID_BONES order.
struct DetachedSkeleton {
    std::vector<std::unique_ptr<eng::GameObject>> objects;
    std::vector<eng::Transform*> bones;
    eng::Transform& root() const { return objects.front()->transform(); }
};
DetachedSkeleton BuildDetachedSkeleton();

// A limb's joint angles in degrees. Arms: `forward` swings the arm ahead of the body, `out`
// raises it sideways from hanging, `twist` turns it about its length, `bend` flexes the elbow
// forward, `foot` flexes the wrist. Legs: `forward` swings the thigh ahead, `out` spreads it,
// `twist` turns the knee outward, `bend` flexes the knee back, `foot` points the toes down.
struct LimbPose {
    float forward = 0;
    float out = 0;
    float twist = 0;
    float bend = 0;
    float foot = 0;
};

// A whole-body pose; angles in degrees, zero everywhere is standing with the arms hanging.
// Positive pitch leans forward (the head looks down), positive yaw turns toward the right
// (+x), positive roll tips toward the left.
struct BodyPose {
    eng::Vec3 hips{0.0f};  // metres from the bind position of the hips
    float hipsPitch = 0, hipsYaw = 0, hipsRoll = 0;
    float spinePitch = 0, spineYaw = 0, spineRoll = 0;
    float neckPitch = 0;
    float headPitch = 0, headYaw = 0, headRoll = 0;
    LimbPose arm[2];  // [0] left, [1] right
    LimbPose leg[2];  // [0] left, [1] right
};

// A clip that keys every bone from `pose(phase)`, phase 0..1 over `length` seconds.
using PoseFunction = BodyPose (*)(float phase);
eng::AnimationClip PoseClip(const char* name, float length, bool loop, PoseFunction pose);

struct HumanoidClips {
    eng::AnimationClip idle;
    eng::AnimationClip walk;  // footsteps ("OnFootstep") at each foot fall
    eng::AnimationClip run;
    eng::AnimationClip punch;
    eng::AnimationClip heavyPunch;
    eng::AnimationClip kick;
    eng::AnimationClip death;
    eng::AnimationClip sit;      // seated on a chair or bench, the hips behind the feet
    eng::AnimationClip write;    // writing on a board ahead, at head height
    eng::AnimationClip lecture;  // standing before a class, hands together
    eng::AnimationClip flee;     // a panicked run at the crowd's 2 m/s, hands up
};

// Made once, shared by every character.
const HumanoidClips& PlayerClips();

}  // namespace content
