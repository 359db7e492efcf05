// humanoid.h — the game's one humanoid skeleton and its procedural clips.
//
// Named bones under a "rig:" prefix (Hips, Spine2, Neck, Head, the arm, leg and foot chains),
// built as transforms under a root, and the clips the characters play: idle, walk and run
// cycles with footstep events, three attacks, a death. Clip lengths and event times are the
// game's timing; the poses are simple swings until the modelled characters arrive.
// Depends on animation/animation_clip and scene.
#pragma once

#include <string>

#include "engine/animation/animation_clip.h"

namespace eng {
class Transform;
}

namespace content {

constexpr const char* BONE_PREFIX = "rig:";

// "rig:" + name.
std::string Bone(const char* name);

// Builds the skeleton's bones as children of `root` (standing height about 1.7 m).
void BuildHumanoidSkeleton(eng::Transform& root);

struct HumanoidClips {
    eng::AnimationClip idle;
    eng::AnimationClip walk;  // footsteps ("OnFootstep") at each foot fall
    eng::AnimationClip run;
    eng::AnimationClip punch;
    eng::AnimationClip heavyPunch;
    eng::AnimationClip kick;
    eng::AnimationClip death;
};

// Made once, shared by every character.
const HumanoidClips& PlayerClips();

}  // namespace content
