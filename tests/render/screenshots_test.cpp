// The game's screenshot set, drawn through the GL backend and written into the build folder
// (MOONFORGE_SCREENSHOT_DIR): the main menu in English and in Russian, the arena with the first
// wave, the compare popup, the hero panel, the boss fight's red fog and the death overlay; the
// school at opening, the prompt over a door, a lesson, the police panel and the end screen; the
// school's autopilot at work: a body on the floor after the stab, the player dragging it, the
// closet taking it, the acid and the end screen's "Victory" with its grades. The
// real scenes are driven as a player drives them: taps on the HUD's widgets as scripted fingers
// at the widgets' screen rects, the arena's own tutorial, the boss called as the clock calls it
// at 5:00, and the killing blow as the enemies deal it. Each picture is checked for what it is
// meant to show.
//
//   build/dev/tests/mf_render_tests --gtest_filter='ScreenshotsTest.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/school_autopilot.h"
#include "content/game_assets.h"
#include "content/levels.h"
#include "content/levels/gloam_level.h"
#include "content/levels/home_level.h"
#include "content/levels/school_level.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/open_url.h"
#include "engine/platform/prefs.h"
#include "engine/platform/system_language.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/widgets.h"
#include "game/arena/arena_manager.h"
#include "game/arena/tutorial_quests.h"
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/hud/death_overlay.h"
#include "game/hud/hero_status_manager.h"
#include "game/hud/ui_item_compare_popup.h"
#include "game/interaction/closet_door.h"
#include "game/interaction/door.h"
#include "game/interaction/exit_door.h"
#include "game/interaction/interaction_manager.h"
#include "game/interaction/interaction_ui.h"
#include "game/interaction/ragdoll_manager.h"
#include "game/localization/loc.h"
#include "game/player/ik.h"
#include "game/presentation/environment_manager.h"
#include "game/school/end_screen.h"
#include "game/school/police_manager.h"
#include "game/school/school_schedule.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

using Kind = ScriptedInput::Kind;
using Step = game::TutorialQuests::TutorialStep;

constexpr int WIDTH = 720;  // a phone held upright
constexpr int HEIGHT = 1280;

// One drawn frame, RGBA8, rows bottom up.
struct Picture {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;

    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// The share of the pixels inside `r` that differ clearly between two pictures of one size.
float ChangedShare(const Picture& a, const Picture& b, const Rect& r) {
    const int x0 = std::max(0, static_cast<int>(r.min.x)), x1 = std::min(a.width, int(r.max.x));
    const int y0 = std::max(0, static_cast<int>(r.min.y)), y1 = std::min(a.height, int(r.max.y));
    int changed = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = a.At(x, y);
            const uint8_t* q = b.At(x, y);
            const int d = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            changed += d > 24 ? 1 : 0;
            ++all;
        }
    return all > 0 ? static_cast<float>(changed) / static_cast<float>(all) : 0.0f;
}

// How many distinct colours the pixels inside `r` have (text and shapes give many).
int ColoursIn(const Picture& p, const Rect& r) {
    std::vector<uint32_t> seen;
    for (int y = std::max(0, int(r.min.y)); y < std::min(p.height, int(r.max.y)); ++y)
        for (int x = std::max(0, int(r.min.x)); x < std::min(p.width, int(r.max.x)); ++x) {
            const uint8_t* c = p.At(x, y);
            const uint32_t v = c[0] | c[1] << 8 | c[2] << 16;
            if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
            if (seen.size() >= 64) return 64;
        }
    return static_cast<int>(seen.size());
}

struct MeanColour {
    double r = 0, g = 0, b = 0;
};

MeanColour Mean(const Picture& p) {
    MeanColour m;
    const size_t n = static_cast<size_t>(p.width) * p.height;
    for (size_t i = 0; i < n; ++i) {
        m.r += p.rgba[i * 4];
        m.g += p.rgba[i * 4 + 1];
        m.b += p.rgba[i * 4 + 2];
    }
    m.r /= static_cast<double>(n);
    m.g /= static_cast<double>(n);
    m.b /= static_cast<double>(n);
    return m;
}

Rect ScreenRectOf(const GameObject* obj) {
    Rect r;
    if (obj) GetScreenRect(*obj, r);
    return r;
}

