// The arena run kept between starts: played to 3:00, left for the menu, the game started
// afresh from its settings file and Continue pressed; bad saves; death and a new run.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "content/game_assets.h"            // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"                 // Required for: RegisterLevels
#include "content/levels/gloam_level.h"     // Required for: CurrentArenaHud
#include "content/levels/home_level.h"      // Required for: HomeHud, CurrentHomeHud
#include "engine/core/random.h"             // Required for: Random
#include "engine/core/time.h"               // Required for: Time
#include "engine/physics/physics.h"         // Required for: Physics
#include "engine/platform/app_lifecycle.h"  // Required for: AppLifecycle
#include "engine/platform/prefs.h"          // Required for: Prefs
#include "engine/ui/pointer_events.h"       // Required for: EventSystem
#include "engine/ui/widgets.h"              // Required for: Text
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"
#include "game/arena/arena_run.h"        // Required for: ArenaRun, PREFS_KEY
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/equipment/item_generator.h"  // Required for: ItemGenerator
#include "game/hud/death_overlay.h"
#include "game/hud/main_menu.h"
#include "game/hud/ui_item_compare_popup.h"
#include "game/localization/loc.h"  // Required for: Loc, PREFS_KEY
#include "game_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using eng::EventSystem;
using Step = TutorialQuests::TutorialStep;

class ArenaRunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        dir = fs::temp_directory_path() / ("moonforge_arena_run_" + std::to_string(getpid()));
        fs::remove_all(dir);
        file = (dir / "prefs.json").string();
        StartTheGame();
    }
    void TearDown() override {
        GameTest::TearDown();
        Loc::ResetForTests();
        ItemGenerator::GodRollCharges = 0;
        fs::remove_all(dir);
    }

    // As the program starts: a clean engine, the settings file read, the main menu.
    void StartTheGame() {
        GameTest::TearDown();
        GameTest::SetUp();
        Loc::ResetForTests();
        ItemGenerator::GodRollCharges = 0;
        eng::Random::InitState(99);
        ArenaRun::DeclareStoredKeys();
        eng::Prefs::UseFile(file);
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::HOME_SCENE));
        RunFrames(1);
    }
    // A button of the menu, pressed; the scene it loads is running one frame later.
    void Press(eng::GameObject* button) {
        EventSystem::Tap(button);
        RunFrames(2);
        hud = &content::CurrentArenaHud();
    }
    void LeaveForTheMenu() {
        eng::SceneManager::LoadScene(content::HOME_SCENE);
        RunFrames(1);
    }

    template <typename Fn>
    bool RunUntil(float seconds, Fn&& done) {
        const float until = eng::Time::Now() + seconds;
        while (eng::Time::Now() < until) {
            ChooseInPopup();
            KeepHeroAlive();
            RunFrames(1);
            if (done()) return true;
        }
        return false;
    }
    void ChooseInPopup() {
        const content::EquipmentHud& eq = hud->equipment;
        if (!eq.popup->IsOpen()) return;
        const bool better = eq.pendingTitle->text().find("▲") != std::string::npos;
        EventSystem::Tap(better ? eq.replaceCard : eq.keepCard);
    }
    void KeepHeroAlive() {
        if (!keepAlive) return;
        EntityData& hero = hud->crowd->GetDataPool()[0];
        if (hud->crowd->GetPool()[0].state != EntityState::Dead) hero.health = hero.healthMax;
    }
    // Through the tutorial with five forge presses and auto-hunt on the dummy.
    void PlayTheTutorial() {
        for (int press = 0; press < 5; ++press) {
            EventSystem::Tap(hud->equipment.forgeButton);
            RunUntil(0.5f, [] { return false; });
        }
        EventSystem::Tap(hud->autoHuntButton);
        ASSERT_TRUE(RunUntil(60, [&] { return hud->tutorial->CurrentStep() == Step::Completed; }));
    }
    int LiveEnemies() const {
        int n = 0;
        for (int i = 2; i < MAX_ENTITIES; ++i) n += IsAlive(hud->crowd->GetPool()[i].state) ? 1 : 0;
        return n;
    }

    fs::path dir;
    std::string file;
    const content::ArenaHud* hud = nullptr;
    bool keepAlive = true;
};

