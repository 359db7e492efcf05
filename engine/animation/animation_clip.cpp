// animation_clip.cpp — posing a skeleton from a clip at a time.
//
// Keys are interpolated linearly between the two that enclose the time (rotations by slerp along
// the shorter arc) and held before the first and after the last; a looping clip's time wraps,
// any other clamps. The sampled pose is blended over each bone's current local pose by a weight.
// Bones a clip keys but the skeleton lacks are reported once and skipped.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/animation/clip_binding.h"  // Required for: ClipBinding, HierarchyFingerprint
#include "engine/core/log.h"                // Required for: Log
#include "engine/core/rotation.h"           // Required for: Slerp
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"  // Required for: Transform

namespace eng {

namespace {

struct SampledKey {
    Quat rotation;  // local rotation at the sampled time
    Vec3 position;  // local position at the sampled time
};

// The track's pose at clip time `t`; the track has at least one key.
SampledKey SampleTrack(const BoneTrack& track, float t) {
    const std::vector<BoneKey>& keys = track.keys;
    if (t <= keys.front().time) return {keys.front().rotation, keys.front().position};
    if (t >= keys.back().time) return {keys.back().rotation, keys.back().position};
    // t lies strictly between the first and the last key, so the key after it is never the first.
    auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                  [](float time, const BoneKey& k) { return time < k.time; });
    const size_t i = static_cast<size_t>(std::distance(keys.begin(), after));
    const BoneKey& a = keys[i - 1];
    const BoneKey& b = keys[i];
    const float span = b.time - a.time;
    const float u = span > 0 ? Clamp01((t - a.time) / span) : 0.0f;
    return {Slerp(a.rotation, b.rotation, u), glm::mix(a.position, b.position, u)};
}

// Writes the sampled key onto the bone, blended over its current local pose by `weight`.
void ApplyKey(Transform& bone, const BoneTrack& track, const SampledKey& key, float weight) {
    if (weight >= 1.0f) {
        bone.SetLocalRotation(key.rotation);
        if (track.keysPosition) bone.SetLocalPosition(key.position);
        return;
    }
    bone.SetLocalRotation(Slerp(bone.localRotation(), key.rotation, weight));
    if (track.keysPosition)
        bone.SetLocalPosition(glm::mix(bone.localPosition(), key.position, weight));
}

void ReportMissingBone(const AnimationClip& clip, const BoneTrack& track, const Transform& root) {
    fmt::basic_memory_buffer<char, 256> line;
    fmt::format_to(std::back_inserter(line),
                   "SampleClip: clip '{0}' keys bone '{1}', not found under '{2}'", clip.name,
                   track.bone, root.gameObject()->name);
    Log::ErrorOnce(std::string_view(line.data(), line.size()));
}

void MixFingerprint(const Transform& t, uint64_t& h) {
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&t))) * 1099511628211ull;
    for (const Transform* child : t.children()) MixFingerprint(*child, h);
}

}  // namespace

uint64_t HierarchyFingerprint(const Transform& root) {
    uint64_t h = 14695981039346656037ull;
    MixFingerprint(root, h);
    return h;
}

Transform* FindBone(Transform& root, std::string_view name) {
    if (root.gameObject()->name == name) return &root;
    for (Transform* child : root.children())
        if (Transform* found = FindBone(*child, name)) return found;
    return nullptr;
}

float WrapClipTime(const AnimationClip& clip, float time) {
    if (!std::isfinite(time) || !(clip.length > 0)) return 0.0f;
    if (!clip.loop) return std::clamp(time, 0.0f, clip.length);
    float t = std::fmod(time, clip.length);
    if (t < 0) t += clip.length;
    return t < clip.length ? t : 0.0f;  // -tiny + length rounds up to length
}

void PrepareBinding(ClipBinding& binding, const AnimationClip& clip) {
    binding.clip = &clip;
    binding.root = nullptr;
    binding.fingerprint = 0;
    binding.bones.assign(clip.tracks.size(), nullptr);
}

void RefreshBinding(ClipBinding& binding, Transform& root, uint64_t fingerprint) {
    if (!binding.clip) return;
    const AnimationClip& clip = *binding.clip;
    if (binding.root == &root && binding.fingerprint == fingerprint &&
        binding.bones.size() == clip.tracks.size())
        return;
    if (binding.bones.size() != clip.tracks.size()) binding.bones.resize(clip.tracks.size());
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        binding.bones[i] = FindBone(root, clip.tracks[i].bone);
        if (!binding.bones[i]) ReportMissingBone(clip, clip.tracks[i], root);
    }
    binding.root = &root;
    binding.fingerprint = fingerprint;
}

void SampleBoundClip(const ClipBinding& binding, float time, float weight) {
    if (!binding.clip || !(weight > 0)) return;
    const AnimationClip& clip = *binding.clip;
    const float t = WrapClipTime(clip, time);
    const size_t n = std::min(binding.bones.size(), clip.tracks.size());
    for (size_t i = 0; i < n; ++i) {
        const BoneTrack& track = clip.tracks[i];
        if (!binding.bones[i] || track.keys.empty()) continue;
        ApplyKey(*binding.bones[i], track, SampleTrack(track, t), weight);
    }
}

void SampleClip(const AnimationClip& clip, float time, Transform& root, float weight) {
    if (!(weight > 0)) return;
    const float t = WrapClipTime(clip, time);
    for (const BoneTrack& track : clip.tracks) {
        if (track.keys.empty()) continue;
        Transform* bone = FindBone(root, track.bone);
        if (!bone) {
            ReportMissingBone(clip, track, root);
            continue;
        }
        ApplyKey(*bone, track, SampleTrack(track, t), weight);
    }
}

}  // namespace eng
