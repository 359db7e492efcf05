// The game's screenshot set, drawn through the GL backend and written into the build folder
// (MOONFORGE_SCREENSHOT_DIR): the main menu in English and in Russian, the arena with the first
// wave, the player's silhouette through the crowd, the compare popup, the hero panel, the boss
// fight's red fog (the player and the boss readable in it) and the death overlay; the school at
// opening, the prompt over a door, a lesson, the police panel and the end screen; the school's
// autopilot at work: a body on the floor after the stab, the player dragging it, the closet
// taking it, the acid and the end screen's "Victory" with its grades. The
// real scenes are driven as a player drives them: taps on the HUD's widgets as scripted fingers
// at the widgets' screen rects, the arena's own tutorial, the boss called as the clock calls it
// at 5:00, and the killing blow as the enemies deal it. Then the main menu's heroine in her
// corner of the arena, and the characters up close: the protagonist from the front, her face,
// from the back and in the arena with her sword ready, the arena's enemy as the crowd draws it
// and the boss's body. Each picture is checked for what it is meant to show.
//
//   build/dev/tests/mf_render_tests --gtest_filter='ScreenshotsTest.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/school_autopilot.h"         // Required for: SchoolAutopilot, Phase
#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/gloam_level.h"   // Required for: CurrentArenaHud
#include "content/levels/home_level.h"    // Required for: HomeHud, CurrentHomeHud
#include "content/levels/school_level.h"  // Required for: SchoolLevel, CurrentSchoolLevel
#include "engine/core/random.h"           // Required for: Random
#include "engine/core/rotation.h"         // Required for: LookRotation
#include "engine/core/time.h"             // Required for: Time
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: ScriptedInput
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/platform/system_language.h"             // Required for: OverrideSystemLanguage
#include "engine/render/camera.h"                        // Required for: Camera
#include "engine/render/draw_list.h"                     // Required for: DrawCommand, DrawList
#include "engine/render/gl/gl_renderer.h"                // Required for: Renderer
#include "engine/render/mesh.h"
#include "engine/render/render_settings.h"  // Required for: RenderSettings, SilhouetteLook
#include "engine/scene/game_object.h"       // Required for: GameObject
#include "engine/scene/world.h"             // Required for: FindObjectOfType, FindObjectsOfType
#include "engine/ui/canvas.h"               // Required for: GetScreenRect
#include "engine/ui/ui_input.h"             // Required for: UIInput
#include "engine/ui/widgets.h"              // Required for: Text
#include "game/arena/arena_manager.h"       // Required for: ArenaManager
#include "game/arena/arena_records.h"       // Required for: ArenaRecordsStore
#include "game/arena/arena_run.h"           // Required for: ArenaRun
#include "game/arena/tutorial_quests.h"     // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"     // Required for: AnvilManager
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager
#include "game/hud/death_overlay.h"
#include "game/hud/hero_status_manager.h"
#include "game/hud/settings.h"  // Required for: Settings
#include "game/hud/ui_item_compare_popup.h"
#include "game/interaction/closet_door.h"
#include "game/interaction/door.h"  // Required for: Door
#include "game/interaction/exit_door.h"
#include "game/interaction/interaction_manager.h"
#include "game/interaction/interaction_ui.h"
#include "game/interaction/ragdoll_manager.h"
#include "game/localization/loc.h"          // Required for: Loc, Lang
#include "game/player/camera_controller.h"  // Required for: CameraController
#include "game/player/ik.h"
#include "game/presentation/actor_customization.h"  // Required for: ActorAppearanceData
#include "game/presentation/environment_manager.h"  // Required for: EnvironmentManager
#include "game/presentation/simple_verlet_chain.h"  // Required for: SimpleVerletChain
#include "game/school/end_screen.h"
#include "game/school/police_manager.h"
#include "game/school/school_schedule.h"  // Required for: SchoolPeriod
#include "render_fixture.h"               // Required for: GlSuite, WIDTH, HEIGHT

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

// The share of the pixels in a box of `half` pixels around screen point `s` whose colour
// stands clearly apart from `fog` (how much of a figure the fog leaves readable).
float ReadableShare(const Picture& p, Vec3 s, int half, const uint8_t fog[3]) {
    int apart = 0, all = 0;
    for (int y = int(s.y) - half; y <= int(s.y) + half; ++y)
        for (int x = int(s.x) - half; x <= int(s.x) + half; ++x) {
            if (x < 0 || y < 0 || x >= p.width || y >= p.height) continue;
            const uint8_t* c = p.At(x, y);
            const int d =
                std::abs(c[0] - fog[0]) + std::abs(c[1] - fog[1]) + std::abs(c[2] - fog[2]);
            apart += d > 150 ? 1 : 0;
            ++all;
        }
    return all > 0 ? static_cast<float>(apart) / static_cast<float>(all) : 0.0f;
}