TEST_F(ArenaRunTest, ARunLeftAtThreeMinutesContinuesAfterARestartAndReachesTheBoss) {
    Press(content::CurrentHomeHud().newRunButton);
    ASSERT_NE(hud->run, nullptr);
    PlayTheTutorial();
    ASSERT_TRUE(RunUntil(200, [&] { return hud->arena->arenaSeconds() >= 180.0f; }));
    ASSERT_FALSE(hud->equipment.popup->IsOpen());  // a choice in the popup is not kept
    LeaveForTheMenu();
    ASSERT_TRUE(ArenaRun::HasStoredRun());
    std::string why;
    const std::optional<ArenaRunRecord> left =
        DecodeArenaRun(eng::Prefs::GetString(ArenaRun::PREFS_KEY), why);
    ASSERT_TRUE(left) << why;
    EXPECT_GE(left->arenaSeconds, 180.0f);
    EXPECT_GE(left->items.size(), 1u);
    EXPECT_GE(left->playerLevel, 2);

    StartTheGame();  // what was kept is only what the settings file holds
    ASSERT_TRUE(ArenaRun::HasStoredRun());
    Press(content::CurrentHomeHud().continueButton);
    ASSERT_TRUE(hud->run->Resumed());
    const std::optional<ArenaRunRecord> back = hud->run->Capture();
    ASSERT_TRUE(back);
    // Put back at Start; the one frame since has moved the clock on by its time.
    EXPECT_EQ(back->arenaSeconds, left->arenaSeconds + eng::Time::DeltaTime());
    EXPECT_EQ(hud->timerText->text(), "03:00");
    EXPECT_EQ(hud->arena->GetCurrentMinute(), 3);
    EXPECT_EQ(back->tutorialStep, left->tutorialStep);
    EXPECT_FALSE(hud->questTitle->gameObject()->activeInHierarchy());
    EXPECT_EQ(back->playerLevel, left->playerLevel);
    EXPECT_EQ(back->playerXP, left->playerXP);
    EXPECT_EQ(back->xpToNextLevel, left->xpToNextLevel);
    // Health too, but for the one frame's regeneration when she was hurt at the save.
    EXPECT_GE(back->health, left->health);
    EXPECT_LE(back->health, left->health + 1.0f);
    EXPECT_EQ(back->healthMax, left->healthMax);
    EXPECT_EQ(back->items, left->items);
    EXPECT_EQ(back->forgeLevel, left->forgeLevel);
    EXPECT_EQ(back->forgeCharges, left->forgeCharges);
    EXPECT_EQ(back->forgeXP, left->forgeXP);
    EXPECT_EQ(back->godRollCharges, left->godRollCharges);
    EXPECT_EQ(back->kills, left->kills);
    EXPECT_EQ(hud->crowd->GetDataPool()[0].level, std::min(left->playerLevel, 255));
    // The crowd is rebuilt as a wave of the minute at the gates.
    EXPECT_EQ(LiveEnemies(), 28);
    EXPECT_EQ(hud->crowd->GetDataPool()[2].level, 3);

    // And the run goes on: the clock runs and the boss comes at 5:00.
    EventSystem::Tap(hud->autoHuntButton);
    ASSERT_TRUE(RunUntil(130, [&] { return hud->arena->arenaSeconds() >= 298.0f; }));
    EventSystem::Tap(hud->autoHuntButton);
    ASSERT_TRUE(RunUntil(10, [&] { return hud->arena->isBossSpawned(); }));
    EXPECT_EQ(hud->timerText->text(), "05:00");
    EXPECT_EQ(hud->crowd->GetDataPool()[1].level, 5);

    // Hidden with the boss standing: its health is kept and comes back with it.
    eng::AppLifecycle::OnSuspend.Raise();
    const float bossHealth = hud->crowd->GetDataPool()[1].health;
    StartTheGame();
    Press(content::CurrentHomeHud().continueButton);
    ASSERT_TRUE(hud->run->Resumed());
    EXPECT_TRUE(hud->arena->isBossSpawned());
    EXPECT_EQ(hud->crowd->GetDataPool()[1].health, bossHealth);
    EXPECT_EQ(hud->crowd->GetDataPool()[1].level, 5);
    EXPECT_EQ(hud->timerText->text(), "05:00");
}

