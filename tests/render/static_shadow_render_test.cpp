// The renderer's cheaper frame: the static level's shadow rendered once and moving casters
// redrawn in place, the crowd lit the same over it, silhouettes through occluders, the fog's
// clear sphere around the player, lit variants, and anti-aliasing off on software GL.
#include "engine/render/gl/gl_renderer.h"  // Required for: SceneLight, Renderer
#include "render_fixture.h"                // Required for: Rgb, RenderTest, ToRgb

namespace eng::test {
namespace {

// Shadow, silhouette and fog tests over one static floor. Tests place their boxes, call Render()
// and then read pixels or gl::Renderer::stats(), so a colour needed for comparison must be read
// before the next Render(). SetUp slopes the light at 45 degrees toward +x, so a box 2 high
// standing on the floor throws a shadow 2 long.
class StaticShadowTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Returning from the base SetUp does not end this one, so it leaves by itself when
        // Unavailable() has something to report.
        if (!Unavailable().empty()) return;
        floor->isStatic = true;
        gl::SceneLight::direction = Vec3(1, -1, 0);  // shadows fall toward +x
    }
    // How much darker the floor is at `p` than on the bare floor far from everything.
    int Darkening(Vec3 p) const {
        // The reference is read from the same frame as `p`, so casters and their shadows must stay
        // off this spot. Channels are summed: 150,150,150 here against 130,130,130 at `p` gives
        // 60, and a brighter `p` gives a negative result.
        const Rgb bare = PixelAt(Vec3(-4, 0, 14));
        const Rgb here = PixelAt(p);
        return (bare.r + bare.g + bare.b) - (here.r + here.g + here.b);
    }
    Material boxMat{"box", "lit", Color{0.8f, 0.8f, 0.8f, 1.0f}};
};

TEST_F(StaticShadowTest, AStaticCasterIsRenderedIntoTheMapOnceAndAgainOnlyWhenItMoves) {
    // The pillar covers x from -0.5 to 0.5 and its shadow reaches 2.5, so 1.6 lies in it. Moved to
    // x = -3, it shades -2.5 to -0.5, which holds -1.4 and frees 1.6.
    MeshRenderer* pillar = AddBox("Pillar", Vec3(0, 1, 6), Vec3(1, 2, 1), &boxMat);
    pillar->isStatic = true;
    for (int f = 0; f < 3; ++f) Render();
    EXPECT_EQ(gl::Renderer::stats().shadowBakes, 1);
    EXPECT_GT(Darkening(Vec3(1.6f, 0, 6)), 40) << "the pillar's shadow falls beside it";

    pillar->transform().SetPosition(Vec3(-3, 1, 6));
    // Two frames after one move: the first accounts for the second bake, and the next must add
    // none.
    Render();
    Render();
    EXPECT_EQ(gl::Renderer::stats().shadowBakes, 2);
    EXPECT_LT(Darkening(Vec3(1.6f, 0, 6)), 10) << "the old shadow is gone";
    EXPECT_GT(Darkening(Vec3(-1.4f, 0, 6)), 40) << "the new one is drawn";
}

TEST_F(StaticShadowTest, AMovingCasterKeepsAShadowThatFollowsItWithoutANewBake) {
    MeshRenderer* body = AddBox("Body", Vec3(-2, 1, 6), Vec3(1, 2, 1), &boxMat);
    Render();
    // The count is taken after the first frame, so only bakes caused by the movement would show.
    const int bakes = gl::Renderer::stats().shadowBakes;
    EXPECT_GT(Darkening(Vec3(-0.4f, 0, 6)), 40);
    for (int step = 1; step <= 4; ++step) {
        // The last step puts the body at x = 2, with its shadow from 2.5 to 4.5.
        body->transform().SetPosition(Vec3(-2.0f + step, 1, 6));
        Render();
    }
    EXPECT_EQ(gl::Renderer::stats().shadowBakes, bakes);
    EXPECT_GT(Darkening(Vec3(3.6f, 0, 6)), 40) << "the shadow moved with it";
    EXPECT_LT(Darkening(Vec3(-0.4f, 0, 6)), 10) << "and left the old place";
}

