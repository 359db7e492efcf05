// environment_manager_test.cpp — presets, instant changes, smooth blends, pauses and fallbacks.
#include "game/presentation/environment_manager.h"  // Required for: EnvironmentPreset

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/string_id.h"          // Required for: PropertyToID
#include "engine/core/time.h"               // Required for: Time
#include "engine/render/camera.h"           // Required for: Camera
#include "engine/render/material_colors.h"  // Required for: MaterialColors
#include "engine/render/mesh.h"             // Required for: Material
#include "engine/render/render_settings.h"  // Required for: RenderSettings, FogMode
#include "game/hud/time_manager.h"          // Required for: TimeManager
#include "game_fixture.h"                   // Required for: GameTest

namespace game {
namespace {

using eng::Color;
using eng::FogMode;
using eng::MaterialColors;
using eng::RenderSettings;

// Checks how a mood is applied to the scene: fog, camera background and far clip, and the outline
// colour of the crowd's materials. A test wakes a manager with its presets in place, requests a
// state with a duration, runs frames and reads the results from RenderSettings, the camera and
// MaterialColors. Those settings are shared by the whole process, so the fixture overwrites them
// before a test and puts the fog back afterwards. Blends advance on game time and take their first
// step inside the request, so tests fix the frame time before asking for one.
constexpr float EPS = 1e-5f;
// The id is derived from the property name, so reads here match the manager's writes as long as
// its outline property keeps this name.
const int32_t OUTLINE = eng::PropertyToID("_Outline_Color");

// The default moods' colours, written out from their bytes.
const Color DEFAULT_FOG{40 / 255.0f, 58 / 255.0f, 79 / 255.0f, 1};      // #283A4F
const Color DEFAULT_OUTLINE{41 / 255.0f, 58 / 255.0f, 80 / 255.0f, 1};  // #293A50
const Color CURSED{29 / 255.0f, 0, 51 / 255.0f, 1};                     // #1D0033
const Color RED{1, 0, 0, 1};
const Color GREEN{0, 1, 0, 1};

// Plain interpolation for each channel, without clamping: s = 0 gives a and s = 1 gives b.
// Half-way from the default fog to red, the red channel is 0.157 + 0.843 x 0.5 = 0.578.
Color Mix(const Color& a, const Color& b, float s) {
    return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s,
            a.a + (b.a - a.a) * s};
}

// The tolerance of 0.00001 is far below one colour byte (1/255, about 0.0039), so it absorbs
// rounding but not a wrong colour. The label tells which of several comparisons failed.
void ExpectColorNear(const Color& actual, const Color& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, EPS) << what;
    EXPECT_NEAR(actual.g, expected.g, EPS) << what;
    EXPECT_NEAR(actual.b, expected.b, EPS) << what;
    EXPECT_NEAR(actual.a, expected.a, EPS) << what;
}

EnvironmentPreset Preset(EnvironmentState state, FogMode mode, Color fog, float farClip,
                         float start, float end, float density, Color outline) {
    // Filled by position, so the order must match the preset's fields. The neighbouring floats
    // would swap silently, since the compiler cannot tell them apart.
    return {"test", state, mode, fog, farClip, start, end, density, outline};
}

// The scene-wide fog as it was before a test, put back after it.
struct FogSnapshot {
    // The initialisers read the settings when the object is built. As a fixture member it is built
    // before SetUp runs, so it holds the values from before the test overwrote them.
    bool fog = RenderSettings::fog;
    FogMode mode = RenderSettings::fogMode;
    Color color = RenderSettings::fogColor;
    float density = RenderSettings::fogDensity;
    float start = RenderSettings::fogStartDistance;
    float end = RenderSettings::fogEndDistance;
    void Restore() const {
        RenderSettings::fog = fog;
        RenderSettings::fogMode = mode;
        RenderSettings::fogColor = color;
        RenderSettings::fogDensity = density;
        RenderSettings::fogStartDistance = start;
        RenderSettings::fogEndDistance = end;
    }
};

class EnvironmentManagerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MaterialColors::Clear();
        // Something unlike every preset, fog off as the settings menu may leave it.
        RenderSettings::fog = false;
        // Starting from values that no default mood has means a setting the manager forgets to
        // write shows up as a failure.
        RenderSettings::fogMode = FogMode::Exponential;
        RenderSettings::fogColor = Color{0.5f, 0.5f, 0.5f, 1};
        RenderSettings::fogDensity = 0.01f;
        RenderSettings::fogStartDistance = 0;
        RenderSettings::fogEndDistance = 300;
    }
    void TearDown() override {
        GameTest::TearDown();  // destroys the manager first
        MaterialColors::Clear();
        // Restored last, because destroying the manager may still touch the fog settings.
        saved.Restore();
    }

    eng::Camera* MakeCamera(const char* name = "Main Camera", bool main = true) {
        eng::GameObject* go = eng::CreateGameObject(name);
        // The tag is what makes a camera the main one for the manager's lookup; the name plays no
        // part, which lets a test add a second camera that must be ignored.
        if (main) go->tag = "MainCamera";
        return go->AddComponent<eng::Camera>();
    }

    // A manager woken after `before` has set its scene values; the crowd's two materials are
    // its outline materials unless `before` says otherwise.
    template <typename Fn>
    EnvironmentManager* MakeManager(Fn&& before) {
        // Holds back waking until the batch goes out of scope at the return. Without it the
        // manager would wake inside AddComponent and apply its mood before the callback had set
        // presets, camera or materials.
        eng::AwakeBatch batch;
        auto* m = eng::CreateGameObject("Environment")->AddComponent<EnvironmentManager>();
        // The manager keeps plain pointers to the fixture's own materials, which outlive it
        // because TearDown destroys the scene before the fixture goes.
        m->npcMaterials = {&crowd, &elite};
        before(*m);
        return m;
    }
    EnvironmentManager* MakeManager() {
        return MakeManager([](EnvironmentManager&) {});
    }

    // Pauses the game and runs one frame, so the next frame time is 0.
    void Pause() {
        eng::Time::SetTimeScale(0);
        // A request steps its blend at once with the frame time then in force. Without this frame
        // that could still be a non-zero time from before the pause.
        RunFrames(1);
    }

    FogSnapshot saved;
    eng::Material crowd{"crowd", "crowd"};
    eng::Material elite{"crowd_elite", "crowd"};
};

// --- the default moods ---------------------------------------------------------------------------

struct DefaultPresetRow {
    const char* name;
    EnvironmentState state;
    FogMode mode;
    Color fog;
    float farClip, start, end, density;
    Color outline;
};

TEST_F(EnvironmentManagerTest, WithoutConfiguredPresetsTheThreeDefaultMoodsAreUsed) {
    const DefaultPresetRow rows[] = {
        {"Default", EnvironmentState::Default, FogMode::Linear, DEFAULT_FOG, 30, 1, 29, 0.05f,
         DEFAULT_OUTLINE},
        {"Boss Fight", EnvironmentState::BossFight, FogMode::ExponentialSquared, RED, 25, 1, 29,
         0.3f, RED},
        {"Cursed Forest", EnvironmentState::CursedForest, FogMode::ExponentialSquared, CURSED, 25,
         1, 29, 0.3f, CURSED},
    };
    EnvironmentManager* m = MakeManager();
    // ASSERT rather than EXPECT, since the loop below indexes three entries and would run past a
    // shorter list.
    ASSERT_EQ(m->presets.size(), 3u);
    for (size_t k = 0; k < 3; ++k) {
        const EnvironmentPreset& p = m->presets[k];
        const DefaultPresetRow& row = rows[k];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(p.presetName, row.name);
        EXPECT_EQ(p.state, row.state);
        EXPECT_EQ(p.fogMode, row.mode);
        ExpectColorNear(p.fogColor, row.fog, "fog colour");
        EXPECT_FLOAT_EQ(p.cameraFarClip, row.farClip);
        EXPECT_FLOAT_EQ(p.fogStartDistance, row.start);
        EXPECT_FLOAT_EQ(p.fogEndDistance, row.end);
        EXPECT_FLOAT_EQ(p.fogDensity, row.density);
        ExpectColorNear(p.npcOutlineColor, row.outline, "outline");
    }
}

