// mesh_slots_render_test.cpp — material slots: each sub-mesh draws with its slot's material and
// block; "_HueShift" turns a slot's hue, "_Color" tints like "_BaseColor", a slot's own block
// replaces the renderer's for that slot only, a bad range is skipped.
#include "engine/ui/ui_draw.h"
#include "render_fixture.h"  // Required for: Rgb, RenderTest

namespace eng::test {
namespace {

bool Reddish(const Rgb& p) {
    return p.r > p.g + 60 && p.r > p.b + 60;
}
bool Greenish(const Rgb& p) {
    return p.g > p.r + 60 && p.g > p.b + 60;
}
bool Bluish(const Rgb& p) {
    return p.b > p.r + 60 && p.b > p.g + 60;
}

class MeshSlotsRenderTest : public RenderTest {
protected:
    // Two unit boxes, one at x = -1.5 (slot 0) and one at x = +1.5 (slot 1), on one object.
    MeshRenderer* AddTwoSlotBoxes() {
        twin.name = "twin boxes";
        for (float x : {-1.5f, 1.5f}) {
            const auto base = static_cast<uint32_t>(twin.positions.size());
            const auto first = static_cast<uint32_t>(twin.indices.size());
            for (size_t k = 0; k < box.positions.size(); ++k) {
                twin.positions.push_back(box.positions[k] + Vec3(x, 0, 0));
                twin.normals.push_back(box.normals[k]);
                twin.uvs.push_back(box.uvs[k]);
            }
            for (uint32_t i : box.indices) twin.indices.push_back(base + i);
            twin.subMeshes.push_back({first, static_cast<uint32_t>(box.indices.size())});
        }
        GameObject* o = CreateGameObject("Twin");
        o->transform().SetPosition(Vec3(0, 0.5f, 0));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = &twin;
        r->material = &red;
        return r;
    }
    Rgb Left() const { return PixelAt(Vec3(-1.5f, 0.5f, -0.5f)); }
    Rgb Right() const { return PixelAt(Vec3(1.5f, 0.5f, -0.5f)); }

    Mesh twin;
    Material red{"red", "lit", Color{0.9f, 0.1f, 0.1f, 1}};
    Material blue{"blue", "lit", Color{0.1f, 0.1f, 0.9f, 1}};
};

TEST_F(MeshSlotsRenderTest, AHueShiftedSlotDrawsADifferentColourThanSlotZero) {
    MeshRenderer* r = AddTwoSlotBoxes();
    Render();
    EXPECT_TRUE(Reddish(Left()));
    EXPECT_TRUE(Reddish(Right())) << "a slot without a material of its own draws with slot 0's";

    MaterialPropertyBlock eyes;
    eyes.SetFloat(PropertyToID("_HueShift"), 1.0f / 3.0f);  // red turns green
    r->SetPropertyBlock(eyes, 1);
    Render();
    EXPECT_TRUE(Reddish(Left())) << "slot 0 is unchanged";
    EXPECT_TRUE(Greenish(Right())) << "slot 1 is hue-shifted";
    EXPECT_EQ(red.color, (Color{0.9f, 0.1f, 0.1f, 1})) << "the shared material is untouched";
    EXPECT_EQ(gl::Renderer::stats().meshDraws, 2);  // the floor and the twin
    EXPECT_EQ(gl::Renderer::stats().skippedDraws, 0);
}

TEST_F(MeshSlotsRenderTest, SlotMaterialsAndTheColourOverrideTintTheirRanges) {
    MeshRenderer* r = AddTwoSlotBoxes();
    r->SetMaterial(1, &blue);
    Render();
    EXPECT_TRUE(Reddish(Left()));
    EXPECT_TRUE(Bluish(Right()));

    // The renderer's block reaches every slot; "_Color" replaces the material's colour.
    MaterialPropertyBlock hair;
    const Vec4 green(0.1f, 0.9f, 0.1f, 1);
    hair.SetVectorArray(PropertyToID("_Color"), &green, 1);
    r->SetPropertyBlock(hair);
    Render();
    EXPECT_TRUE(Greenish(Left()));
    EXPECT_TRUE(Greenish(Right()));

    // A slot's own block replaces the renderer's for that slot.
    MaterialPropertyBlock own;
    own.SetFloat(PropertyToID("_HueShift"), 0.0f);
    r->SetPropertyBlock(own, 1);
    Render();
    EXPECT_TRUE(Greenish(Left()));
    EXPECT_TRUE(Bluish(Right()));
}

TEST_F(MeshSlotsRenderTest, ASubMeshPastTheIndicesIsSkippedAndTheRestDrawn) {
    MeshRenderer* r = AddTwoSlotBoxes();
    twin.subMeshes[1].indexCount = 10000;
    LogCapture log;
    Render();
    EXPECT_TRUE(Reddish(Left()));
    EXPECT_FALSE(Reddish(Right()));
    EXPECT_EQ(gl::Renderer::stats().skippedDraws, 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "sub-mesh"), 1);
    (void)r;
}

}  // namespace
}  // namespace eng::test
