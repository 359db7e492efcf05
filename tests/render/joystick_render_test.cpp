// The floating joystick as a thumb sees it, in the arena and the school, on phones held upright
// and sideways: a finger held on the left half shows a ring at the finger with its knob pushed
// towards the drag, and the stick's pictures cover only a small part of the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets
#include "content/hud/hud_art.h"  // Required for: JoystickBaseSprite, JoystickKnobSprite
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/gloam_level.h"
#include "content/levels/school_level.h"
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: ScriptedInput
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/platform/system_language.h"
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop, LoopPhase
#include "engine/scene/scene.h"        // Required for: SceneManager
#include "engine/ui/ui_draw.h"         // Required for: UIQuad, UIDrawBatch
#include "engine/ui/ui_input.h"        // Required for: UIInput
#include "game/localization/loc.h"     // Required for: Loc
#include "render_fixture.h"            // Required for: RenderTest

namespace eng::test {
namespace {

constexpr float MAX_SCREEN_SHARE = 0.05f;  // the stick's pictures over the whole screen

class JoystickRenderTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        gl::Renderer::RegisterWithPlayerLoop();
    }
    void TearDown() override {
        UIInput::Reset();
        game::Loc::ResetForTests();
        PlayerLoop::SetSystem(LoopPhase::Render, nullptr);
        RenderTest::TearDown();
    }
    void Load(const char* scene, int w, int h) {
        platform = HeadlessPlatform(w, h);
        Prefs::UseMemory();
        Prefs::DeleteAll();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        Physics::EnsureWorld();
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        for (int f = 0; f < 3; ++f) PlayerLoop::RunFrame(platform);
    }
    void Run(int frames) {
        for (int f = 0; f < frames; ++f) PlayerLoop::RunFrame(platform);
    }

    HeadlessPlatform platform;
};

// The drawn quads of one sprite in this frame's batch, and their summed area in pixels.
struct SpriteQuads {
    int count = 0;
    float area = 0;
    Vec2 centre{0.0f};  // of the last one
};

SpriteQuads QuadsOf(const Sprite& sprite) {
    SpriteQuads out;
    for (int i = 0; i < UIDrawBatch::count(); ++i) {
        const UIQuad& q = UIDrawBatch::at(i);
        if (q.uvMin != sprite.uvMin || q.uvMax != sprite.uvMax) continue;
        ++out.count;
        out.area += (q.max.x - q.min.x) * (q.max.y - q.min.y);
        out.centre = 0.5f * (q.min + q.max);
    }
    return out;
}

TEST_F(JoystickRenderTest, AHeldThumbShowsASmallRingAtTheFingerInBothScenesAndOrientations) {
    struct Case {
        const char* scene;
        int width, height;
    };
    const Case cases[] = {{content::SCHOOL_SCENE, 518, 922},
                          {content::SCHOOL_SCENE, 1280, 720},
                          {content::GLOAM_SCENE, 518, 922},
                          {content::GLOAM_SCENE, 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        ASSERT_NO_FATAL_FAILURE(Load(c.scene, c.width, c.height));
        const float screen = static_cast<float>(c.width) * c.height;
        EXPECT_EQ(QuadsOf(content::JoystickBaseSprite()).count, 0) << "no finger, no stick";

        using Kind = ScriptedInput::Kind;
        // The school opens on its card, which a tap sends away.
        if (GameObject* card = FindObjectByName("GoalCard"); card && card->activeSelf()) {
            const Vec2 tap(0.5f * c.width, 0.5f * c.height);
            platform.Schedule({platform.framesRun(), Kind::FingerDown, 2, tap});
            platform.Schedule({platform.framesRun() + 1, Kind::FingerUp, 2, tap});
            Run(3);
            ASSERT_FALSE(card->activeSelf()) << "a tap takes the opening card away";
        }

        // A thumb on the left half, held and pushed 60 px to the right.
        const Vec2 down(0.22f * c.width, 0.30f * c.height);
        const uint64_t f = platform.framesRun();
        platform.Schedule({f, Kind::FingerDown, 1, down});
        platform.Schedule({f + 2, Kind::FingerMove, 1, down + Vec2(60, 0)});
        Run(5);

        const SpriteQuads base = QuadsOf(content::JoystickBaseSprite());
        const SpriteQuads knob = QuadsOf(content::JoystickKnobSprite());
        ASSERT_EQ(base.count, 1) << "the ring shows while the finger is down";
        ASSERT_EQ(knob.count, 1);
        EXPECT_LT((base.area + knob.area) / screen, MAX_SCREEN_SHARE);
        // The ring sits at the finger (in either vertical convention of the touch position)
        // and the knob has moved towards the drag.
        const float dy = std::min(std::abs(base.centre.y - down.y),
                                  std::abs(base.centre.y - (c.height - down.y)));
        EXPECT_NEAR(base.centre.x, down.x, 2.0f);
        EXPECT_LT(dy, 2.0f);
        EXPECT_GT(knob.centre.x, base.centre.x + 10);

        platform.Schedule({platform.framesRun(), Kind::FingerUp, 1, down + Vec2(60, 0)});
        Run(2);
        EXPECT_EQ(QuadsOf(content::JoystickBaseSprite()).count, 0) << "the ring goes with it";
        ResetEngine();
        Physics::ResetWorld();
    }
}

}  // namespace
}  // namespace eng::test