TEST_F(EnvironmentManagerTest, ALevelStartsInTheDefaultMood) {
    // The camera has to exist first, because the manager looks it up while waking.
    eng::Camera* cam = MakeCamera();
    EnvironmentManager* m = MakeManager();
    EXPECT_EQ(m->targetCamera, cam);  // the main camera, taken at creation
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    ExpectColorNear(RenderSettings::fogColor, DEFAULT_FOG, "fog");
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 1);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 29);
    // The density is written even though linear fog works from the distance range, so the settings
    // match the whole preset and not just the part in use.
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
    ExpectColorNear(cam->backgroundColor, DEFAULT_FOG, "background");
    EXPECT_FLOAT_EQ(cam->farClipPlane, 30);
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), DEFAULT_OUTLINE, "crowd outline");
    ExpectColorNear(MaterialColors::GetColor(elite, OUTLINE), DEFAULT_OUTLINE, "elite outline");
    EXPECT_FALSE(m->IsTransitioning());
    EXPECT_EQ(EnvironmentManager::Instance(), m);
}

TEST_F(EnvironmentManagerTest, ConfiguredPresetsReplaceTheDefaultsAndALaterStateWins) {
    // Two presets claim Default, with far ends 20 and 33. The list stays as configured, and the
    // later entry is the one applied.
    MakeManager([](EnvironmentManager& m) {
        m.presets = {
            Preset(EnvironmentState::Default, FogMode::Linear, RED, 40, 2, 20, 0.1f, RED),
            Preset(EnvironmentState::BossFight, FogMode::Exponential, GREEN, 10, 0, 0, 0.2f, GREEN),
            Preset(EnvironmentState::Default, FogMode::Linear, CURSED, 50, 3, 33, 0.1f, CURSED)};
    });
    EXPECT_EQ(EnvironmentManager::Instance()->presets.size(), 3u);  // no defaults added
    ExpectColorNear(RenderSettings::fogColor, CURSED, "the later Default preset");
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 33);

    // A state without a preset changes nothing.
    EnvironmentManager::Instance()->SetEnvironment(EnvironmentState::CursedForest, 0);
    ExpectColorNear(RenderSettings::fogColor, CURSED, "unchanged");
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
}

TEST_F(EnvironmentManagerTest, AStateWithoutAPresetLeavesARunningBlendAlone) {
    EnvironmentManager* m = MakeManager([](EnvironmentManager& m) {
        m.presets = {
            Preset(EnvironmentState::Default, FogMode::Linear, RED, 40, 2, 20, 0.1f, RED),
            Preset(EnvironmentState::BossFight, FogMode::Linear, GREEN, 10, 2, 20, 0.1f, GREEN)};
    });
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    RunFrames(10);
    // Duration 0 would apply a known state at once and end the blend. With no preset to apply, the
    // request must return before it touches the blend in progress.
    m->SetEnvironment(EnvironmentState::CursedForest, 0);
    EXPECT_TRUE(m->IsTransitioning());
    // At 60 frames a second the ten frames before and these sixty exceed the one second requested,
    // so the first blend has time to finish.
    RunFrames(60);
    EXPECT_FALSE(m->IsTransitioning());
    ExpectColorNear(RenderSettings::fogColor, GREEN, "the blend finished");
}

// --- instant changes and blends -----------------------------------------------------------------

struct ThresholdCase {
    const char* name;
    float duration;
    bool instant;
};

TEST_F(EnvironmentManagerTest, DurationsUpToOneHundredthApplyAtOnceLongerOnesBlend) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with not-a-number are false, so the manager's test has to be arranged so that a
    // duration not known to be above 0.01 counts as instant. Otherwise such a blend would never
    // reach its end.
    const ThresholdCase cases[] = {
        {"zero", 0.0f, true},        {"threshold", 0.01f, true},    {"negative", -1.0f, true},
        {"not a number", nan, true}, {"just above", 0.011f, false}, {"boss", 1.5f, false},
    };
    for (const ThresholdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh scene: a manager left from the previous row would make the new
        // one a duplicate, which applies nothing.
        eng::test::ResetEngine();
        MaterialColors::Clear();
        eng::Camera* cam = MakeCamera();
        EnvironmentManager* m = MakeManager();
        Pause();  // a blend cannot advance: only an instant change reaches the target
        m->SetEnvironment(EnvironmentState::BossFight, c.duration);
        EXPECT_EQ(m->IsTransitioning(), !c.instant);
        ExpectColorNear(RenderSettings::fogColor, c.instant ? RED : DEFAULT_FOG, "fog");
        EXPECT_FLOAT_EQ(cam->farClipPlane, c.instant ? 25.0f : 30.0f);
        // With no time passed, colours and far clip still hold the old mood, yet the density has
        // moved from 0.05 to 0.015. Changing from linear to squared fog resets it to a thin start.
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity, c.instant ? 0.3f : 0.015f);
        ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), c.instant ? RED : DEFAULT_OUTLINE,
                        "outline");

        eng::Time::SetTimeScale(1);
        // A hundred frames are about 1.67 seconds, enough for the longest row of 1.5.
        RunFrames(100);
        EXPECT_FALSE(m->IsTransitioning());
        ExpectColorNear(RenderSettings::fogColor, RED, "fog in the end");
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.3f);
    }
}

