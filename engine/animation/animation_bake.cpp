// animation_bake.cpp — sampling clips into bone-matrix rows.
#include "engine/animation/animation_bake.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_binding.h"  // Required for: ClipBinding, HierarchyFingerprint
#include "engine/core/log.h"                // Required for: Log
#include "engine/scene/transform.h"         // Required for: Transform

namespace eng {

namespace {

// Scale is left out because posing a bone from a clip sets only its rotation and position.
struct LocalPose {
    Vec3 position;
    Quat rotation;
};

void Restore(const std::vector<Transform*>& bones, const std::vector<LocalPose>& pose) {
    for (size_t b = 0; b < bones.size(); ++b) {
        bones[b]->SetLocalPosition(pose[b].position);
        bones[b]->SetLocalRotation(pose[b].rotation);
    }
}

// Writes the top three rows of `m` as three RGBA texels.
void WriteMatrix(const Mat4& m, float* out) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m[c][r];  // glm is column-major
}

}  // namespace

// A row holds at least one bone, and a rate that is zero, negative or NaN becomes 30.
AnimationBaker::AnimationBaker(int boneCapacity, float framesPerSecond)
    : boneCapacity_(std::max(boneCapacity, 1)),
      framesPerSecond_(framesPerSecond > 0 ? framesPerSecond : 30.0f) {}

// The root's own placement cancels out, so a skeleton bakes to the same matrices wherever it
// stands in the world. For the root itself the result is the identity.
Mat4 RootSpaceMatrix(const Transform& root, const Transform& bone) {
    return root.worldToLocalMatrix() * bone.localToWorldMatrix();
}

int AnimationBaker::Bake(Transform& root, const std::vector<Transform*>& bones,
                         const AnimationClip& clip) {
    if (static_cast<int>(bones.size()) > boneCapacity_) {
        Log::Error("AnimationBaker: clip '{}' has {} bones, a row holds {}", clip.name,
                   bones.size(), boneCapacity_);
        return -1;
    }
    if (std::find(bones.begin(), bones.end(), nullptr) != bones.end()) {
        Log::Error("AnimationBaker: clip '{}' is baked on a skeleton with a missing bone",
                   clip.name);
        return -1;
    }
    // The negated comparison also refuses NaN, and the finite check keeps an infinite length out
    // of the row count below.
    if (!(clip.length > 0) || !std::isfinite(clip.length)) {
        Log::Error("AnimationBaker: clip '{}' has no length", clip.name);
        return -1;
    }
    std::vector<LocalPose> bind(bones.size());
    std::vector<Mat4> inverseBind(bones.size());
    for (size_t b = 0; b < bones.size(); ++b) {
        bind[b] = {bones[b]->localPosition(), bones[b]->localRotation()};
        // Takes a vertex from root space into the bone's own space. Multiplied by the animated
        // matrix later, it gives the identity while the bone is still in its bind pose.
        inverseBind[b] = glm::inverse(RootSpaceMatrix(root, *bones[b]));
    }
    // One row more than the intervals, so that both ends are sampled: 1 s at 30 per second gives
    // 31 rows. Two is the least, since n - 1 divides below.
    const int n = std::max(2, static_cast<int>(std::ceil(clip.length * framesPerSecond_)) + 1);
    const size_t rowFloats = static_cast<size_t>(width()) * 4;
    texels_.resize(texels_.size() + rowFloats * n, 0.0f);
    // Bones are found once for the clip, not by name for every row.
    ClipBinding binding;
    PrepareBinding(binding, clip);
    RefreshBinding(binding, root, HierarchyFingerprint(root));
    for (int k = 0; k < n; ++k) {
        // Each row starts from the bind pose, so bones and positions the clip does not key keep
        // their bind values.
        Restore(bones, bind);
        // The last row asks for the full length. A looping clip wraps that to 0 and so repeats its
        // first pose, closing the loop; any other clip ends on its final pose.
        SampleBoundClip(binding, clip.length * static_cast<float>(k) / static_cast<float>(n - 1),
                        1.0f);
        float* row = &texels_[(static_cast<size_t>(rows_) + k) * rowFloats];
        for (size_t b = 0; b < bones.size(); ++b)
            WriteMatrix(RootSpaceMatrix(root, *bones[b]) * inverseBind[b], row + b * 12);
        // Unused bone slots hold the identity rather than the zeros left by the resize.
        for (size_t b = bones.size(); b < static_cast<size_t>(boneCapacity_); ++b)
            WriteMatrix(Mat4(1.0f), row + b * 12);
    }
    Restore(bones, bind);
    // The atlas offset and scale stay unset here, because they depend on the texture height, which
    // grows with each later bake.
    BakedClipWindow w;
    w.firstRow = rows_;
    w.rowCount = n;
    w.animLength = clip.length;
    windows_.push_back(w);
    rows_ += n;
    return static_cast<int>(windows_.size()) - 1;
}

BakedClipWindow AnimationBaker::Window(int index) const {
    if (index < 0 || index >= clipCount()) return {};
    BakedClipWindow w = windows_[static_cast<size_t>(index)];
    const float height = static_cast<float>(std::max(rows_, 1));
    w.atlasOffset = (static_cast<float>(w.firstRow) + 0.5f) / height;
    w.atlasScale = static_cast<float>(w.rowCount - 1) / height;
    return w;
}

void AnimationBaker::WriteTexture(AnimationTexture& out) const {
    out.width = width();
    out.height = rows_;
    out.texels = texels_;
    ++out.version;
}

// Only the fraction of the phase counts: -0.25 reads like 0.75, and exactly 1 returns to the first
// row.
int AtlasRow(float atlasOffset, float atlasScale, float phase, int height) {
    if (height <= 0) return 0;
    const float t = atlasOffset + (phase - std::floor(phase)) * atlasScale;
    const int row = static_cast<int>(std::floor(t * static_cast<float>(height)));
    return std::clamp(row, 0, height - 1);
}

Mat4 BakedBoneMatrix(const AnimationTexture& texture, int row, int bone) {
    Mat4 m(1.0f);
    // The last of the bone's three texels must lie within the row, otherwise the read would run
    // into the next row's bones.
    if (row < 0 || row >= texture.height || bone < 0 || 3 * bone + 2 >= texture.width) return m;
    const size_t first = (static_cast<size_t>(row) * texture.width + 3 * bone) * 4;
    // The declared size may exceed the texels actually held, so the data itself is checked too.
    if (texture.texels.size() < first + 12) return m;
    const float* t = &texture.texels[first];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[c][r] = t[r * 4 + c];
    return m;
}

}  // namespace eng
