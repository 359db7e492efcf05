// graybox_color_test.cpp — the per-renderer colour override and its renderer-less fallback.
#include "game/presentation/graybox_color.h"  // Required for: GrayboxColor

#include <gtest/gtest.h>

#include "engine/core/string_id.h"        // Required for: PropertyToID
#include "engine/render/mesh.h"           // Required for: Material
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer
#include "game_fixture.h"                 // Required for: GameTest

namespace game {
namespace {

using eng::Color;

const int32_t BASE_COLOR = eng::PropertyToID("_BaseColor");
const int32_t HUE_SHIFT = eng::PropertyToID("_HueShift");

// The "_BaseColor" override of `r`, or nothing when it has none.
bool OverrideOf(const eng::MeshRenderer& r, Color& out) {
    const eng::MaterialPropertyBlock* block = r.propertyBlock();
    if (!block) return false;
    int count = 0;
    const eng::Vec4* v = block->GetVectorArray(BASE_COLOR, &count);
    if (!v || count != 1) return false;
    out = {v->x, v->y, v->z, v->w};
    return true;
}

class GrayboxColorTest : public GameTest {
protected:
    eng::MeshRenderer* MakeRenderer(eng::GameObject* go) {
        auto* r = go->AddComponent<eng::MeshRenderer>();
        r->material = &closetMaterial;
        return r;
    }
    eng::Material closetMaterial{"closet", "lit", Color{0.9f, 0.9f, 0.9f, 1}};
};

TEST_F(GrayboxColorTest, TheFirstFrameTintsTheRendererNotTheMaterial) {
    eng::GameObject* go = eng::CreateGameObject("Closet");
    eng::MeshRenderer* r = MakeRenderer(go);
    auto* tint = go->AddComponent<GrayboxColor>();
    EXPECT_EQ(tint->color, (Color{0.5f, 0.5f, 0.5f, 1}));
    Color c;
    EXPECT_FALSE(OverrideOf(*r, c));  // nothing before the first frame
    RunFrames(1);
    ASSERT_TRUE(OverrideOf(*r, c));
    EXPECT_EQ(c, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(closetMaterial.color, (Color{0.9f, 0.9f, 0.9f, 1}));
}

TEST_F(GrayboxColorTest, UpdateColorRewritesTheOverrideAndKeepsTheOthers) {
    eng::GameObject* go = eng::CreateGameObject("Closet");
    eng::MeshRenderer* r = MakeRenderer(go);
    eng::MaterialPropertyBlock other;
    other.SetFloat(HUE_SHIFT, 0.25f);  // set by someone else
    r->SetPropertyBlock(other);
    auto* tint = go->AddComponent<GrayboxColor>();
    tint->color = Color{0, 0, 1, 1};  // set in the scene
    RunFrames(1);

    tint->UpdateColor(Color{1, 0, 0, 1});  // a body went in
    Color c;
    ASSERT_TRUE(OverrideOf(*r, c));
    EXPECT_EQ(c, (Color{1, 0, 0, 1}));
    EXPECT_EQ(tint->color, (Color{1, 0, 0, 1}));
    float hue = 0;
    ASSERT_TRUE(r->propertyBlock()->GetFloat(HUE_SHIFT, hue));
    EXPECT_FLOAT_EQ(hue, 0.25f);

    // The renderer's block changed by someone else since: that change survives too.
    eng::MaterialPropertyBlock now;
    r->GetPropertyBlock(now);
    now.SetFloat(HUE_SHIFT, 0.75f);
    r->SetPropertyBlock(now);
    tint->UpdateColor(Color{0, 1, 0, 1});
    ASSERT_TRUE(r->propertyBlock()->GetFloat(HUE_SHIFT, hue));
    EXPECT_FLOAT_EQ(hue, 0.75f);
    ASSERT_TRUE(OverrideOf(*r, c));
    EXPECT_EQ(c, (Color{0, 1, 0, 1}));
}

TEST_F(GrayboxColorTest, WithoutARendererTheColourIsOnlyStored) {
    eng::test::LogCapture log;
    auto* tint = eng::CreateGameObject("Bare")->AddComponent<GrayboxColor>();
    RunFrames(1);
    tint->UpdateColor(Color{1, 0, 0, 1});
    EXPECT_EQ(tint->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(GrayboxColorTest, AColourSetBeforeTheFirstFrameIsAppliedThen) {
    eng::GameObject* go = eng::CreateGameObject("Closet");
    eng::MeshRenderer* r = MakeRenderer(go);
    auto* tint = go->AddComponent<GrayboxColor>();
    tint->UpdateColor(Color{1, 1, 0, 1});
    RunFrames(1);
    Color c;
    ASSERT_TRUE(OverrideOf(*r, c));
    EXPECT_EQ(c, (Color{1, 1, 0, 1}));
}

// The renderer found at the first frame is gone: it is never written to again (a sanitizer
// build reports any touch of the freed renderer).
TEST_F(GrayboxColorTest, ARemovedRendererIsLeftAlone) {
    eng::GameObject* go = eng::CreateGameObject("Closet");
    eng::MeshRenderer* r = MakeRenderer(go);
    auto* tint = go->AddComponent<GrayboxColor>();
    RunFrames(1);
    eng::Destroy(r);
    RunFrames(1);
    EXPECT_EQ(go->GetComponent<eng::MeshRenderer>(), nullptr);
    tint->UpdateColor(Color{1, 0, 0, 1});
    EXPECT_EQ(tint->color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace game