// 0.25 s frames make the smooth step's values exact: t = 0.25 gives 0.15625, t = 0.5 gives 0.5.
TEST_F(EnvironmentManagerTest, BossFightBlendsSmoothlyOverGameTime) {
    platform = eng::HeadlessPlatform(1080, 1920, 0.25f);
    eng::Camera* cam = MakeCamera();
    EnvironmentManager* m = MakeManager();
    // Lets a 0.25 second frame time take effect before the request, whose immediate first step
    // depends on it.
    RunFrames(1);

    // The step value is t x t x (3 - 2t). At t = 0.25 that is 0.0625 x 2.5 = 0.15625, so the
    // density is already 0.015 + 0.285 x 0.15625, about 0.0595.
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);  // runs its first step at once
    EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
    EXPECT_NEAR(RenderSettings::fogDensity, 0.015f + (0.3f - 0.015f) * 0.15625f, EPS);
    ExpectColorNear(RenderSettings::fogColor, Mix(DEFAULT_FOG, RED, 0.15625f), "first step");

    RunFrames(1);  // half-way in time and in value
    const float s = 0.5f;
    ExpectColorNear(RenderSettings::fogColor, Mix(DEFAULT_FOG, RED, s), "fog");
    ExpectColorNear(cam->backgroundColor, Mix(DEFAULT_FOG, RED, s), "background");
    // Half-way from 30 to 25. The density is likewise 0.015 + 0.285 x 0.5 = 0.1575, counted from
    // the thin start and not from the default mood's 0.05.
    EXPECT_NEAR(cam->farClipPlane, 27.5f, EPS);
    EXPECT_NEAR(RenderSettings::fogDensity, 0.1575f, EPS);
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), Mix(DEFAULT_OUTLINE, RED, s),
                    "crowd outline");
    ExpectColorNear(MaterialColors::GetColor(elite, OUTLINE), Mix(DEFAULT_OUTLINE, RED, s),
                    "elite outline");
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 1);  // exponential fog: the range stays
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 29);

    // Two frames take t through 0.75 to 1; the third leaves room for the closing step that writes
    // the preset's own values.
    RunFrames(3);  // t reaches 1, then the exact preset
    EXPECT_FALSE(m->IsTransitioning());
    ExpectColorNear(RenderSettings::fogColor, RED, "fog");
    ExpectColorNear(cam->backgroundColor, RED, "background");
    EXPECT_FLOAT_EQ(cam->farClipPlane, 25);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.3f);
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), RED, "outline");
}

