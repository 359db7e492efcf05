// A static level cut into pieces: pieces outside the view are left out of the frame (but not
// those that reach into it), and the shadow map's redraw under a moving caster keeps every
// piece's shadow as the bake drew it.
#include "engine/render/gl/gl_renderer.h"  // Required for: SceneLight, Renderer
#include "render_fixture.h"                // Required for: Rgb, RenderTest

namespace eng::test {
namespace {

class LevelPiecesTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (!Unavailable().empty()) return;
        floor->isStatic = true;
        floor->isGround = true;
    }
    MeshRenderer* AddStatic(Vec3 center, Vec3 size, const Material* m) {
        MeshRenderer* r = AddBox("Piece", center, size, m);
        r->isStatic = true;
        return r;
    }
    Material red{"red", "lit", Color{0.9f, 0.1f, 0.1f, 1.0f}};
    Material grey{"grey", "lit", Color{0.7f, 0.7f, 0.7f, 1.0f}};
};

bool Reddish(const Rgb& c) {
    return c.r > 2 * c.g + 20 && c.r > 2 * c.b + 20;
}

TEST_F(LevelPiecesTest, PiecesOutsideTheViewAreLeftOutAndOnesReachingIntoItAreDrawn) {
    // Where the left edge of the picture crosses the floor 10 m ahead.
    float edgeX = 0.0f;
    while (camera->WorldToScreenPoint(Vec3(edgeX, 0.5f, 10)).x >= 0.0f && edgeX > -50.0f)
        edgeX -= 0.1f;
    ASSERT_GT(edgeX, -50.0f);
    AddStatic(Vec3(0, 1, -20), Vec3(1, 2, 1), &red);               // behind the camera
    AddStatic(Vec3(60, 1, 10), Vec3(1, 2, 1), &red);               // far to the right
    AddStatic(Vec3(0, 40, 10), Vec3(1, 2, 1), &red);               // high above the view
    AddStatic(Vec3(0, 1, 1200), Vec3(1, 2, 1), &red);              // past the far clip plane
    AddStatic(Vec3(edgeX - 1.2f, 0.5f, 10), Vec3(4, 1, 1), &red);  // its right end in view
    Render();
    EXPECT_EQ(gl::Renderer::stats().culledDraws, 4);
    EXPECT_EQ(gl::Renderer::stats().meshDraws, 2);  // the floor and the piece at the edge
    EXPECT_TRUE(Reddish(PixelAt(Vec3(edgeX + 0.4f, 0.5f, 10))))
        << "the part of the piece inside the view is drawn";

    // Seen from elsewhere the same pieces come back.
    camera->transform().SetPosition(Vec3(0, 5, 30));
    camera->transform().SetRotation(AngleAxisDeg(180.0f, Vec3(0, 1, 0)) *
                                    AngleAxisDeg(25.0f, Vec3(1, 0, 0)));
    Render();
    EXPECT_LT(gl::Renderer::stats().culledDraws, 4);
}

TEST_F(LevelPiecesTest, AMovingCasterPassingOverPiecesLeavesTheirShadowsAsBaked) {
    gl::SceneLight::direction = Vec3(1, -1, 0);  // shadows fall toward +x
    // The floor in tiles under the first one, and pillars along the way the body goes.
    floor->transform().SetPosition(Vec3(0, -0.6f, 10));
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z) {
            MeshRenderer* tile = AddStatic(Vec3(-10.0f + 10.0f * x, -0.5f, -5.0f + 10.0f * z),
                                           Vec3(10, 1, 10), &floorMat);
            tile->isGround = true;
        }
    for (float x : {-4.0f, 0.0f, 4.0f}) AddStatic(Vec3(x, 1, 6), Vec3(0.8f, 2, 0.8f), &grey);
    AddStatic(Vec3(-3, 0.75f, 12), Vec3(1.5f, 1.5f, 1.5f), &grey);  // away from the way
    MeshRenderer* body = AddBox("Body", Vec3(-12, 1, 6), Vec3(0.6f, 2, 0.6f), &grey);
    Render();
    Render();
    const std::vector<uint8_t> baked = pixels;
    const int bakes = gl::Renderer::stats().shadowBakes;

    for (float x = -7.0f; x <= 7.0f; x += 0.5f) {
        body->transform().SetPosition(Vec3(x, 1, 6.2f));
        Render();
    }
    body->transform().SetPosition(Vec3(-12, 1, 6));
    Render();
    Render();
    EXPECT_EQ(gl::Renderer::stats().shadowBakes, bakes) << "no bake in between";
    ASSERT_EQ(pixels.size(), baked.size());
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != baked[i] ? 1 : 0;
    EXPECT_EQ(differing, 0) << "every shadow under the body's way is as it was";
}

}  // namespace
}  // namespace eng::test