// The root mean square difference of two same-sized pictures' colour channels, as a share of
// full scale (0..1).
float RmsDifference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d = a.At(x, y)[c] - b.At(x, y)[c];
                sum += d * d;
            }
    return static_cast<float>(std::sqrt(sum / (3.0 * a.width * a.height)) / 255.0);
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
        game::ArenaRun::ResetForTests();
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

    // The frame that has just run with the level's fog per pixel and per vertex (as a
    // software rasteriser draws it): the same picture within half a percent.
    void ExpectLevelFogPerVertexAsPerPixel(const char* where) {
        const bool perVertex = QualitySettings::levelVertexFog;
        QualitySettings::levelVertexFog = false;
        const Picture perPixelFog = Draw();
        QualitySettings::levelVertexFog = true;
        const Picture perVertexFog = Draw();
        QualitySettings::levelVertexFog = perVertex;
        EXPECT_LT(RmsDifference(perPixelFog, perVertexFog), 0.005f) << where;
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
    game::ArenaRun::EnterFromMenu(false);  // a run from the menu: its death card shows records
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

    // The training dummy behind the camera (turned half round if it stands in view): an arrow
    // at the screen's edge points back to it.
    {
        game::CameraController* rig = FindObjectOfType<game::CameraController>();
        ASSERT_NE(rig, nullptr);
        const bool turned = !hud.dummyArrow->activeSelf();
        if (turned) {
            rig->Turn(Vec2(180.0f / rig->sensitivity, 0));
            Frames(3);
        }
        EXPECT_TRUE(hud.dummyArrow->activeSelf());
        const Picture away = Shoot("tutorial-dummy-arrow");
        EXPECT_GT(ColoursIn(away, ScreenRectOf(hud.dummyArrow)), 8);
        if (turned) {
            rig->Turn(Vec2(180.0f / rig->sensitivity, 0));
            Frames(3);
        }
    }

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
    const Picture wave = Shoot("arena-first-wave");
    // The level drawn before the crowd (as on software GPUs) or after it: the same picture, but
    // for a few pixels where two surfaces meet at one depth.
    const bool levelFirst = gl::Renderer::levelFirst();
    gl::Renderer::SetLevelFirst(!levelFirst);
    const Picture otherOrder = Draw();
    gl::Renderer::SetLevelFirst(levelFirst);
    EXPECT_LT(ChangedShare(wave, otherOrder, Rect{Vec2(0), Vec2(WIDTH, HEIGHT)}), 0.001f);
    ExpectLevelFogPerVertexAsPerPixel("the first wave");
    int crowdDrawn = 0;
    for (int i = 0; i < DrawList::count(); ++i) {
        const DrawCommand& d = DrawList::at(i);
        if (d.material && d.material->shader == "crowd") crowdDrawn += d.instanceCount;
    }
    EXPECT_GE(crowdDrawn, enemiesInView());

    // The player lost behind the crowd: the view from behind the enemy nearest to her, close
    // enough that it covers her. Her silhouette shows through it.
    {
        const Vec3 player = hud.crowd->GetPool()[0].position;
        int nearest = -1;
        float best = 1e9f;
        for (int i = 2; i < game::MAX_ENTITIES; ++i) {
            const game::HotData& h = hud.crowd->GetPool()[i];
            const float d = glm::length(h.position - player);
            if (game::IsAlive(h.state) && d > 0.8f && d < best) best = d, nearest = i;
        }
        ASSERT_GE(nearest, 0);
        Transform& view = Camera::main()->transform();
        const Vec3 keepPos = view.position();
        const Quat keepRot = view.rotation();
        const Vec3 enemy = hud.crowd->GetPool()[nearest].position;
        Vec3 away = enemy - player;
        away.y = 0;
        away = glm::normalize(away);
        view.SetPosition(enemy + away * 4.0f + Vec3(0, 1.8f, 0));
        view.SetRotation(LookRotation(player + Vec3(0, 1.0f, 0) - view.position()));
        const Picture behind = Shoot("silhouette-through-crowd");
        const Color& c = SilhouetteLook::color;
        const uint8_t shape[3] = {uint8_t(c.r * 255), uint8_t(c.g * 255), uint8_t(c.b * 255)};
        // Her chest, or just below or above it where a floating damage number covers it (where
        // they float depends on the fight's course).
        float share = 1.0f;
        for (float height : {1.0f, 0.8f, 1.2f}) {
            const Vec3 at = Camera::main()->WorldToScreenPoint(player + Vec3(0, height, 0));
            share = std::min(share, ReadableShare(behind, at, 6, shape));
        }
        EXPECT_LT(share, 0.9f) << "part of her chest shows in the silhouette colour";
        view.SetPosition(keepPos);
        view.SetRotation(keepRot);
    }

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
    // The fight at its big moment: the boss comes up to the player. The fog keeps the arena
    // beyond red, but both of them stand out of it.
    const auto bossInSight = [&] {
        const Vec3 at = hud.crowd->GetPool()[1].position;
        const Vec3 s = camera->WorldToScreenPoint(at + Vec3(0, 1, 0));
        const bool seen =
            s.z > 0 && s.x > 40 && s.x < WIDTH - 40 && s.y > 300 && s.y < HEIGHT - 300;
        return seen && glm::length(at - hud.crowd->GetPool()[0].position) < 5.0f;
    };
    EXPECT_TRUE(RunUntil(30, bossInSight));
    const Picture fight = Shoot("boss-fog");
    ExpectLevelFogPerVertexAsPerPixel("the boss fight's fog");
    const MeanColour m = Mean(fight);
    EXPECT_GT(m.r, 1.5 * m.g) << m.r << " " << m.g << " " << m.b;
    EXPECT_GT(m.r, 1.5 * m.b) << m.r << " " << m.g << " " << m.b;
    const uint8_t red[3] = {255, 0, 0};
    const Vec3 her = camera->WorldToScreenPoint(hud.crowd->GetPool()[0].position + Vec3(0, 1, 0));
    const Vec3 boss = camera->WorldToScreenPoint(hud.crowd->GetPool()[1].position + Vec3(0, 1, 0));
    EXPECT_GT(ReadableShare(fight, her, 8, red), 0.6f) << "the player stands out of the fog";
    EXPECT_GT(ReadableShare(fight, boss, 8, red), 0.6f)
        << "and so does the boss at " << boss.x << ", " << boss.y;

    // While it stands its name and health bar sit at the top, in either language.
    ASSERT_TRUE(hud.bossPlate && hud.bossPlate->activeSelf());
    const Rect plate = ScreenRectOf(hud.bossPlate);
    EXPECT_GT(ColoursIn(Shoot("boss-bar-en"), plate), 8);
    game::Loc::SetLanguage(game::Lang::RU);
    Frames(1);
    EXPECT_GT(ColoursIn(Shoot("boss-bar-ru"), plate), 8);
    game::Loc::SetLanguage(game::Lang::EN);

    // A burst of fifty hits on the enemies around the boss in a quarter of a second: numbers
    // that would cover one another climb above them, and a total per enemy grows in place.
    game::DamageNumbersManager* numbers = FindObjectOfType<game::DamageNumbersManager>();
    ASSERT_NE(numbers, nullptr);
    const Vec3 crowdAt = hud.crowd->GetPool()[0].position + Vec3(0, 1.6f, 0);
    for (int hit = 0; hit < 50; ++hit) {
        numbers->SpawnNumber(2 + hit % 8, crowdAt, 180 + 61 * hit, hit % 5 == 0 ? 1 : 0);
        if (hit % 4 == 3) Frames(1);
    }
    Shoot("damage-burst");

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
    EXPECT_TRUE(hud.deathOverlay->recordsBeaten().Any());  // the first run sets every record
    EXPECT_NE(hud.deathOverlay->recordsText->text().find("New record!"), std::string::npos);
    EXPECT_GT(ChangedShare(alive, dead, ScreenRectOf(hud.deathPanel)), 0.3f);
}