TEST_F(EnvironmentManagerTest, TheBossFogKeepsASphereAroundThePlayerClearAndBlendsItAway) {
    platform = eng::HeadlessPlatform(1080, 1920, 0.25f);
    MakeCamera();
    eng::GameObject* player = eng::CreateGameObject("Player");
    player->transform().SetPosition(eng::Vec3(3, 0, 4));
    // The focus is a transform, not a position, so the manager can read it anew and follow the
    // player as she moves.
    EnvironmentManager* m =
        MakeManager([&](EnvironmentManager& e) { e.fogFocus = &player->transform(); });
    RunFrames(1);
    EXPECT_EQ(RenderSettings::fogClearRadius, 0.0f) << "the default mood fogs from the camera";

    m->SetEnvironment(EnvironmentState::BossFight, 0);
    RunFrames(1);
    // An instant change gives the full radius by the next frame. The focus is raised by a fixed
    // height above the player's position, whose own y is 0 here.
    EXPECT_FLOAT_EQ(RenderSettings::fogClearRadius, EnvironmentManager::BOSS_FOG_CLEAR_RADIUS);
    EXPECT_EQ(RenderSettings::fogFocus, eng::Vec3(3, EnvironmentManager::FOCUS_HEIGHT, 4));
    player->transform().SetPosition(eng::Vec3(-2, 0, 1));
    RunFrames(1);
    EXPECT_EQ(RenderSettings::fogFocus, eng::Vec3(-2, EnvironmentManager::FOCUS_HEIGHT, 1))
        << "the sphere follows her";

    // The radius shrinks on the same smooth curve as the other values. The request takes t to 0.25
    // and the next frame to 0.5, hence half the radius.
    m->SetEnvironment(EnvironmentState::Default, 1.0f);
    RunFrames(1);  // half-way
    EXPECT_NEAR(RenderSettings::fogClearRadius, EnvironmentManager::BOSS_FOG_CLEAR_RADIUS * 0.5f,
                EPS);
    RunFrames(4);
    EXPECT_EQ(RenderSettings::fogClearRadius, 0.0f);

    m->SetEnvironment(EnvironmentState::BossFight, 0);
    m->fogFocus = nullptr;  // and no crowd to find her in
    RunFrames(1);
    EXPECT_EQ(RenderSettings::fogClearRadius, 0.0f) << "without a player the fog runs as set";
    // The focus is put back so that the radius is non-zero again before the manager is destroyed;
    // otherwise the zero expected at the end would prove nothing.
    m->fogFocus = &player->transform();
    RunFrames(1);
    // The radius is a shared setting that outlives the manager, so its teardown has to clear it.
    eng::Destroy(m->gameObject());
    RunFrames(1);
    EXPECT_EQ(RenderSettings::fogClearRadius, 0.0f) << "the next level starts from the camera";
}

TEST_F(EnvironmentManagerTest, ASecondRequestStartsFromTheHalfWayValues) {
    platform = eng::HeadlessPlatform(1080, 1920, 0.25f);
    eng::Camera* cam = MakeCamera();
    EnvironmentManager* m = MakeManager();
    RunFrames(1);
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    RunFrames(1);  // s = 0.5
    // The expected values half-way through the first blend. The second blend must take these as
    // its start; restarting from the boss preset would make the scene jump.
    const Color midFog = Mix(DEFAULT_FOG, RED, 0.5f);
    const Color midOutline = Mix(DEFAULT_OUTLINE, RED, 0.5f);
    const float midFar = 27.5f, midDensity = 0.1575f;

    m->SetEnvironment(EnvironmentState::Default, 1.0f);  // back to linear fog
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Linear);
    RunFrames(1);  // s = 0.5 of the second blend
    ExpectColorNear(RenderSettings::fogColor, Mix(midFog, DEFAULT_FOG, 0.5f), "fog");
    ExpectColorNear(cam->backgroundColor, Mix(midFog, DEFAULT_FOG, 0.5f), "background");
    // From 27.5 toward 30, half-way is 28.75. Starting at the boss preset's 25 would give 27.5
    // instead.
    EXPECT_NEAR(cam->farClipPlane, midFar + (30 - midFar) * 0.5f, EPS);
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE),
                    Mix(midOutline, DEFAULT_OUTLINE, 0.5f), "outline");
    // The mode switch started the linear range at 1..6; the density stays where it got to.
    EXPECT_NEAR(RenderSettings::fogStartDistance, 1.0f, EPS);
    // Gives 17.5. The start of 6 comes from the switch to linear fog, not from the 29 that was
    // still stored.
    EXPECT_NEAR(RenderSettings::fogEndDistance, 6 + (29 - 6) * 0.5f, EPS);
    EXPECT_NEAR(RenderSettings::fogDensity, midDensity, EPS);

    RunFrames(3);
    EXPECT_FALSE(m->IsTransitioning());
    ExpectColorNear(RenderSettings::fogColor, DEFAULT_FOG, "fog");
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 29);
    // Linear fog does not blend the density, so it stays at 0.1575 throughout and takes the
    // preset's 0.05 at the closing step.
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity, 0.05f);
}

