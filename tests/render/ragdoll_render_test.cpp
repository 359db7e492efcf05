// ragdoll_render_test.cpp — a body drawn as it falls and as it lies baked.
//
// Two student bodies tinted red, one still tumbling (its parts on the bones) and one at rest
// (its frozen pose drawn by the ragdoll manager through the crowd shader without an animation):
// both show their tinted colours where their bodies are, and the frame is written for a look
// (ragdoll_bodies.png in the screenshot folder).
#include <filesystem>

#include "content/characters/character_looks.h"          // Required for: StudentLook
#include "content/characters/clip_library.h"             // Required for: FindClip
#include "content/characters/ragdoll_template.h"         // Required for: RagdollTemplateOf
#include "engine/physics/collider.h"                     // Required for: BoxCollider
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"   // Required for: RagdollManager
#include "render_fixture.h"                     // Required for: Rgb, RenderTest, PackTint

namespace eng::test {
namespace {

bool Reddish(const Rgb& p) {
    return p.r > p.g + 25 && p.r > p.b + 25;
}

class RagdollRenderTest : public RenderTest {};

TEST_F(RagdollRenderTest, TumblingAndBakedBodiesShowTheirTint) {
    Screen::SetSize(480, 360);
    Physics::ResetWorld();
    GameObject* ground = CreateGameObject("ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 10));
    ground->AddComponent<BoxCollider>(Vec3(30, 1, 60));
    game::RagdollManager* bodies = nullptr;
    {
        AwakeBatch batch;
        bodies = CreateGameObject("Ragdolls")->AddComponent<game::RagdollManager>();
        bodies->configs.push_back({2, content::RagdollTemplateOf(content::StudentLook()), 2});
        bodies->findClip = content::FindClip;
    }
    const float red = PackTint(255, 90, 90, 255);
    const AnimationClip* walk = content::FindClip("enemy_walk");
    bodies->RequestRagdoll(2, Vec3(-1.2f, 0, 3), 30, walk, 0.3f, red, Vec3(0, 0, 2));
    HeadlessPlatform platform(480, 360, 1.0f / 60);
    game::RagdollInstance* lying = bodies->listEntry(0).instance;
    for (int f = 0; f < 10 * 60 && !lying->IsBaked(); ++f) RunFrames(platform, 1);
    ASSERT_TRUE(lying->IsBaked());
    bodies->RequestRagdoll(2, Vec3(1.2f, 0.4f, 3), -60, walk, 0.6f, red, Vec3(0, 2, 0));
    RunFrames(platform, 6);
    game::RagdollInstance* falling = bodies->listEntry(1).instance;
    ASSERT_FALSE(falling->IsBaked());
    ASSERT_EQ(bodies->bakedDrawCount(), 1);

    Render();
    std::error_code ec;
    std::filesystem::create_directories(MOONFORGE_SCREENSHOT_DIR, ec);
    std::string why;
    EXPECT_TRUE(gl::Renderer::SaveScreenshot(
        std::string(MOONFORGE_SCREENSHOT_DIR) + "/ragdoll_bodies.png", why))
        << why;

    // Tinted pixels around each body's projected centre.
    auto reddishNear = [&](Vec3 world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        int n = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -12; dx <= 12; ++dx)
                n += Reddish(Pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)) ? 1 : 0;
        return n;
    };
    EXPECT_GT(reddishNear(lying->bakedCenter()), 20);
    EXPECT_GT(reddishNear(falling->GetWorldPosition()), 20);
}

}  // namespace
}  // namespace eng::test
