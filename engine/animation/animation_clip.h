// animation_clip.h — what an animation is: a length, bone keys and timed events.
//
// A clip keys local rotations and positions of named bones over its length and carries events
// that call a named method at a clip time (a footstep, the knife strike). SampleClip poses a
// skeleton (transforms found by bone name under a root) at a time. Clips are built by content
// (procedural) and shared by every animator that plays them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/mathf.h"  // Required for: Vec3, Quat

namespace eng {

class Transform;

struct AnimationEvent {
    float time = 0;            // seconds into the clip
    std::string functionName;  // the method it calls on the animator's object
};

struct BoneKey {
    float time = 0;             // seconds
    Quat rotation{1, 0, 0, 0};  // local rotation at that time
    Vec3 position{0.0f};        // local position (used when the track keys positions)
};

struct BoneTrack {
    std::string bone;           // bone (transform) name under the skeleton root
    bool keysPosition = false;  // false: only rotations are keyed
    std::vector<BoneKey> keys;  // ascending time
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds; > 0
    bool loop = true;     // wraps when played past its end
    std::vector<BoneTrack> tracks;
    std::vector<AnimationEvent> events;  // ascending time
};

// Poses the bones of `root`'s hierarchy that the clip keys, at `time` seconds (wrapped for a
// looping clip, clamped otherwise), blended over their current pose by `weight` (0..1).
void SampleClip(const AnimationClip& clip, float time, Transform& root, float weight = 1.0f);

}  // namespace eng