TEST_F(EnvironmentManagerTest, APausedGameHoldsTheBlend) {
    eng::CreateGameObject("Time")->AddComponent<TimeManager>();
    eng::Camera* cam = MakeCamera();
    EnvironmentManager* m = MakeManager();
    m->SetEnvironment(EnvironmentState::BossFight, 1.5f);
    RunFrames(20);
    TimeManager::Instance()->SetPaused(true);
    // One frame lets the pause take hold before the values are sampled; a step still to come would
    // make the exact comparisons below fail.
    RunFrames(1);
    const Color fog = RenderSettings::fogColor;
    const float density = RenderSettings::fogDensity, farClip = cam->farClipPlane;
    const Color outline = MaterialColors::GetColor(crowd, OUTLINE);

    RunFrames(300);  // five seconds of real time, none of game time
    EXPECT_TRUE(m->IsTransitioning());
    // Exact equality is intended here and in the next checks: a held blend must not drift even by
    // a rounding error.
    EXPECT_EQ(RenderSettings::fogColor, fog);
    EXPECT_EQ(RenderSettings::fogDensity, density);
    EXPECT_EQ(cam->farClipPlane, farClip);
    EXPECT_EQ(MaterialColors::GetColor(crowd, OUTLINE), outline);

    TimeManager::Instance()->SetPaused(false);
    // With the twenty frames before the pause these exceed the ninety that 1.5 seconds need at
    // normal speed.
    RunFrames(75);
    EXPECT_FALSE(m->IsTransitioning());
    ExpectColorNear(RenderSettings::fogColor, RED, "finished after the pause");
}

TEST_F(EnvironmentManagerTest, FastForwardBlendsInHalfTheFrames) {
    eng::Time::SetTimeScale(2);
    EnvironmentManager* m = MakeManager();
    // The doubled scale shows in the frame time from the next frame on, and the request's first
    // step should already use it.
    RunFrames(1);
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    // Thirty steps of 1/30 s make up the second, so there are a few to spare for rounding and the
    // closing step. At normal speed the blend would be little more than half done.
    RunFrames(35);  // 36 frames of 1/30 s game time cover the second
    EXPECT_FALSE(m->IsTransitioning());
    ExpectColorNear(RenderSettings::fogColor, RED, "done");
}

// --- the fog mode switch at the start of a blend
// ---------------------------------------------------

struct ModeSwitchCase {
    const char* name;
    FogMode from, to;
    FogMode mode;                     // right after the request
    float density, fogStart, fogEnd;  // right after the request
};

// From fog (density 0.3, range 2..40) toward fog (density 0.9, range 3..50), with the game paused
// so the values are the blend's start values.
TEST_F(EnvironmentManagerTest, AChangeOfFogModeStartsFromAThinFogOrAShortRange) {
    // Entering either exponential mode from another mode sets the density to 0.015 and leaves the
    // range; entering linear sets the range to 1 to 6 and leaves the density. An unchanged mode
    // keeps both. The 0.015 is fixed: it appears here from density 0.3 and in the boss test from
    // 0.05.
    const ModeSwitchCase cases[] = {
        {"linear to squared", FogMode::Linear, FogMode::ExponentialSquared,
         FogMode::ExponentialSquared, 0.015f, 2, 40},
        {"linear to exponential", FogMode::Linear, FogMode::Exponential, FogMode::Exponential,
         0.015f, 2, 40},
        {"squared to exponential", FogMode::ExponentialSquared, FogMode::Exponential,
         FogMode::Exponential, 0.015f, 2, 40},
        {"squared to linear", FogMode::ExponentialSquared, FogMode::Linear, FogMode::Linear, 0.3f,
         1, 6},
        {"exponential to linear", FogMode::Exponential, FogMode::Linear, FogMode::Linear, 0.3f, 1,
         6},
        {"same squared mode", FogMode::ExponentialSquared, FogMode::ExponentialSquared,
         FogMode::ExponentialSquared, 0.3f, 2, 40},
        {"same linear mode", FogMode::Linear, FogMode::Linear, FogMode::Linear, 0.3f, 2, 40},
    };
    for (const ModeSwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::test::ResetEngine();
        EnvironmentManager* m = MakeManager([&](EnvironmentManager& m) {
            m.presets = {Preset(EnvironmentState::Default, c.from, RED, 30, 2, 40, 0.3f, RED),
                         Preset(EnvironmentState::BossFight, c.to, GREEN, 30, 3, 50, 0.9f, GREEN)};
        });
        Pause();
        m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
        // A mode has no in-between value, so it switches at once even though the paused blend
        // cannot advance. The thin density or short range is where the new mode begins.
        EXPECT_EQ(RenderSettings::fogMode, c.mode);
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity, c.density);
        EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, c.fogStart);
        EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, c.fogEnd);
    }
}

struct FogOnCase {
    const char* name;
    float duration;
};