// The arena's felt faults, fixed, in pictures: the sword button in Russian and the experience
// bar empty at the start, a three-digit forge count on one line, the hair on the head while
// running at twice the speed, the red edges of low health, and the overlay after death with
// the clock stopped and the crowd standing down.
TEST_F(ScreenshotsTest, TheArenasLabelsBadgeHairAndDeathAsAPlayerSeesThem) {
    OverrideSystemLanguage("ru");
    game::ArenaRun::EnterFromMenu(false);
    game::ArenaRecordsStore::Submit({300, 500, 30});  // records this short run does not beat
    Load(content::GLOAM_SCENE);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    ASSERT_EQ(game::Loc::Current(), game::Lang::RU);
    const Text* label =
        hud.interactionButton->transform().Find("Label")->gameObject()->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "АТАКА");
    EXPECT_EQ(hud.expBar->fillAmount, 0.0f);
    const Picture start = Shoot("arena-start-ru");
    EXPECT_GT(ColoursIn(start, ScreenRectOf(hud.interactionButton)), 8);

    // Past 99 charges the badge reads "99+" inside its pill.
    game::AnvilManager* forge = hud.equipment.forge;
    forge->AppendCharges(120);
    Frames(1);
    EXPECT_EQ(hud.equipment.chargeCounter->text(), "99+");
    Shoot("forge-badge-99-plus");
    game::Loc::SetLanguage(game::Lang::EN);

    // Against the north wall with the camera turned to look away from it (it would stand in the
    // wall): it pulls in on her side, and the frame shows her, not the inside of the wall.
    game::CameraController* rig = FindObjectOfType<game::CameraController>();
    ASSERT_NE(rig, nullptr);
    for (int f = 0; f < 120; ++f) {
        hud.crowd->_cc->Move(Vec3(0, -0.05f, 0.1f));
        Frames(1);
    }
    rig->Turn(Vec2(180.0f / rig->sensitivity, 0));
    Frames(20);
    const Vec3 cam = rig->transform().position();
    EXPECT_LT(cam.z, -28.0f) << "the camera stays inside the arena";
    const Picture wall = Shoot("camera-at-north-wall");
    const Vec3 onScreen =
        Camera::main()->WorldToScreenPoint(hud.crowd->GetPool()[0].position + Vec3(0, 1.2f, 0));
    EXPECT_GT(onScreen.z, 0.0f);
    EXPECT_GT(ColoursIn(wall, Rect{Vec2(onScreen.x - 60, onScreen.y - 60),
                                   Vec2(onScreen.x + 60, onScreen.y + 60)}),
              8)
        << "she is drawn, not a flat colour";
    rig->Turn(Vec2(180.0f / rig->sensitivity, 0));

    // Twice the game speed, the player running circles: every strand stays on her head.
    Time::SetTimeScale(2.0f);
    std::vector<game::SimpleVerletChain*> chains;
    FindObjectsOfType(chains);
    ASSERT_FALSE(chains.empty());
    float worst = 0;
    // W held, with A and D in turn: she runs in curves as a keyboard player steers.
    platform.Schedule({platform.framesRun(), Kind::KeyDown, 0, Vec2(0), Key::W});
    for (int f = 0; f < 150; ++f) {
        if (f % 40 == 0) {
            const bool left = (f / 40) % 2 == 0;
            platform.Schedule(
                {platform.framesRun(), Kind::KeyUp, 0, Vec2(0), left ? Key::D : Key::A});
            platform.Schedule(
                {platform.framesRun(), Kind::KeyDown, 0, Vec2(0), left ? Key::A : Key::D});
        }
        Frames(1);
        for (const game::SimpleVerletChain* c : chains) {
            if (!c->rootBone || !c->isActiveAndEnabled()) continue;
            float along = 0;
            for (const Transform* t = c->rootBone; t->childCount() > 0;) {
                const Transform* next = t->GetChild(0);
                along += glm::length(next->localPosition() * t->lossyScale());
                worst = std::max(worst, glm::distance(next->position(), c->rootBone->position()) -
                                            along - 0.02f);
                t = next;
            }
        }
    }
    const Vec3 ran = hud.crowd->GetPool()[0].position;
    EXPECT_LE(worst, 0.0f) << "a strand came off the head";
    Shoot("hair-at-2x-speed");
    for (Key k : {Key::W, Key::A, Key::D})
        platform.Schedule({platform.framesRun(), Kind::KeyUp, 0, Vec2(0), k});
    Frames(1);
    Time::SetTimeScale(1.0f);
    EXPECT_GT(glm::length(ran - Vec3(-19.6f, 0, -40.0f)), 3.0f) << "she ran";

    // Low health: red edges.
    game::EntityData& hero = hud.crowd->GetDataPool()[0];
    hero.health = 0.12f * hero.healthMax;
    Frames(2);
    const Picture low = Shoot("low-health");
    const MeanColour edge = Mean(low);
    EXPECT_GT(edge.r, edge.b);

    // Death: the overlay, then three seconds on: the clock has not moved and no enemy strikes.
    hero.health = 0;
    hud.crowd->SetState(0, game::EntityState::Dead);
    Frames(1);
    ASSERT_TRUE(hud.deathPanel->activeSelf());
    const std::string clock = hud.timerText->text();
    const float bodyHealth = hero.health;
    RunUntil(3, [] { return false; });
    EXPECT_EQ(hud.timerText->text(), clock);
    EXPECT_EQ(hero.health, bodyHealth);
    EXPECT_EQ(hud.deathOverlay->minuteReached(), hud.arena->GetCurrentMinute());
    Shoot("death-overlay-after-3s");
    EXPECT_FALSE(hud.deathOverlay->recordsBeaten().Any());
    EXPECT_EQ(hud.deathOverlay->recordsText->text(),
              "Best: 05:00 \u00b7 500 kills \u00b7 level 30");
}

