// What a player feels of the fight besides the numbers: the camera shake on critical hits,
// kills and blows taken (and its switch, off from the start where the system asks for reduced
// motion), the vibration of a blow taken, and the red edges of low health.
#include <gtest/gtest.h>

#include <cmath>

#include "crowd_combat_fixture.h"             // Required for: CrowdCombatTest
#include "engine/platform/device_feedback.h"  // Required for: DeviceFeedback
#include "engine/scene/game_object.h"         // Required for: GameObject, CreateGameObject
#include "engine/ui/widgets.h"                // Required for: Image
#include "game/hud/low_health_vignette.h"     // Required for: LowHealthVignette
#include "game/hud/settings.h"                // Required for: Settings
#include "game/player/camera_shake.h"         // Required for: CameraShake, KILL, DAMAGE_TAKEN

namespace game {
namespace {

using eng::Vec3;

bool ReducedMotion() {
    return true;
}

class HitFeedbackTest : public CrowdCombatTest {
protected:
    void SetUp() override {
        CrowdCombatTest::SetUp();
        Settings::ResetForTests();
        CameraShake::Reset();
        eng::DeviceFeedback::Install({});
        MakeArena();
    }
    void TearDown() override {
        eng::DeviceFeedback::Install({});
        Settings::ResetForTests();
        CameraShake::Reset();
        CrowdCombatTest::TearDown();
    }
};

TEST_F(HitFeedbackTest, TheShakeIsOnUnlessTheSystemAsksForReducedMotionAndTheSwitchWins) {
    EXPECT_TRUE(Settings::IsCameraShakeOn());
    Settings::ResetForTests();
    eng::DeviceFeedback::Install({nullptr, &ReducedMotion});
    EXPECT_FALSE(Settings::IsCameraShakeOn());
    CameraShake::Add(CameraShake::KILL);
    EXPECT_EQ(CameraShake::Trauma(), 0.0f) << "off: nothing builds up";
    Settings::SetCameraShake(true);  // the player's own choice
    EXPECT_TRUE(Settings::IsCameraShakeOn());
    CameraShake::Add(CameraShake::KILL);
    EXPECT_FLOAT_EQ(CameraShake::Trauma(), CameraShake::KILL);
}

TEST_F(HitFeedbackTest, TraumaAddsUpToOneTurnsTheCameraAFewDegreesAndFades) {
    CameraShake::Add(0.7f);
    CameraShake::Add(0.7f);
    EXPECT_EQ(CameraShake::Trauma(), 1.0f);
    float largest = 0;
    for (int f = 0; f < 10; ++f) {
        const eng::Quat q = CameraShake::Step(0.0f, 0.1f * static_cast<float>(f));
        const float degrees = 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))) * 57.2957795f;
        largest = std::max(largest, degrees);
    }
    EXPECT_GT(largest, 0.5f);
    EXPECT_LT(largest, 5.0f) << "a shake, not a spin";
    // Fades in about half a second of real time, then the camera is still.
    for (int f = 0; f < 36; ++f) CameraShake::Step(1.0f / 60.0f, 0.0f);
    EXPECT_EQ(CameraShake::Trauma(), 0.0f);
    const eng::Quat still = CameraShake::Step(1.0f / 60.0f, 1.234f);
    EXPECT_EQ(still, eng::Quat(1, 0, 0, 0));
}

// An enemy's blow on the player shakes the camera and buzzes the device once.
TEST_F(HitFeedbackTest, ABlowTakenShakesAndVibrates) {
    static int buzzedMs = 0;
    eng::DeviceFeedback::Install({[](int ms) { buzzedMs = ms; }, nullptr});
    const int before = eng::DeviceFeedback::vibrations();
    PlayerData().health = 1000;
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10);
    Tick();  // it stands and starts its swing
    ReadyToStrike(2);
    Tick();
    ASSERT_LT(PlayerData().health, 1000.0f);
    EXPECT_EQ(eng::DeviceFeedback::vibrations(), before + 1);
    EXPECT_GT(buzzedMs, 0);
    EXPECT_FLOAT_EQ(CameraShake::Trauma(), CameraShake::DAMAGE_TAKEN);
}

// The red edges: hidden at 30 % of the maximum health and above, stronger below, hidden again
// once the hero has fallen.
TEST_F(HitFeedbackTest, TheRedEdgesShowBelowThirtyPercentHealth) {
    eng::GameObject* root = eng::CreateGameObject("LowHealth");
    auto* vignette = eng::CreateGameObject("Vignette")->AddComponent<LowHealthVignette>();
    vignette->root = root;
    eng::Image* bar = eng::CreateGameObject("Bar", &root->transform())->AddComponent<eng::Image>();
    vignette->layers = {bar};
    vignette->fullAlpha = {0.5f};
    PlayerData().healthMax = 100;
    struct Case {
        float health;
        bool shown;
        float strength;
    };
    const Case cases[] = {{100, false, 0},
                          {30, false, 0},
                          {29, true, 1.0f / 30.0f},
                          {15, true, 0.5f},
                          {0, true, 1.0f}};
    for (const Case& c : cases) {
        PlayerData().health = c.health;
        RunFrames(1);
        EXPECT_EQ(root->activeSelf(), c.shown) << c.health;
        EXPECT_NEAR(vignette->strength(), c.strength, 1e-4f) << c.health;
        if (c.shown) {
            EXPECT_GT(bar->color.a, 0.0f) << c.health;
            EXPECT_LE(bar->color.a, 0.5f * c.strength + 1e-4f) << c.health;
        }
    }
    em->SetState(0, EntityState::Dead);
    RunFrames(1);
    EXPECT_FALSE(root->activeSelf());
}

}  // namespace
}  // namespace game
