// ragdoll_render_test.cpp — a body drawn as it falls and as it lies baked.
//
// Two student bodies tinted red, one still tumbling (its parts on the bones) and one at rest
// (its frozen pose drawn by the ragdoll manager through the crowd shader without an animation):
// both show their tinted colours where their bodies are, and the frame is written for a look
// (ragdoll_bodies.png in the screenshot folder); and a body on its back keeps its hair on its
// head while it falls and once it lies baked (ragdoll_on_its_back.png).
#include <filesystem>

#include "content/characters/character_looks.h"          // Required for: StudentLook
#include "content/characters/clip_library.h"             // Required for: FindClip
#include "content/characters/humanoid.h"                 // Required for: HUMANOID_BONES
#include "content/characters/ragdoll_template.h"         // Required for: RagdollTemplateOf
#include "content/levels/school_looks.h"                 // Required for: RivalLook
#include "engine/physics/collider.h"                     // Required for: BoxCollider
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/physics/rigidbody.h"                    // Required for: Rigidbody
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"
#include "engine/scene/transform.h"             // Required for: Transform, EulerDeg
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

// Her hair's yellow, not her skin's pink-beige (whose blue is much nearer its green).
bool Blonde(const Rgb& p) {
    return p.r > 150 && p.g > 120 && p.g > p.b + 60;
}

// The rival's body on its back, seen from above: her long blonde hair shows round her
// head while the body still moves (its parts on the bones) and once it lies baked, and in every
// frame between (ragdoll_on_its_back.png in the screenshot folder).
TEST_F(RagdollRenderTest, ABodyOnItsBackShowsItsHairAtEveryMoment) {
    Screen::SetSize(360, 360);
    Physics::ResetWorld();
    GameObject* ground = CreateGameObject("ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>(Vec3(30, 1, 30));
    game::RagdollManager* bodies = nullptr;
    {
        AwakeBatch batch;
        bodies = CreateGameObject("Ragdolls")->AddComponent<game::RagdollManager>();
        bodies->configs.push_back({3, content::RagdollTemplateOf(content::RivalLook()), 1});
        bodies->findClip = content::FindClip;
    }
    // Struck from the front, as the knife strikes: she falls on her back.
    bodies->RequestRagdoll(3, Vec3(0, 0, 0), 0, nullptr, 0, PackTint(255, 255, 255, 255),
                           Vec3(0, 0, -3));
    game::RagdollInstance* body = bodies->listEntry(0).instance;
    ASSERT_NE(body, nullptr);
    camera->transform().SetRotation(EulerDeg(90, 0, 0));  // straight down onto her head
    HeadlessPlatform platform(360, 360, 1.0f / 60);
    const Transform* head = nullptr;
    for (int b = 0; b < content::HUMANOID_BONE_COUNT; ++b)
        if (std::string(content::HUMANOID_BONES[b].name) == "Head")
            head = body->skinBones[static_cast<size_t>(b)];
    ASSERT_NE(head, nullptr);
    auto hairNearHead = [&] {
        camera->transform().SetPosition(head->position() + Vec3(0, 2.5f, 0));
        Render();
        const Vec3 s = camera->WorldToScreenPoint(head->position());
        int n = 0;
        for (int dy = -30; dy <= 30; ++dy)
            for (int dx = -30; dx <= 30; ++dx)
                n += Blonde(Pixel(static_cast<int>(s.x) + dx, static_cast<int>(s.y) + dy)) ? 1 : 0;
        return n;
    };
    int frame = 0, fewest = 1 << 30;
    for (; frame < 10 * 60 && !body->IsBaked(); ++frame) {
        RunFrames(platform, 1);
        if (frame % 15 != 0) continue;
        fewest = std::min(fewest, hairNearHead());
    }
    ASSERT_TRUE(body->IsBaked());
    EXPECT_LT(head->position().y, 0.3f) << "lying";
    EXPECT_LT(head->position().z, -0.8f) << "fallen backward";
    RunFrames(platform, 1);
    const int baked = hairNearHead();
    std::error_code ec;
    std::filesystem::create_directories(MOONFORGE_SCREENSHOT_DIR, ec);
    std::string why;
    EXPECT_TRUE(gl::Renderer::SaveScreenshot(
        std::string(MOONFORGE_SCREENSHOT_DIR) + "/ragdoll_on_its_back.png", why))
        << why;
    EXPECT_GT(fewest, 40) << "hair pixels round the head while it moved";
    EXPECT_GT(baked, 40) << "hair pixels round the head once baked";
}

}  // namespace
}  // namespace eng::test
