// animation_bake.h — clips baked into rows of bone matrices for instanced skinning.
//
// The baker samples a clip on a skeleton at a fixed rate and writes, per frame row and per bone,
// the 3×4 matrix that takes a bind-pose vertex (in the skeleton root's space) to its animated
// position. Several skeletons and clips share one texture: each baked clip gets a window of rows
// that the crowd's vertex shader reads at atlasOffset + phase × atlasScale of the texture's
// height. A clip of n rows samples its times 0, L/(n−1), ..., L; the window starts half a row in,
// so phase 0 reads the first row, phase → 1 the last, and rounding never reaches a neighbour's
// rows. Layout: three RGBA32F texels per bone holding the matrix's rows, bone b at texels 3b..3b+2.
#pragma once

#include <vector>

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip
#include "engine/core/mathf.h"                // Required for: Mat4
#include "engine/render/animation_texture.h"  // Required for: AnimationTexture

namespace eng {

class Transform;

struct BakedClipWindow {
    int firstRow = 0;       // the clip's first row in the texture
    int rowCount = 0;       // rows of the clip (at least 2)
    float atlasOffset = 0;  // (firstRow + 0.5) / texture height
    float atlasScale = 0;   // (rowCount − 1) / texture height
    float animLength = 0;   // seconds: the clip's length
};

class AnimationBaker {
public:
    // Rows hold `boneCapacity` bones (the texture is 3 × boneCapacity texels wide); clips are
    // sampled `framesPerSecond` times a second (at least two rows per clip).
    AnimationBaker(int boneCapacity, float framesPerSecond);

    // Bakes `clip` on the skeleton under `root`; `bones` are its bones in the order meshes name
    // them (Mesh::boneIndices). The skeleton's current local pose is the bind pose; it is the
    // pose again afterwards. Returns the clip's index for Window, or −1 (logged) when the bones
    // do not fit a row, a bone is missing or the clip has no length.
    int Bake(Transform& root, const std::vector<Transform*>& bones, const AnimationClip& clip);

    int clipCount() const { return static_cast<int>(windows_.size()); }
    int rows() const { return rows_; }
    int width() const { return 3 * boneCapacity_; }
    // The window of baked clip `index` in the texture as it stands (every clip baked so far).
    BakedClipWindow Window(int index) const;
    // The texture of every clip baked so far: width() × rows() texels; version bumped.
    void WriteTexture(AnimationTexture& out) const;

private:
    int boneCapacity_;
    float framesPerSecond_;
    int rows_ = 0;
    std::vector<float> texels_;  // rows_ × width() × 4
    std::vector<BakedClipWindow> windows_;
};

// The row the crowd's vertex shader reads in a texture of `height` rows: ⌊(offset + fract(phase)
// × scale) × height⌋, clamped to the rows.
int AtlasRow(float atlasOffset, float atlasScale, float phase, int height);
// The matrix of `bone` in row `row` of a baked texture; identity when outside the texture.
Mat4 BakedBoneMatrix(const AnimationTexture& texture, int row, int bone);
// `bone`'s matrix in the space of `root` (root excluded), from the current pose.
Mat4 RootSpaceMatrix(const Transform& root, const Transform& bone);

}  // namespace eng