TEST_F(EnvironmentManagerTest, EveryChangeSwitchesTheFogOn) {
    const FogOnCase cases[] = {{"instant", 0}, {"blend", 1.5f}};
    for (const FogOnCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::test::ResetEngine();
        EnvironmentManager* m = MakeManager();
        // Must come after the manager is made, since waking applies the default mood and would
        // switch the fog on again.
        RenderSettings::fog = false;  // the settings menu switched it off
        m->SetEnvironment(EnvironmentState::CursedForest, c.duration);
        EXPECT_TRUE(RenderSettings::fog);
    }
}

// --- camera and materials ----------------------------------------------------------------------

TEST_F(EnvironmentManagerTest, AFarClipOfZeroOrLessLeavesTheCameraAlone) {
    eng::Camera* cam = MakeCamera();
    // A value no preset contains, set before the manager wakes, so any write to the far clip
    // shows.
    cam->farClipPlane = 77;
    EnvironmentManager* m = MakeManager([](EnvironmentManager& m) {
        m.presets = {
            Preset(EnvironmentState::Default, FogMode::Linear, RED, 0, 1, 29, 0.1f, RED),
            Preset(EnvironmentState::BossFight, FogMode::Linear, GREEN, -5, 1, 29, 0.1f, GREEN)};
    });
    EXPECT_FLOAT_EQ(cam->farClipPlane, 77);
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    // Checked in mid-blend as well as at the end: interpolating toward -5 would already have moved
    // the value by now. The background is independent of this rule and keeps changing.
    RunFrames(30);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 77);
    ExpectColorNear(cam->backgroundColor, RenderSettings::fogColor, "background follows the fog");
    RunFrames(40);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 77);
    ExpectColorNear(cam->backgroundColor, GREEN, "background");
}

TEST_F(EnvironmentManagerTest, WithoutACameraTheFogAndOutlinesStillChange) {
    eng::test::LogCapture log;
    EnvironmentManager* m = MakeManager();
    EXPECT_EQ(m->targetCamera, nullptr);
    // A blend is used because it touches the camera on each step, giving a missing one many
    // chances to cause an error.
    m->SetEnvironment(EnvironmentState::BossFight, 1.5f);
    RunFrames(100);
    ExpectColorNear(RenderSettings::fogColor, RED, "fog");
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), RED, "outline");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(EnvironmentManagerTest, AConfiguredCameraIsDrivenInsteadOfTheMainOne) {
    eng::Camera* mainCam = MakeCamera();
    eng::Camera* other = MakeCamera("Arena Camera", false);
    // Saved before the manager exists, as waking is the moment at which the wrong camera would be
    // repainted.
    const Color mainBackground = mainCam->backgroundColor;
    MakeManager([&](EnvironmentManager& m) { m.targetCamera = other; });
    ExpectColorNear(other->backgroundColor, DEFAULT_FOG, "configured camera");
    EXPECT_EQ(mainCam->backgroundColor, mainBackground);
    EXPECT_FLOAT_EQ(mainCam->farClipPlane, 1000);
}

TEST_F(EnvironmentManagerTest, MissingMaterialsAreSkippedAndTheOutlineStartsFromTheTarget) {
    platform = eng::HeadlessPlatform(1080, 1920, 0.25f);
    EnvironmentManager* m = MakeManager([&](EnvironmentManager& m) {
        m.npcMaterials = {nullptr, &crowd};
    });
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), DEFAULT_OUTLINE, "applied");
    RunFrames(1);
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    RunFrames(1);  // half-way: with no first material the outline starts at the target
    // The start colour is read from the first entry of the list, which is null here. Falling back
    // to the target makes the outline red from the first step, while the fog is still half-way.
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), RED, "outline");
    ExpectColorNear(RenderSettings::fogColor, Mix(DEFAULT_FOG, RED, 0.5f), "fog still blending");
}

TEST_F(EnvironmentManagerTest, TheOutlineBlendStartsFromTheFirstMaterial) {
    platform = eng::HeadlessPlatform(1080, 1920, 0.25f);
    EnvironmentManager* m = MakeManager();
    // Done after waking, because the default mood applied there would overwrite the green.
    MaterialColors::SetColor(crowd, OUTLINE, GREEN);  // someone recoloured the first material
    RunFrames(1);
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    RunFrames(1);
    ExpectColorNear(MaterialColors::GetColor(crowd, OUTLINE), Mix(GREEN, RED, 0.5f), "first");
    // The second material held the default outline, but the blend computes one colour and writes
    // it to both, so it jumps to the first one's course.
    ExpectColorNear(MaterialColors::GetColor(elite, OUTLINE), Mix(GREEN, RED, 0.5f), "second");
}

