// crowd_animation_bake_test.cpp — the crowd's baked animation against the clip sampler.
//
// For every state of every shipped entity type, each frame row of its window is read back from
// the texture and compared with SampleClip on a skeleton built in the scene: the baked matrix
// applied to each bone's bind placement must give the bone's sampled placement (model space).
// Also: the windows and lengths come from the clips, the windows do not overlap, ResolveCrowdArt
// hands every drawn type a skinned mesh whose bones exist and links the texture to its material.
#include "content/characters/crowd_animation_bake.h"  // Required for: CrowdAnimationAtlas

#include <gtest/gtest.h>

#include <cmath>

#include "content/characters/clip_library.h"  // Required for: FindClip, ClipNames
#include "content/characters/humanoid.h"  // Required for: HUMANOID_BONES, HUMANOID_BONE_COUNT, Bone
#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets, Assets
#include "content/placeholder_art.h"      // Required for: BoxMesh, CrowdMaterial, ResolveCrowdArt
#include "engine/render/animation_texture.h"  // Required for: AnimationTexture, AnimationTextures
#include "engine/scene/game_object.h"         // Required for: GameObject, CreateGameObject
#include "game_fixture.h"                     // Required for: GameTest

namespace content {
namespace {

using eng::Mat4;

float LargestDifference(const Mat4& a, const Mat4& b) {
    float d = 0;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) d = std::max(d, std::abs(a[c][r] - b[c][r]));
    return d;
}

class CrowdAnimationBakeTest : public game::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(LoadGameAssets(DefaultAssetDir(), error)) << error;
        types = Assets().entityTypes;
        ResolveCrowdArt(types);
        root = eng::CreateGameObject("Skeleton");
        root->transform().SetPosition(eng::Vec3(3, 0, -2));  // model space is the root's
        BuildHumanoidSkeleton(root->transform());
        for (int b = 0; b < HUMANOID_BONE_COUNT; ++b)
            bones.push_back(FindBone(Bone(HUMANOID_BONES[b].name)));
    }
    void TearDown() override {
        eng::AnimationTextures::Clear();
        GameTest::TearDown();
    }

    eng::Transform* FindBone(const std::string& name) {
        std::vector<eng::Transform*> stack = {&root->transform()};
        while (!stack.empty()) {
            eng::Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject()->name == name) return t;
            for (eng::Transform* c : t->children()) stack.push_back(c);
        }
        return nullptr;
    }
    // Every bone back to the bind pose, so each sample starts from the same skeleton.
    void ResetPose() {
        for (int b = 0; b < HUMANOID_BONE_COUNT; ++b) {
            bones[b]->SetLocalPosition(HUMANOID_BONES[b].offset);
            bones[b]->SetLocalRotation(eng::Quat(1, 0, 0, 0));
        }
    }
    std::vector<Mat4> ModelMatrices() {
        std::vector<Mat4> m;
        for (eng::Transform* b : bones)
            m.push_back(root->transform().worldToLocalMatrix() * b->localToWorldMatrix());
        return m;
    }

    std::vector<game::EntityConfigSO> types;
    eng::GameObject* root = nullptr;
    std::vector<eng::Transform*> bones;
};

TEST_F(CrowdAnimationBakeTest, EveryRowOfEveryStateMatchesTheClipSampler) {
    const eng::AnimationTexture& tex = CrowdAnimations().texture;
    ASSERT_EQ(tex.width, 3 * HUMANOID_BONE_COUNT);
    ResetPose();
    const std::vector<Mat4> bind = ModelMatrices();
    int checked = 0;
    for (const game::EntityConfigSO& type : types) {
        for (const game::StateAnimationData& s : type.stateAnimations) {
            SCOPED_TRACE(type.name + " " + game::EntityStateName(s.state) + " " + s.sourceClip);
            const eng::AnimationClip* clip = FindClip(s.sourceClip);
            ASSERT_NE(clip, nullptr);
            EXPECT_FLOAT_EQ(s.animLength, clip->length);
            const int rows = static_cast<int>(std::lround(s.atlasScale * tex.height)) + 1;
            ASSERT_GE(rows, 2);
            for (int k = 0; k < rows; ++k) {
                // The shader's phase for this row: its time over the clip (just short of 1 for
                // the last row, which the wrapped phase never reaches exactly).
                const float phase = k + 1 < rows ? static_cast<float>(k) / (rows - 1) : 0.9999f;
                const int row = eng::AtlasRow(s.atlasOffset, s.atlasScale, phase, tex.height);
                ResetPose();
                eng::SampleClip(*clip, phase * clip->length, root->transform());
                const std::vector<Mat4> posed = ModelMatrices();
                for (int b = 0; b < HUMANOID_BONE_COUNT; ++b) {
                    const Mat4 baked = eng::BakedBoneMatrix(tex, row, b) * bind[b];
                    ASSERT_LT(LargestDifference(baked, posed[b]), 2e-3f)
                        << "row " << k << " bone " << HUMANOID_BONES[b].name;
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
}

TEST_F(CrowdAnimationBakeTest, ClipsHaveTheirOwnRowsAndTheTypesTheirCharacters) {
    const CrowdAnimationAtlas& atlas = CrowdAnimations();
    ASSERT_EQ(atlas.clips.size(), ClipNames().size()) << "every clip of the library is baked";
    int nextRow = 0;
    for (const eng::BakedClipWindow& w : atlas.windows) {
        EXPECT_EQ(w.firstRow, nextRow) << "windows follow each other without overlap";
        nextRow += w.rowCount;
    }
    EXPECT_EQ(nextRow, atlas.texture.height);

    EXPECT_EQ(eng::AnimationTextures::Get(&CrowdMaterial()), &atlas.texture);
    for (const game::EntityConfigSO& type : types) {
        for (const game::LODLevel& lod : type.lods) {
            SCOPED_TRACE(type.name + " " + lod.mesh);
            ASSERT_NE(lod.meshAsset, nullptr);
            EXPECT_NE(lod.meshAsset, &BoxMesh()) << "a character, not the placeholder box";
            EXPECT_EQ(lod.materialAsset, &CrowdMaterial());
            const eng::Mesh& m = *lod.meshAsset;
            ASSERT_EQ(m.boneIndices.size(), m.positions.size());
            for (uint8_t b : m.boneIndices) ASSERT_LT(b, HUMANOID_BONE_COUNT);
        }
        EXPECT_LT(type.lods[1].meshAsset->indices.size(), type.lods[0].meshAsset->indices.size())
            << type.name << ": the far level has fewer triangles";
    }
}

}  // namespace
}  // namespace content