// The share of the pixels inside `r` whose colour differs clearly from `c`.
float ShareUnlike(const Picture& p, const Rect& r, const Color& c) {
    const int x0 = std::max(0, static_cast<int>(r.min.x)), x1 = std::min(p.width, int(r.max.x));
    const int y0 = std::max(0, static_cast<int>(r.min.y)), y1 = std::min(p.height, int(r.max.y));
    int unlike = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* q = p.At(x, y);
            const int d = std::abs(q[0] - int(c.r * 255)) + std::abs(q[1] - int(c.g * 255)) +
                          std::abs(q[2] - int(c.b * 255));
            unlike += d > 40 ? 1 : 0;
            ++all;
        }
    return all > 0 ? static_cast<float>(unlike) / static_cast<float>(all) : 0.0f;
}

// A square of `half` pixels around where `world` shows on screen (rows bottom up, as the
// pictures have them), and whether it is in front of the camera and on the screen.
bool ScreenSquare(const Camera& camera, Vec3 world, float half, Rect& out) {
    const Vec3 s = camera.WorldToScreenPoint(world);
    out.min = Vec2(s.x - half, s.y - half);
    out.max = Vec2(s.x + half, s.y + half);
    return s.z > 0 && s.x >= 0 && s.x < WIDTH && s.y >= 0 && s.y < HEIGHT;
}

