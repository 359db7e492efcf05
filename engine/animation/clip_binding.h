// clip_binding.h — the bones of a clip found once under a skeleton root, and posing through them.
//
// SampleClip looks bones up by name on every call; an animator instead keeps one ClipBinding per
// clip it plays, so a frame neither searches names nor allocates. A binding remembers the root
// and a fingerprint of the hierarchy under it: when a bone is destroyed or moved the fingerprint
// changes and the binding is rebuilt before any cached pointer is used again. Engine-internal
// (the animation folder only).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip

namespace eng {

class Transform;

struct ClipBinding {
    const AnimationClip* clip = nullptr;  // the clip whose tracks are bound
    const Transform* root = nullptr;      // the skeleton root the bones were found under
    uint64_t fingerprint = 0;             // HierarchyFingerprint(root) when bound
    std::vector<Transform*> bones;        // one per track; null where the bone is missing
};

// A value that changes whenever a transform joins or leaves the hierarchy under `root` (walks it,
// no allocation).
uint64_t HierarchyFingerprint(const Transform& root);
// `root` itself or the first descendant (depth first) whose object is named `name`.
Transform* FindBone(Transform& root, std::string_view name);
// Clip time of a playing head at `time` seconds: wrapped for a looping clip, clamped otherwise.
float WrapClipTime(const AnimationClip& clip, float time);

// Sizes the binding's bone list for `clip` (allocates; set-up time only) and marks it unbound.
void PrepareBinding(ClipBinding& binding, const AnimationClip& clip);
// Rebinds when the root or the hierarchy under it changed since the last bind.
void RefreshBinding(ClipBinding& binding, Transform& root, uint64_t fingerprint);
// SampleClip through a refreshed binding.
void SampleBoundClip(const ClipBinding& binding, float time, float weight);

}  // namespace eng