TEST_F(ArenaRunTest, AMissingOldOrDamagedSaveGivesOneWarningAndANewRun) {
    ArenaRunRecord unknownItem;
    unknownItem.tutorialStep = 2;
    unknownItem.health = unknownItem.healthMax = 100;
    unknownItem.rng[0] = 1;
    unknownItem.items = {{0, "no_such_sword", 3, 10, 0, 0, {}}};
    ArenaRunRecord forgeTooHigh = unknownItem;
    forgeTooHigh.items.clear();
    forgeTooHigh.forgeLevel = 1000;
    const std::string cases[] = {
        "",  // none stored
        R"({"version": 0, "clock": 12})",
        "{\"version\": 1, \"clock\": 1",
        "\x8f\xff garbage",
        EncodeArenaRun(unknownItem),
        EncodeArenaRun(forgeTooHigh),
    };
    for (const std::string& text : cases) {
        StartTheGame();
        if (!text.empty()) eng::Prefs::SetString(ArenaRun::PREFS_KEY, text);
        eng::test::LogCapture log;
        Press(content::CurrentHomeHud().continueButton);
        EXPECT_EQ(log.Count(eng::LogLevel::Warning, "ArenaRun:"), 1) << text;
        EXPECT_FALSE(hud->run->Resumed()) << text;
        EXPECT_EQ(hud->tutorial->CurrentStep(), Step::ForgeFiveTimes) << text;
        EXPECT_EQ(hud->equipment.forge->CurrentLevel(), 1) << text;
        EXPECT_EQ(hud->arena->arenaSeconds(), 0.0f) << text;
        EXPECT_EQ(hud->ability->currentLevel, 1) << text;
    }
}

TEST_F(ArenaRunTest, DeathEndsTheRunAndNewRunAsksOnceBeforeThrowingOneAway) {
    const content::HomeHud* home = &content::CurrentHomeHud();
    Press(home->newRunButton);  // nothing stored: no question
    ASSERT_NE(hud->run, nullptr);
    EventSystem::Tap(hud->equipment.forgeButton);
    RunFrames(2);
    LeaveForTheMenu();
    ASSERT_TRUE(ArenaRun::HasStoredRun());

    home = &content::CurrentHomeHud();
    auto* label =
        home->newRunButton->transform().Find("Label")->gameObject()->GetComponent<eng::Text>();
    EXPECT_EQ(label->text(), "New Run");
    EventSystem::Tap(home->newRunButton);
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), content::HOME_SCENE);  // only asked
    EXPECT_EQ(label->text(), "Discard run?");
    EXPECT_TRUE(ArenaRun::HasStoredRun());
    Press(home->newRunButton);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), content::GLOAM_SCENE);
    EXPECT_FALSE(ArenaRun::HasStoredRun());
    EXPECT_EQ(hud->tutorial->ForgeUses(), 0);

    // The hero falls: the run is over and nothing is left to continue.
    eng::AppLifecycle::OnSuspend.Raise();
    ASSERT_TRUE(ArenaRun::HasStoredRun());
    keepAlive = false;
    hud->crowd->GetDataPool()[0].health = 0;
    hud->crowd->GetPool()[0].state = EntityState::Dead;
    RunFrames(2);
    EXPECT_FALSE(ArenaRun::HasStoredRun());
    LeaveForTheMenu();
    EXPECT_FALSE(ArenaRun::HasStoredRun());
    StartTheGame();
    EXPECT_FALSE(ArenaRun::HasStoredRun());
}

TEST_F(ArenaRunTest, StartingTheArenaOverThrowsTheKeptRunAway) {
    Press(content::CurrentHomeHud().newRunButton);
    eng::AppLifecycle::OnSuspend.Raise();
    ASSERT_TRUE(ArenaRun::HasStoredRun());
    eng::SceneManager::LoadScene(content::GLOAM_SCENE);  // the pause menu's Restart
    RunFrames(1);
    EXPECT_FALSE(ArenaRun::HasStoredRun());
}

TEST_F(ArenaRunTest, AnArenaLoadedWithoutTheMenuLeavesTheStoreAlone) {
    eng::Prefs::SetString(ArenaRun::PREFS_KEY, "kept");
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE));
    RunFrames(2);
    eng::AppLifecycle::OnSuspend.Raise();
    eng::SceneManager::LoadScene(content::HOME_SCENE);
    RunFrames(1);
    EXPECT_EQ(eng::Prefs::GetString(ArenaRun::PREFS_KEY), "kept");
}

}  // namespace
}  // namespace game