Transform* FindUnder(Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (Transform* c : root.children())
        if (Transform* t = FindUnder(*c, name)) return t;
    return nullptr;
}

TEST_F(ScreenshotsTest, TheMainMenuWithAKeptRunAndRecordsInBothLanguages) {
    game::ArenaRecordsStore::Submit({754, 1203, 41});
    Prefs::SetString(game::ArenaRun::PREFS_KEY, "{}");  // a run kept: New Run asks first
    Load(content::HOME_SCENE);
    const content::HomeHud& hud = content::CurrentHomeHud();
    ASSERT_TRUE(hud.records && hud.records->activeSelf());
    const Rect records = ScreenRectOf(hud.records);
    const Picture en = Shoot("menu-records-en");
    EXPECT_GT(ColoursIn(en, records), 8);
    EXPECT_GT(ColoursIn(en, ScreenRectOf(hud.newRunButton)), 8);
    // Records and buttons keep apart.
    for (const GameObject* b : {hud.continueButton, hud.newRunButton, hud.title}) {
        const Rect r = ScreenRectOf(b);
        EXPECT_TRUE(r.max.y <= records.min.y || r.min.y >= records.max.y) << b->name;
    }
    Tap(hud.languageButton);
    ASSERT_EQ(game::Loc::Current(), game::Lang::RU);
    const Picture ru = Shoot("menu-records-ru");
    EXPECT_GT(ChangedShare(en, ru, records), 0.02f);
}

TEST_F(ScreenshotsTest, TheMainMenuShowsTheHeroineInALitCornerOfTheArena) {
    Load(content::HOME_SCENE);
    Frames(30);  // her idle under way, the hair settled
    const content::HomeHud& hud = content::CurrentHomeHud();
    ASSERT_NE(hud.backdrop.heroine, nullptr);
    const Camera* camera = Camera::main();
    ASSERT_EQ(camera, hud.backdrop.camera);
    Transform* head = FindUnder(hud.backdrop.heroine->transform(), "rig:Head");
    Transform* hips = FindUnder(hud.backdrop.heroine->transform(), "rig:Hips");
    ASSERT_TRUE(head && hips);
    const Picture menu = Shoot("menu-heroine");
    // Her head shows below the title and above the buttons; her body is drawn there, not the
    // flat background.
    Rect face, body;
    ASSERT_TRUE(ScreenSquare(*camera, head->position() + Vec3(0, 0.1f, 0), 40, face));
    ASSERT_TRUE(ScreenSquare(*camera, hips->position() + Vec3(0, 0.15f, 0), 40, body));
    // Screen rects and the pictures' rows both run bottom up.
    const float headY = face.center().y;
    EXPECT_LT(headY, ScreenRectOf(hud.title).min.y) << "her head is below the title";
    EXPECT_GT(headY, ScreenRectOf(hud.continueButton).max.y) << "and above the buttons";
    EXPECT_GT(ShareUnlike(menu, face, content::MENU_BACKGROUND), 0.9f);
    EXPECT_GT(ShareUnlike(menu, body, content::MENU_BACKGROUND), 0.9f);
    EXPECT_GT(ColoursIn(menu, face), 20);
    // The corner behind her is lit: the upper middle of the screen is no longer the flat
    // background either.
    EXPECT_GT(ShareUnlike(menu, Rect{Vec2(0, HEIGHT * 0.45f), Vec2(WIDTH, HEIGHT * 0.6f)},
                          content::MENU_BACKGROUND),
              0.8f);
}