class ScreenshotsTest : public GlSuite {
protected:
    void SetUp() override {
        if (!Unavailable().empty()) GTEST_SKIP() << Unavailable();
        ResetEngine(7);
        game::Loc::ResetForTests();
        Prefs::UseMemory();
        OverrideSystemLanguage("en");
        SetUrlHandler(RecordUrl);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        Physics::EnsureWorld();
        std::error_code ec;
        std::filesystem::create_directories(MOONFORGE_SCREENSHOT_DIR, ec);
        ASSERT_TRUE(std::filesystem::is_directory(MOONFORGE_SCREENSHOT_DIR)) << ec.message();
    }
    void TearDown() override {
        if (!Unavailable().empty()) return;
        ResetEngine();
        UIInput::Reset();
        OverrideSystemLanguage("");
        game::Loc::ResetForTests();
    }

    void Load(const char* scene) {
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        Frames(2);  // every component started, the UI laid out
    }
    void Frames(int n) { RunFrames(platform, n); }
    // Runs frames until `done` holds or `seconds` of game time pass; true when it held.
    template <typename Fn>
    bool RunUntil(float seconds, Fn&& done) {
        const float until = Time::Now() + seconds;
        while (Time::Now() < until) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }
    // A finger down on the widget's middle, then up a frame later: the tap a player makes.
    void Tap(const GameObject* widget) {
        Rect r;
        ASSERT_TRUE(widget && GetScreenRect(*widget, r));
        platform.Schedule({platform.framesRun(), Kind::FingerDown, 1, r.center()});
        Frames(1);
        platform.Schedule({platform.framesRun(), Kind::FingerUp, 1});
        Frames(1);
    }

    // Draws the frame that has just run (the loop has no Render system: frames stay cheap).
    Picture Draw() {
        gl::Renderer::RenderFrame();
        Picture p;
        EXPECT_TRUE(gl::Renderer::ReadPixels(p.rgba, p.width, p.height));
        EXPECT_EQ(p.width, WIDTH);
        EXPECT_EQ(p.height, HEIGHT);
        return p;
    }
    // Draws and writes <name>.png into the screenshot folder.
    Picture Shoot(const std::string& name) {
        Picture p = Draw();
        const std::string path = std::string(MOONFORGE_SCREENSHOT_DIR) + "/" + name + ".png";
        std::string why;
        EXPECT_TRUE(gl::Renderer::SaveScreenshot(path, why)) << why;
        return p;
    }

    HeadlessPlatform platform{WIDTH, HEIGHT};
};

std::string Label(GameObject* button, const char* child) {
    return button->transform().Find(child)->gameObject()->GetComponent<Text>()->text();
}

TEST_F(ScreenshotsTest, TheMainMenuInEnglishAndInRussian) {
    Load(content::HOME_SCENE);
    const content::HomeHud& hud = content::CurrentHomeHud();
    ASSERT_EQ(game::Loc::Current(), game::Lang::EN);
    const Picture en = Shoot("menu-en");
    const Rect label = ScreenRectOf(hud.continueButton);
    EXPECT_GT(ColoursIn(en, ScreenRectOf(hud.title)), 8);  // the title is drawn
    EXPECT_GT(ColoursIn(en, label), 8);                    // and the button's text

    Tap(hud.languageButton);
    ASSERT_EQ(game::Loc::Current(), game::Lang::RU);
    ASSERT_EQ(Label(hud.continueButton, "Label"), "Продолжить");
    const Picture ru = Shoot("menu-ru");
    // The words changed where the buttons are: Continue's label and the language's name.
    EXPECT_GT(ChangedShare(en, ru, label), 0.02f);
    EXPECT_GT(ChangedShare(en, ru, ScreenRectOf(hud.languageButton)), 0.02f);
    EXPECT_GT(ColoursIn(ru, label), 8);
}