TEST_F(EnvironmentManagerTest, AnEmptyMaterialListIsFine) {
    eng::test::LogCapture log;
    EnvironmentManager* m = MakeManager([](EnvironmentManager& m) { m.npcMaterials.clear(); });
    m->SetEnvironment(EnvironmentState::BossFight, 1.0f);
    RunFrames(70);
    ExpectColorNear(RenderSettings::fogColor, RED, "fog");
    // With no materials nothing may be stored, not even an entry for a missing one.
    EXPECT_EQ(MaterialColors::count(), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(EnvironmentManagerTest, TheOutlinePropertyNameIsTheScenes) {
    MakeManager([](EnvironmentManager& m) { m.outlinePropertyName = "_RimColor"; });
    ExpectColorNear(MaterialColors::GetColor(crowd, eng::PropertyToID("_RimColor")),
                    DEFAULT_OUTLINE, "rim");
    // Shows that the configured name replaces the usual one and is not written in addition to it.
    EXPECT_FALSE(MaterialColors::HasColor(crowd, OUTLINE));
}

// --- one manager per level, and the link
// -----------------------------------------------------------

TEST_F(EnvironmentManagerTest, ALaterManagerGoesAndTheFirstStaysTheLink) {
    EnvironmentManager* first = MakeManager();
    // The duplicate carries a green preset, so the fog would give it away if it applied its mood
    // before stepping aside.
    EnvironmentManager* second = MakeManager([](EnvironmentManager& m) {
        m.presets = {
            Preset(EnvironmentState::Default, FogMode::Linear, GREEN, 5, 1, 2, 0.1f, GREEN)};
    });
    eng::GameObject* secondObject = second->gameObject();
    EXPECT_TRUE(secondObject->isDestroyPending());
    ExpectColorNear(RenderSettings::fogColor, DEFAULT_FOG, "the duplicate applied nothing");
    RunFrames(1);
    // The duplicate has now been destroyed, and the link must still point to the first. It is
    // cleared further down, when its real owner goes.
    EXPECT_EQ(EnvironmentManager::Instance(), first);

    EnvironmentManager::Instance()->SetEnvironment(EnvironmentState::BossFight, 0);
    ExpectColorNear(RenderSettings::fogColor, RED, "through the Instance");

    eng::Destroy(first->gameObject());
    RunFrames(1);
    EXPECT_EQ(EnvironmentManager::Instance(), nullptr);
}

TEST_F(EnvironmentManagerTest, AnInactiveManagerAppliesAtOnce) {
    eng::test::LogCapture log;
    EnvironmentManager* m = MakeManager();
    m->gameObject()->SetActive(false);
    // The duration asks for a blend, but one on an inactive object would not advance. Applying the
    // preset directly keeps the request from being lost.
    m->SetEnvironment(EnvironmentState::BossFight, 1.5f);
    EXPECT_FALSE(m->IsTransitioning());
    ExpectColorNear(RenderSettings::fogColor, RED, "fog");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(EnvironmentManagerTest, DeactivationMidBlendLeavesTheLookWhereItWas) {
    EnvironmentManager* m = MakeManager();
    m->SetEnvironment(EnvironmentState::BossFight, 1.5f);
    RunFrames(30);
    m->gameObject()->SetActive(false);
    EXPECT_FALSE(m->IsTransitioning());
    const Color fog = RenderSettings::fogColor;
    // Two seconds, longer than the whole blend, so one that was still running unseen would have
    // reached red.
    RunFrames(120);
    EXPECT_EQ(RenderSettings::fogColor, fog);

    // Activation alone does not resume the cancelled blend. The new one starts from the look left
    // behind and needs about thirty of the forty frames.
    m->gameObject()->SetActive(true);
    m->SetEnvironment(EnvironmentState::Default, 0.5f);  // a new request works as ever
    RunFrames(40);
    ExpectColorNear(RenderSettings::fogColor, DEFAULT_FOG, "fog");
}

}  // namespace
}  // namespace game