TEST_F(ScreenshotsTest, TheCharactersUpClose) {
    // The protagonist from the front and the back, as the menu shows her.
    Load(content::HOME_SCENE);
    Frames(30);
    const content::HomeHud& hud = content::CurrentHomeHud();
    ASSERT_NE(hud.backdrop.heroine, nullptr);
    Transform* emblem = FindUnder(*hud.title->transform().parent(), "Emblem");
    ASSERT_NE(emblem, nullptr);
    for (GameObject* w : {hud.title, hud.continueButton, hud.languageButton, emblem->gameObject()})
        w->SetActive(false);  // the menu's widgets out of the way
    Frames(1);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Transform& her = hud.backdrop.heroine->transform();
    Transform* head = FindUnder(her, "rig:Head");
    ASSERT_NE(head, nullptr);
    const Vec3 forward = her.rotation() * Vec3(0, 0, 1);
    const auto closeUp = [&](const char* name, Vec3 from, Vec3 at) {
        camera->transform().SetPositionAndRotation(from, LookRotation(at - from));
        const Picture p = Shoot(name);
        Rect r;
        EXPECT_TRUE(ScreenSquare(*camera, at, 150, r)) << name;
        EXPECT_GT(ShareUnlike(p, r, content::MENU_BACKGROUND), 0.5f) << name;
        EXPECT_GT(ColoursIn(p, r), 24) << name;
        return p;
    };
    const Vec3 chest = her.position() + Vec3(0, 1.2f, 0);
    closeUp("protagonist-front", chest + forward * 1.6f + Vec3(0, 0.1f, 0), chest);
    closeUp("protagonist-face", head->position() + forward * 0.8f + Vec3(0, 0.1f, 0),
            head->position() + Vec3(0, 0.1f, 0));
    closeUp("protagonist-back", chest - forward * 1.6f + Vec3(0, 0.25f, 0), chest);

    // The arena's enemy as the crowd draws it, and the boss's body, by daylight.
    Load(content::GLOAM_SCENE);
    const content::ArenaHud& arena = content::CurrentArenaHud();
    ASSERT_TRUE(arena.crowd);
    const Vec3 enemyAt = Vec3(-19.6f, 0.05f, -44.0f);
    arena.crowd->SpawnEntity(5, 1, 1, enemyAt, game::EntityState::Idle);
    Frames(20);
    game::HotData& enemy = arena.crowd->GetPool()[5];
    ASSERT_TRUE(game::IsAlive(enemy.state));
    camera = Camera::main();
    const float heading = enemy.rotY * PI / 180.0f;
    const Vec3 facing(std::sin(heading), 0, std::cos(heading));
    const Vec3 enemyChest = enemy.position + Vec3(0, 1.0f, 0);
    // The controller places the camera every frame: the close-up is set after the frame ran.
    const auto shootAt = [&](const char* name, Vec3 from, Vec3 at) {
        camera->transform().SetPositionAndRotation(from, LookRotation(at - from));
        const Picture p = Shoot(name);
        Rect r;
        EXPECT_TRUE(ScreenSquare(*camera, at, 60, r)) << name;
        // Flat-shaded faces under one shadow tap give few colours; a flat backdrop gives one.
        EXPECT_GT(ColoursIn(p, r), 8) << name;
    };
    shootAt("enemy-close", enemyChest + facing * 2.2f + Vec3(0.6f, 0.3f, 0), enemyChest);

    // The protagonist as she stands in the arena, the sword held ready, from behind her
    // right shoulder.
    const game::HotData& player = arena.crowd->GetPool()[0];
    const float playerHeading = player.rotY * PI / 180.0f;
    const Vec3 ahead(std::sin(playerHeading), 0, std::cos(playerHeading));
    const Vec3 right(ahead.z, 0, -ahead.x);
    const Vec3 playerChest = player.position + Vec3(0, 1.1f, 0);
    shootAt("protagonist-arena", playerChest - ahead * 1.9f + right * 0.9f + Vec3(0, 0.4f, 0),
            playerChest + ahead * 0.3f);

    // The boss's body where the arena calls it, wearing the boss's look (slot 1 holds no
    // training dummy).
    ASSERT_TRUE(arena.arena && arena.arena->boss1);
    ASSERT_NE(arena.crowd->GetPool()[1].state, game::EntityState::Dummy);
    arena.arena->boss1->SetActive(true);
    arena.arena->boss1->transform().SetPosition(game::ArenaManager::BOSS_SPAWN);
    Frames(5);
    const Vec3 bossChest = game::ArenaManager::BOSS_SPAWN + Vec3(0, 1.9f, 0);
    shootAt("boss-close", bossChest + Vec3(1.2f, 0.2f, 4.2f), bossChest);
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

    // The day opens on its card naming the rival and the four steps; a tap sends it away and
    // the objective line under the period names the first step.
    GameObject* goalCard = hud->transform().Find("GoalCard")->gameObject();
    ASSERT_TRUE(goalCard->activeSelf());
    const Picture card0 = Shoot("school-goal-card");
    EXPECT_GT(ColoursIn(card0, ScreenRectOf(goalCard->transform().Find("Card")->gameObject())), 8);
    Tap(goalCard);
    ASSERT_FALSE(goalCard->activeSelf());
    const GameObject* objective = hud->transform().Find("Objective")->gameObject();
    EXPECT_NE(objective->transform().Find("Text")->gameObject()->GetComponent<Text>()->text().find(
                  "Kill the rival"),
              std::string::npos);

    // The opening: the students walk the corridor ahead of the player, the period on top; the
    // rival's marker over her or the arrow at the edge toward her.
    RunUntil(6, [] { return false; });
    EXPECT_NE(level.hud.goal.marker->activeSelf(), level.hud.goal.edgeArrow->activeSelf());
    game::Settings::SetMarkers(false);  // the bare game: neither shows
    Frames(1);
    EXPECT_FALSE(level.hud.goal.marker->activeSelf() || level.hud.goal.edgeArrow->activeSelf());
    game::Settings::SetMarkers(true);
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
    // She runs the crowd's flee clip, and the classmates' heads turn after her.
    const int32_t runner = level.crowd->rivalId == 1 ? 2 : 1;
    const game::HotData& fleeing = level.crowd->GetPool()[runner];
    EXPECT_EQ(fleeing.state, game::EntityState::Run);
    const game::StateAnimationData& run =
        level.crowd->entityConfigs[fleeing.typeId].GetAnimationForState(game::EntityState::Run);
    EXPECT_EQ(run.sourceClip, "flee");
    EXPECT_EQ(fleeing.atlasOffset, run.atlasOffset);
    int turned = 0;
    for (int32_t i = 1; i <= content::SCHOOL_STUDENTS; ++i)
        if (i != runner && std::fabs(level.crowd->headYaw(i)) > 20.0f) ++turned;
    EXPECT_GE(turned, 3);
    Shoot("school-panic");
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
    Random::InitState(4);  // a day the autopilot wins unnoticed, the body hidden
    Load(content::SCHOOL_SCENE);
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_TRUE(level.crowd && level.crime.bodies && level.crime.hand && level.crime.closets[0] &&
                level.endScreen);
    level.hud.goal.card->SetActive(false);  // the card a player taps away first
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
    for (int f = 0; f < 20; ++f) {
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
    auto objective = [&] { return level.hud.goal.objective->text(); };
    EXPECT_NE(objective().find("\u2713 \u2713 \u2022"), std::string::npos) << objective();
    EXPECT_NE(objective().find("Destroy the knife"), std::string::npos) << objective();

    // At the acid: the knife goes in.
    ASSERT_TRUE(PlayUntil(Phase::ToExit, 60));
    EXPECT_TRUE(level.crime.hand->isKnifeDestroyed);
    Shoot("school-acid");
    Frames(1);
    EXPECT_NE(objective().find("Leave by the exit"), std::string::npos) << objective();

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

namespace eng::test {
namespace {

// Where each of the school's views stands and what it looks at.
struct SchoolView {
    const char* name;
    Vec3 from;
    Vec3 at;
};

// The rooms as a visitor sees them: the hall and its exit, the corridor, each classroom from
// its back row during a lesson, chemistry with the acid vat, the washroom with the closets, the
// canteen at a break and the schoolyard through the hall's doors; and a class as its teacher
// sees it, the students' faces, hair and heights.
constexpr SchoolView LESSON_VIEWS[] = {
    {"school-hall", {0.0f, 2.3f, -5.0f}, {0.0f, 1.0f, -13.0f}},
    {"school-corridor", {-18.8f, 2.2f, -3.0f}, {-4.0f, 1.0f, -3.0f}},
    {"school-classroom-a", {-18.6f, 2.3f, 0.8f}, {-15.0f, 1.1f, 9.0f}},
    {"school-classroom-b", {-8.6f, 2.3f, 0.8f}, {-5.0f, 1.1f, 9.0f}},
    {"school-classroom-c", {1.4f, 2.3f, 0.8f}, {5.0f, 1.1f, 9.0f}},
    {"school-chemistry", {11.2f, 2.3f, 0.8f}, {18.0f, 0.8f, 4.5f}},
    {"school-washroom", {-19.0f, 2.3f, -6.8f}, {-9.0f, 0.9f, -13.0f}},
    {"school-exit", {0.0f, 1.8f, -9.5f}, {0.0f, 1.6f, -14.0f}},
    {"school-class-faces", {-1.2f, 2.1f, 8.6f}, {-6.0f, 0.9f, 3.8f}},  // from the board
};
constexpr SchoolView BREAK_VIEWS[] = {
    {"school-canteen", {6.8f, 2.4f, -6.8f}, {15.0f, 0.6f, -12.5f}},
};

class SchoolRoomsScreenshotsTest : public ScreenshotsTest {
protected:
    void ShootViews(const SchoolView* views, int n) {
        Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        for (int v = 0; v < n; ++v) {
            const SchoolView& view = views[v];
            camera->transform().SetPositionAndRotation(view.from,
                                                       LookRotation(view.at - view.from));
            const Picture p = Shoot(view.name);
            // A furnished room gives many colours where the view looks; a bare box a few.
            Rect r;
            EXPECT_TRUE(ScreenSquare(*camera, view.at, 200, r)) << view.name;
            EXPECT_GT(ColoursIn(p, r), 24) << view.name;
        }
    }
};

TEST_F(SchoolRoomsScreenshotsTest, EveryRoomDuringALessonAndTheCanteenAtABreak) {
    Load(content::SCHOOL_SCENE);
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_TRUE(level.crowd && level.schedule);
    level.hud.goal.card->SetActive(false);  // the card a player taps away first
    // The bell rings early: the students go to their desks.
    level.schedule->SetPeriod(game::SchoolPeriod::ClassTime);
    ASSERT_TRUE(RunUntil(90, [&] { return level.crowd->CountSchoolDay().atDesks >= 26; }))
        << level.crowd->CountSchoolDay().atDesks;
    Frames(10);
    ShootViews(LESSON_VIEWS, static_cast<int>(std::size(LESSON_VIEWS)));

    level.schedule->SetPeriod(game::SchoolPeriod::BreakTime);
    RunUntil(25, [] { return false; });
    ShootViews(BREAK_VIEWS, static_cast<int>(std::size(BREAK_VIEWS)));
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

// The mean brightness (0..255) of the pixels inside `r`.
double MeanBrightness(const Picture& p, const Rect& r) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, int(r.min.y)); y < std::min(p.height, int(r.max.y)); ++y)
        for (int x = std::max(0, int(r.min.x)); x < std::min(p.width, int(r.max.x)); ++x) {
            const uint8_t* c = p.At(x, y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
            ++n;
        }
    return n > 0 ? sum / n : 0.0;
}

// Every face and hair variant the heroine's look can draw, each in another of the hair colours
// and eye hues, close up in the school's hall: the face is lit evenly (its lower half is not
// darker than its brow) and shows eyes and features.
TEST_F(ScreenshotsTest, TheHeroinesEveryFaceAndHairInTheSchool) {
    Load(content::SCHOOL_SCENE);
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_NE(level.player, nullptr);
    level.hud.goal.card->SetActive(false);  // the card a player taps away first
    auto* look = level.player->GetComponent<game::ActorCustomization>();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->facesContainer, nullptr);
    Transform* head = FindUnder(level.player->transform(), "rig:Head");
    ASSERT_NE(head, nullptr);
    Camera* camera = Camera::main();
    const int faces = static_cast<int>(look->facesContainer->transform().children().size());
    const int hairs = static_cast<int>(look->hairVariants.size());
    ASSERT_GE(faces, 3);
    ASSERT_GE(hairs, 3);
    int shot = 0;
    for (int f = 0; f < faces; ++f) {
        for (int h = 0; h < hairs; ++h, ++shot) {
            game::ActorAppearanceData data;
            data.faceIndex = f;
            data.hairIndex = h;
            data.hairColor = look->hairColorPresets[shot % look->hairColorPresets.size()];
            data.eyeHueShift = look->eyeHuePresets[shot % look->eyeHuePresets.size()];
            look->ApplyAppearance(data);
            Frames(20);  // the hair's chains settle
            const Transform& her = level.player->transform();
            const Vec3 forward = her.rotation() * Vec3(0, 0, 1);
            const Vec3 face = head->position() + Vec3(0, 0.09f, 0) + forward * 0.1f;
            camera->transform().SetPositionAndRotation(face + forward * 0.55f,
                                                       LookRotation(-forward));
            const std::string name =
                "heroine-face" + std::to_string(f) + "-hair" + std::to_string(h);
            const Picture p = Shoot(name);
            Rect brow, chin, all;
            ASSERT_TRUE(ScreenSquare(*camera, face + Vec3(0, 0.04f, 0), 30, brow)) << name;
            // Below the mouth (a grin is dark), above the jaw's edge.
            ASSERT_TRUE(ScreenSquare(*camera, face - Vec3(0, 0.085f, 0), 16, chin)) << name;
            ASSERT_TRUE(ScreenSquare(*camera, face, 160, all)) << name;
            // Flat-shaded: skin, whites, irises, pupils, lashes, hair and their shades.
            EXPECT_GT(ColoursIn(p, all), 12) << name;
            EXPECT_GT(MeanBrightness(p, chin), 0.75 * MeanBrightness(p, brow))
                << name << ": the lower face is darker than the brow";
        }
    }
}

}  // namespace
}  // namespace eng::test