TEST_F(ScreenshotsTest, TheArenaFromTheFirstWaveToTheBossFogAndDeath) {
    Load(content::GLOAM_SCENE);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    ASSERT_TRUE(hud.crowd && hud.arena && hud.tutorial && hud.equipment.forge);
    const content::EquipmentHud& eq = hud.equipment;
    ASSERT_TRUE(eq.popup && eq.hero && eq.hero->statsPanel);

    // The forge quest: five taps on the forge. The first item for an occupied slot opens the
    // compare popup; that frame is the popup's picture, then the new item is taken.
    bool popupShot = false;
    const auto craft = [&] {
        const Picture before = Draw();
        Tap(eq.forgeButton);
        if (!eq.popup->IsOpen()) return;
        if (!popupShot) {
            const Picture open = Shoot("compare-popup");
            EXPECT_GT(ChangedShare(before, open, ScreenRectOf(eq.popup->gameObject())), 0.3f);
            EXPECT_LT(Time::TimeScale(), 1.0f);  // the game runs slowed while it is open
            popupShot = true;
        }
        Tap(eq.replaceCard);
        EXPECT_FALSE(eq.popup->IsOpen());
    };
    for (int press = 0; press < 5; ++press) {
        craft();
        RunUntil(0.5f, [] { return false; });
    }
    ASSERT_EQ(hud.tutorial->CurrentStep(), Step::KillDummy);

    // Auto-hunt kills the training dummy, and the first wave comes through the gates and runs
    // at the player.
    Tap(hud.autoHuntButton);
    ASSERT_TRUE(hud.crowd->IsAutoHunting());
    const auto liveEnemies = [&] {
        int n = 0;
        for (int i = 2; i < game::MAX_ENTITIES; ++i)
            n += game::IsAlive(hud.crowd->GetPool()[i].state) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(RunUntil(60, [&] { return liveEnemies() > 0; }));
    ASSERT_EQ(hud.tutorial->CurrentStep(), Step::Completed);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const auto enemiesInView = [&] {
        int n = 0;
        for (int i = 2; i < game::MAX_ENTITIES; ++i) {
            const game::HotData& h = hud.crowd->GetPool()[i];
            if (!game::IsAlive(h.state)) continue;
            const Vec3 s = camera->WorldToScreenPoint(h.position + Vec3(0, 1, 0));
            n += s.z > 0 && s.x >= 0 && s.x < WIDTH && s.y >= 0 && s.y < HEIGHT ? 1 : 0;
        }
        return n;
    };
    // Auto-hunt takes the player to the nearest of them; the picture is taken when a good part
    // of the wave stands in front of the camera.
    EXPECT_TRUE(RunUntil(20, [&] { return enemiesInView() >= 10; })) << enemiesInView();
    ASSERT_GE(liveEnemies(), 20);
    Shoot("arena-first-wave");
    int crowdDrawn = 0;
    for (int i = 0; i < DrawList::count(); ++i) {
        const DrawCommand& d = DrawList::at(i);
        if (d.material && d.material->shader == "crowd") crowdDrawn += d.instanceCount;
    }
    EXPECT_GE(crowdDrawn, enemiesInView());

    // A forge use on the field brings the popup if the tutorial's crafts did not.
    for (int tries = 0; !popupShot && tries < 40; ++tries) {
        if (eq.forge->CurrentCharges() > 0) craft();
        RunUntil(0.5f, [] { return false; });
    }
    EXPECT_TRUE(popupShot) << "no craft met an occupied slot";

    // The hero panel, opened with its button.
    const Picture closed = Draw();
    Tap(eq.heroButton);
    ASSERT_TRUE(eq.hero->statsPanel->activeSelf());
    const Picture panel = Shoot("hero-panel");
    EXPECT_GT(ChangedShare(closed, panel, ScreenRectOf(eq.hero->statsPanel)), 0.3f);
    EXPECT_NE(eq.offenseText->text().find(game::Loc::Get("hs_total_dmg")), std::string::npos);
    Tap(eq.heroButton);
    ASSERT_FALSE(eq.hero->statsPanel->activeSelf());

    // At 5:00 the clock calls the boss: the same call, without waiting five minutes. The fog
    // turns red over 1.5 s.
    game::EnvironmentManager* environment = game::EnvironmentManager::Instance();
    ASSERT_NE(environment, nullptr);
    hud.arena->SpawnBoss();
    ASSERT_TRUE(hud.arena->isBossSpawned());
    ASSERT_TRUE(RunUntil(3, [&] { return !environment->IsTransitioning(); }));
    EXPECT_EQ(RenderSettings::fogMode, FogMode::ExponentialSquared);
    EXPECT_EQ(RenderSettings::fogColor.r, 1.0f);
    const MeanColour m = Mean(Shoot("boss-fog"));
    EXPECT_GT(m.r, 1.5 * m.g) << m.r << " " << m.g << " " << m.b;
    EXPECT_GT(m.r, 1.5 * m.b) << m.r << " " << m.g << " " << m.b;

    // The killing blow as the enemies deal it, once the hunt is off and the last swing is over
    // (leaving an attack puts the player back to idle): the death overlay comes up the next
    // frame with the run's figures and its two ways on.
    ASSERT_TRUE(hud.deathOverlay && hud.deathPanel && hud.retryButton && hud.homeButton);
    Tap(hud.autoHuntButton);
    ASSERT_FALSE(hud.crowd->IsAutoHunting());
    RunUntil(1.5f, [] { return false; });
    const Picture alive = Draw();
    hud.crowd->GetDataPool()[0].health = 0;
    hud.crowd->SetState(0, game::EntityState::Dead);
    Frames(1);
    ASSERT_TRUE(hud.deathPanel->activeSelf());
    EXPECT_GE(hud.deathOverlay->kills(), 2);  // the dummy and some of the wave
    EXPECT_GE(hud.deathOverlay->playerLevel(), 2);
    const Picture dead = Shoot("death-overlay");
    EXPECT_GT(ChangedShare(alive, dead, ScreenRectOf(hud.deathPanel)), 0.3f);
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

class SchoolScreenshotsTest : public ScreenshotsTest {
protected:
    Vec3 PlayerAt() const { return content::CurrentSchoolLevel().crowd->GetPool()[0].position; }
    // Holds `key` (camera-relative movement, as a player's keyboard) until `done` holds.
    template <typename Fn>
    bool Walk(Key key, Fn&& done) {
        platform.Schedule({platform.framesRun(), Kind::KeyDown, 0, {}, key});
        const bool ok = RunUntil(20, done);
        platform.Schedule({platform.framesRun(), Kind::KeyUp, 0, {}, key});
        Frames(20);  // she stops; the prompt's selection catches up
        return ok;
    }
};

TEST_F(SchoolScreenshotsTest, TheSchoolDayFromTheOpeningToTheVerdict) {
    Load(content::SCHOOL_SCENE);
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_TRUE(level.crowd && level.schedule && level.police && level.endScreen &&
                level.interaction);
    const GameObject* hud = FindObjectByName("HUD");
    ASSERT_NE(hud, nullptr);

    // The opening: the students walk the corridor ahead of the player, the period on top.
    RunUntil(6, [] { return false; });
    const Picture opening = Shoot("school-opening");
    const Rect period = ScreenRectOf(hud->transform().Find("Period")->gameObject());
    EXPECT_GT(ColoursIn(opening, period), 8);
    const MeanColour day = Mean(opening);
    EXPECT_GT(day.r + day.g + day.b, 3 * 110.0);  // a light, day-time scene

    // Up the hall into the corridor and over to classroom C's door: the prompt shows over it.
    ASSERT_TRUE(Walk(Key::W, [&] { return PlayerAt().z > -1.6f; })) << PlayerAt().z;
    ASSERT_TRUE(Walk(Key::D, [&] { return PlayerAt().x > 4.4f; })) << PlayerAt().x;
    game::Door* door = level.doors[2];
    ASSERT_EQ(level.interaction->current(), door);
    const GameObject* prompt = hud->transform().Find("Prompt")->gameObject();
    const Picture atDoor = Shoot("school-door-prompt");
    ASSERT_TRUE(prompt->activeSelf())
        << PlayerAt().x << " " << PlayerAt().z << " target " << level.interaction->cache().size();
    EXPECT_GT(ColoursIn(atDoor, ScreenRectOf(prompt)), 8);
    // The door's button shuts the door and opens it again.
    Tap(prompt);
    EXPECT_TRUE(door->isClosed);
    RunUntil(3, [&] { return !door->isMoving; });
    Frames(15);
    Tap(prompt);
    EXPECT_FALSE(door->isClosed);
    RunUntil(3, [&] { return !door->isMoving; });

    // Into the classroom, then the lesson: the students at their desks.
    ASSERT_TRUE(Walk(Key::W, [&] { return PlayerAt().z > 1.2f; })) << PlayerAt().z;
    ASSERT_TRUE(RunUntil(200, [&] {
        return level.schedule->CurrentPeriod() == game::SchoolPeriod::ClassTime &&
               level.crowd->CountSchoolDay().atDesks >= 26;
    })) << level.crowd->CountSchoolDay().atDesks;
    Shoot("school-lesson");

    // A student panics (as a witness will): the police are called and their panel shows.
    level.crowd->GetColdPool()[level.crowd->rivalId == 1 ? 2 : 1].panicDesire = 200;
    RunUntil(2, [&] { return level.police->isTriggered(); });
    ASSERT_TRUE(level.police->isTriggered());
    Frames(30);
    const Picture police = Shoot("school-police");
    const GameObject* panel = hud->transform().Find("PolicePanel")->gameObject();
    ASSERT_TRUE(panel->activeSelf());
    EXPECT_GT(ColoursIn(police, ScreenRectOf(panel)), 8);

    // The day ends (the exit's button, as the exit door's prompt uses it): the verdict.
    level.exitDoor->Interact();
    Frames(2);
    ASSERT_TRUE(level.endScreen->IsShown());
    const Picture end = Shoot("school-end");
    const GameObject* card = hud->transform().Find("EndPanel")->gameObject();
    EXPECT_GT(ColoursIn(end, ScreenRectOf(card)), 8);
    EXPECT_GT(ChangedShare(police, end, ScreenRectOf(card)), 0.3f);
}

// A square of `half` pixels each way round the screen point of `world`.
Rect AroundOnScreen(Vec3 world, float half) {
    const Camera* cam = Camera::main();
    const Vec3 p = cam ? cam->WorldToScreenPoint(world) : Vec3(0.0f);
    Rect r;
    r.min = Vec2(p.x - half, p.y - half);
    r.max = Vec2(p.x + half, p.y + half);
    return r;
}

TEST_F(SchoolScreenshotsTest, TheAutopilotsPerfectCrimeFromTheStabToTheVictory) {
    Random::InitState(6);  // a day the autopilot wins within the first minute
    Load(content::SCHOOL_SCENE);
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_TRUE(level.crowd && level.crime.bodies && level.crime.hand && level.crime.closets[0] &&
                level.endScreen);
    app::SchoolAutopilot pilot;
    using Phase = app::SchoolAutopilot::Phase;
    // Plays until the pilot reaches `phase` (or the day ends); true when it did.
    auto PlayUntil = [&](Phase phase, float seconds) {
        const float until = Time::Now() + seconds;
        while (Time::Now() < until && !pilot.dayOver()) {
            pilot.Decide(level);
            Frames(1);
            pilot.Observe(level);
            if (pilot.phase() == phase) return true;
        }
        return pilot.phase() == phase;
    };

    // The stab: she lies on the floor, tinted, in front of the player.
    ASSERT_TRUE(PlayUntil(Phase::Grab, 240)) << "no kill by " << Time::Now();
    Frames(80);  // she falls
    ASSERT_EQ(level.crime.bodies->listCount(), 1);
    const Vec3 body = level.crime.bodies->listEntry(0).position;
    const Picture stabbed = Shoot("school-body");
    EXPECT_GT(ColoursIn(stabbed, AroundOnScreen(body, 60)), 8);

    // Dragged away by a limb, the drag button reading "Release".
    ASSERT_TRUE(PlayUntil(Phase::ToCloset, 10));
    for (int f = 0; f < 40; ++f) {
        pilot.Decide(level);
        Frames(1);
        pilot.Observe(level);
    }
    ASSERT_NE(level.crime.hand->grabbedRagdoll, nullptr);
    const Picture dragging = Shoot("school-dragging");
    EXPECT_EQ(level.hud.dragLabel->text(), "Release");
    EXPECT_GT(ColoursIn(dragging, AroundOnScreen(level.crime.bodies->listEntry(0).position, 60)),
              8);

    // The closet shuts on her, tinted for the corpse inside.
    ASSERT_TRUE(PlayUntil(Phase::ToAcid, 60));
    EXPECT_TRUE(level.crime.closets[0]->isContainingCorpse);
    Frames(30);
    Shoot("school-closet");
    EXPECT_EQ(level.hud.dragLabel->text(), "Grab");

    // At the acid: the knife goes in.
    ASSERT_TRUE(PlayUntil(Phase::ToExit, 60));
    EXPECT_TRUE(level.crime.hand->isKnifeDestroyed);
    Shoot("school-acid");

    // Out by the exit: "Victory" and the three grades.
    ASSERT_TRUE(PlayUntil(Phase::Done, 60));
    Frames(2);
    ASSERT_TRUE(level.endScreen->IsShown());
    EXPECT_EQ(level.endScreen->titleText->text(), "Victory");
    EXPECT_FALSE(level.endScreen->timeGradeText->text().empty());
    const Picture end = Shoot("school-victory");
    const GameObject* card = FindObjectByName("HUD")->transform().Find("EndPanel")->gameObject();
    EXPECT_GT(ColoursIn(end, ScreenRectOf(card)), 8);
}

}  // namespace
}  // namespace eng::test