TEST_F(StaticShadowTest, TheCrowdOverAStaticFloorIsLitAsWithoutShadows) {
    // The light now travels toward -x and +z, so the shadows of the wall and the body fall away
    // from both instances. Any change in their colour between the two renders would come from
    // shadowing they should not receive.
    gl::SceneLight::direction = Vec3(-0.35f, -0.85f, 0.40f);
    AddBox("Wall", Vec3(0, 2, 30), Vec3(30, 4, 1), &boxMat)->isStatic = true;
    AddBox("Body", Vec3(-4, 1, 2), Vec3(0.5f, 2, 0.5f), &boxMat);
    const int near = AddInstance(Vec3(-2, 0.5f, 2), 0, 200, 200, 200);
    AddInstance(Vec3(2, 0.05f, 8), 0, 200, 200, 200);  // lying on the floor
    DrawCrowd(2);
    Render();
    const Rgb standing = PixelAt(Vec3(posRot[near]) + Vec3(0, 0.3f, 0));
    const Rgb lying = PixelAt(Vec3(2, 0.5f, 8));
    gl::SceneLight::shadows = false;
    Render();
    EXPECT_LT(standing.DistanceTo(PixelAt(Vec3(posRot[near]) + Vec3(0, 0.3f, 0))), 12);
    EXPECT_LT(lying.DistanceTo(PixelAt(Vec3(2, 0.5f, 8))), 12);
}

TEST_F(StaticShadowTest, ASilhouetteShowsThroughAWallButNotWhereTheBodyIsInSight) {
    const Material wallMat{"wall", "lit", Color{0.3f, 0.3f, 0.3f, 1.0f}};
    AddBox("Wall", Vec3(-2, 1.5f, 2), Vec3(3, 3, 0.5f), &wallMat)->isStatic = true;
    MeshRenderer* hidden = AddBox("Hidden", Vec3(-2, 1, 5), Vec3(1, 2, 1), &boxMat);
    MeshRenderer* seen = AddBox("Seen", Vec3(3, 1, 5), Vec3(1, 2, 1), &boxMat);
    // Both bodies carry the flag, so only the wall in front of one decides where the colour
    // appears.
    hidden->silhouette = seen->silhouette = true;
    Render();
    const Rgb shape = ToRgb(SilhouetteLook::color);
    const Vec3 s = camera->WorldToScreenPoint(Vec3(-2, 1, 5));
    int shown = 0;
    // Samples a 5 by 5 block, 25 pixels. Since only about half are expected to take the colour,
    // the bound of 8 leaves room for how the block falls on them.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            shown += Pixel(int(s.x) + dx, int(s.y) + dy).DistanceTo(shape) < 30 ? 1 : 0;
    EXPECT_GE(shown, 8) << "half the pixels of the hidden body take the silhouette colour";
    const Vec3 v = camera->WorldToScreenPoint(Vec3(3, 1, 5));
    for (int dx = -2; dx <= 2; ++dx)
        EXPECT_GT(Pixel(int(v.x) + dx, int(v.y)).DistanceTo(shape), 60) << "the seen body is lit";
}

TEST_F(StaticShadowTest, AFogClearRadiusKeepsWhatStandsNearTheFocusReadable) {
    const MeshRenderer* near = AddBox("Near", Vec3(0, 1, 14), Vec3(1, 2, 1), &boxMat);
    AddBox("Far", Vec3(0, 1, 24), Vec3(1, 2, 1), &boxMat);
    (void)near;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::ExponentialSquared;
    RenderSettings::fogColor = Color{1, 0, 0, 1};
    RenderSettings::fogDensity = 0.3f;
    // The near box's centre is 1 from this focus and the far one's is 11, so a radius of 4 takes
    // in only the near box.
    RenderSettings::fogFocus = Vec3(0, 1, 13);
    // Pure fog red gives 255 and any grey gives 0; the boxes' material is grey, so a high value
    // means fog.
    const auto redness = [&](Vec3 p) {
        const Rgb c = PixelAt(p);
        return c.r - (c.g + c.b) / 2;
    };
    RenderSettings::fogClearRadius = 0.0f;
    Render();
    EXPECT_GT(redness(Vec3(0, 1, 14)), 200) << "from the camera the fog swallows it";
    RenderSettings::fogClearRadius = 4.0f;
    Render();
    EXPECT_LT(redness(Vec3(0, 1, 14)), 60) << "inside the clear sphere it keeps its colour";
    EXPECT_GT(redness(Vec3(0, 1, 24)), 200) << "the scene beyond stays in the fog";
    // These settings are static and outlive the test body, so the fog is switched off again.
    RenderSettings::fogClearRadius = 0.0f;
    RenderSettings::fog = false;
}

// Needs no fixture, as only the string is judged. The software names also occur inside longer
// strings, and an empty or null name counts as not software.
TEST(SoftwareRendererTest, SoftwareRasterisersAreToldFromTheirRendererString) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"Adreno (TM) 640", false},
        {"WebKit WebGL", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gl::Renderer::IsSoftwareRenderer(c.name), c.software)
            << (c.name ? c.name : "(null)");
}

}  // namespace
}  // namespace eng::test
