// skinned_crowd_render_test.cpp — the crowd shader skinning meshes that carry bone data.
//
// A mesh of two unit boxes at its origin, one following bone 0 in green, one following bone 1
// in red (colours in the uvs), and a one-row animation texture that moves bone 0 by +2 m and
// bone 1 by −2 m along x: each box must show where its own bone took it around the instance's
// place. An instance whose tint alpha is 0 is not drawn at all.
#include "engine/render/animation_texture.h"  // Required for: AnimationTexture, AnimationTextures
#include "engine/ui/ui_draw.h"
#include "render_fixture.h"  // Required for: Rgb, RenderTest, PackTint

namespace eng::test {
namespace {

bool Reddish(const Rgb& p) {
    return p.r > p.g + 60 && p.r > p.b + 60;
}
bool Greenish(const Rgb& p) {
    return p.g > p.r + 40 && p.g > p.b + 40;
}

class SkinnedCrowdRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!Unavailable().empty()) return;
        AppendBox(0, Vec2(255, 0));        // green: r 0, g 255, b 0 → u = 0 × 256 + 255
        AppendBox(1, Vec2(255 * 256, 0));  // red: u = 255 × 256 + 0
        anim.width = 6;
        anim.height = 1;
        anim.texels = {1, 0, 0, 2,  0, 1, 0, 0, 0, 0, 1, 0,   // bone 0: +2 m along x
                       1, 0, 0, -2, 0, 1, 0, 0, 0, 0, 1, 0};  // bone 1: −2 m along x
        AnimationTextures::Set(&crowdMat, &anim);
    }
    void TearDown() override {
        AnimationTextures::Clear();
        RenderTest::TearDown();
    }

    void AppendBox(uint8_t bone, Vec2 colour) {
        const auto first = static_cast<uint32_t>(skinned.positions.size());
        for (size_t v = 0; v < box.positions.size(); ++v) {
            skinned.positions.push_back(box.positions[v]);
            skinned.normals.push_back(box.normals[v]);
            skinned.uvs.push_back(colour);
            skinned.boneIndices.push_back(bone);
        }
        for (uint32_t i : box.indices) skinned.indices.push_back(first + i);
    }
    void DrawSkinned(int count) {
        crowdProps.SetVectorArray(PropertyToID("_WebGLPosRotArray"), posRot, instanceCount);
        crowdProps.SetVectorArray(PropertyToID("_WebGLAnimDataArray"), animData, instanceCount);
        crowdProps.SetInt(PropertyToID("_BaseInstanceID"), 0);
        DrawList::DrawMeshInstancedProcedural(&skinned, &crowdMat, count, &crowdProps, Vec3(0),
                                              Vec3(200), true, true);
    }

    Mesh skinned{"skinned test boxes", {}, {}, {}, {}, {}, {}};
    AnimationTexture anim;
};

TEST_F(SkinnedCrowdRenderTest, EachVertexFollowsItsBoneAroundTheInstance) {
    AddInstance(Vec3(1, 0.5f, 2), 0, 255, 255, 255);
    DrawSkinned(1);
    Render();
    EXPECT_TRUE(Greenish(PixelAt(Vec3(3, 0.5f, 2)))) << "bone 0's box, moved +2 m";
    EXPECT_TRUE(Reddish(PixelAt(Vec3(-1, 0.5f, 2)))) << "bone 1's box, moved −2 m";
    const Rgb centre = PixelAt(Vec3(1, 0.5f, 2));
    EXPECT_FALSE(Reddish(centre) || Greenish(centre)) << "nothing stays at the bind place";
    EXPECT_EQ(gl::Renderer::stats().skippedDraws, 0);
}

TEST_F(SkinnedCrowdRenderTest, AnInstanceWithoutOpacityIsNotDrawn) {
    AddInstance(Vec3(1, 0.5f, 2), 0, 255, 255, 255);
    animData[0].w = PackTint(255, 255, 255, 0);
    DrawSkinned(1);
    Render();
    EXPECT_FALSE(Greenish(PixelAt(Vec3(3, 0.5f, 2))));
    EXPECT_FALSE(Reddish(PixelAt(Vec3(-1, 0.5f, 2))));
}

}  // namespace
}  // namespace eng::test
