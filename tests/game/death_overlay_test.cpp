// The death overlay: hidden while the hero lives, shown the frame slot 0 is Dead with the run's
// figures (the arena minute reached, the enemies killed, the player level) in the current
// language, and its two buttons load the arena again or the main menu.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"            // Required for: Time
#include "engine/scene/game_object.h"    // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/scene.h"          // Required for: SceneManager, AwakeBatch
#include "engine/scene/world.h"          // Required for: FindObjectByName
#include "engine/ui/widgets.h"           // Required for: Text
#include "forge_test_support.h"          // Required for: ForgeTest
#include "game/arena/ability_manager.h"  // Required for: AbilityManager
#include "game/arena/arena_manager.h"    // Required for: ArenaManager
#include "game/arena/arena_records.h"    // Required for: ArenaRecordsStore
#include "game/arena/arena_run.h"        // Required for: ArenaRun
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep
#include "game/hud/death_overlay.h"      // Required for: DeathOverlay, RETRY_SCENE
#include "game/localization/loc.h"       // Required for: Loc, Lang

namespace game {
namespace {

constexpr int MAX_FRAMES = 2000;

class DeathOverlayTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        crowd = MakeEntityManager();
        eng::AwakeBatch batch;
        tutorial = eng::CreateGameObject("Tutorial")->AddComponent<TutorialQuests>();
        arena = eng::CreateGameObject("Arena")->AddComponent<ArenaManager>();
        arena->tutorialQuests = tutorial;
        ability = eng::CreateGameObject("Ability")->AddComponent<AbilityManager>();
        ability->entityManager = crowd;
        eng::GameObject* obj = eng::CreateGameObject("DeathOverlay");
        overlay = obj->AddComponent<DeathOverlay>();
        panel = eng::CreateGameObject("DeathPanel", &obj->transform());
        overlay->panel = panel;
        overlay->titleText = Text("Title");
        overlay->statsText = Text("Stats");
        overlay->retryButtonText = Text("Retry");
        overlay->homeButtonText = Text("Home");
        overlay->recordsText = Text("Records");
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1.0f);
        ForgeTest::TearDown();
    }
    eng::Text* Text(const char* name) {
        return eng::CreateGameObject(name, &panel->transform())->AddComponent<eng::Text>();
    }

    HotData& Hot(int32_t i) { return crowd->GetPool()[i]; }
    EntityData& Data(int32_t i) { return crowd->GetDataPool()[i]; }
    // What a strike does to an enemy it kills.
    void Kill(int32_t i) {
        Data(i).health = 0;
        crowd->SetState(i, EntityState::Death);
    }
    // What the decision tick does when the hero's health is gone.
    void KillHero() {
        Data(0).health = 0;
        crowd->SetState(0, EntityState::Dead);
    }
    // The tutorial done (five forge uses, the dummy killed and retired): the arena clock runs.
    void FinishTutorial() {
        RunFrames(1);  // the tutorial starts
        for (int i = 0; i < 5; ++i) tutorial->RegisterForgeUse();
        Kill(1);
        RunFrames(1);
        crowd->SetState(1, EntityState::Inactive);
        ASSERT_EQ(tutorial->CurrentStep(), TutorialQuests::TutorialStep::Completed);
    }
    // Runs the clock on, sped up, until the arena shows `minute`.
    void RunToMinute(int32_t minute) {
        eng::Time::SetTimeScale(15.0f);
        for (int f = 0; f < MAX_FRAMES && arena->GetCurrentMinute() < minute; ++f) {
            Data(0).health = Data(0).healthMax = 1e9f;  // the wave cannot end the run early
            RunFrames(1);
        }
        eng::Time::SetTimeScale(1.0f);
        ASSERT_EQ(arena->GetCurrentMinute(), minute);
    }

    EntityManager* crowd = nullptr;
    TutorialQuests* tutorial = nullptr;
    ArenaManager* arena = nullptr;
    AbilityManager* ability = nullptr;
    DeathOverlay* overlay = nullptr;
    eng::GameObject* panel = nullptr;
};

TEST_F(DeathOverlayTest, ADeathShowsTheMinuteTheKillsAndTheLevelOfTheRun) {
    FinishTutorial();                   // the dummy is the first kill
    EXPECT_FALSE(panel->activeSelf());  // hidden while the hero lives
    Kill(2);
    Kill(3);
    RunFrames(1);
    RunToMinute(2);
    ability->OnXpCollected(120);  // level 2 needs 110
    ASSERT_EQ(ability->currentLevel, 2);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(overlay->IsShown());

    KillHero();
    RunFrames(1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(overlay->minuteReached(), 2);
    EXPECT_EQ(overlay->kills(), 3);
    EXPECT_EQ(overlay->playerLevel(), 2);
    EXPECT_EQ(overlay->titleText->text(), "You Died");
    EXPECT_EQ(overlay->statsText->text(),
              "Minute reached:<pos=78%><b>2</b>\nKills:<pos=78%><b>3</b>\n"
              "Level:<pos=78%><b>2</b>\n");
    EXPECT_EQ(overlay->retryButtonText->text(), "Try Again");
    EXPECT_EQ(overlay->homeButtonText->text(), "Main Menu");

    // The figures stay those of the moment of death; the language can still change.
    Kill(4);
    ability->OnXpCollected(500);
    RunFrames(2);
    EXPECT_EQ(overlay->kills(), 3);
    EXPECT_EQ(overlay->playerLevel(), 2);
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(overlay->titleText->text(), "Вы погибли");
    EXPECT_EQ(overlay->statsText->text(),
              "Достигнута минута:<pos=78%><b>2</b>\nУбийства:<pos=78%><b>3</b>\n"
              "Уровень:<pos=78%><b>2</b>\n");
    EXPECT_EQ(overlay->retryButtonText->text(), "Ещё раз");
    EXPECT_EQ(overlay->homeButtonText->text(), "В меню");
}

TEST_F(DeathOverlayTest, AnEnemyStillDyingCountsOnceAndAHitThatKillsNothingNotAtAll) {
    FinishTutorial();
    Kill(5);
    RunFrames(3);  // still in Death: one kill, not one per frame
    Hot(6).state = EntityState::Walk;
    Data(6).health -= 1;  // hurt, alive
    RunFrames(1);
    KillHero();
    RunFrames(1);
    EXPECT_EQ(overlay->kills(), 2);  // the dummy and slot 5
    EXPECT_EQ(overlay->minuteReached(), 0);
    EXPECT_EQ(overlay->playerLevel(), 1);
}

TEST_F(DeathOverlayTest, ARunFromTheMenuMarksTheFiguresThatBeatTheRecordsAndKeepsThem) {
    ArenaRun::EnterFromMenu(false);
    ArenaRecordsStore::Submit({30, 1, 5});  // an earlier run: short, one kill, level 5
    FinishTutorial();
    Kill(2);
    RunFrames(1);
    RunToMinute(1);
    KillHero();
    RunFrames(1);
    ASSERT_TRUE(overlay->IsShown());
    EXPECT_TRUE(overlay->recordsBeaten().kills);    // 2 > 1
    EXPECT_FALSE(overlay->recordsBeaten().level);   // 1 < 5
    EXPECT_TRUE(overlay->recordsBeaten().seconds);  // a minute > 30 s
    EXPECT_EQ(overlay->statsText->text(),
              "Minute reached:<pos=78%><b>1</b>\nKills:<pos=78%><color=#FFD54A><b>2 \u25B2</b>"
              "</color>\nLevel:<pos=78%><b>1</b>\n");
    EXPECT_EQ(
        overlay->recordsText->text(),
        "<color=#FFD54A><b>New record!</b></color>\nBest: 01:00 \u00b7 2 kills \u00b7 level 5");
    EXPECT_EQ(ArenaRecordsStore::Load().mostKills, 2);
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(overlay->recordsText->text(),
              "<color=#FFD54A><b>Новый рекорд!</b></color>\nРекорды: 01:00 \u00b7 убийств 2 "
              "\u00b7 уровень 5");
}

TEST_F(DeathOverlayTest, AnArenaLoadedWithoutTheMenuLeavesTheRecordsAlone) {
    ArenaRecordsStore::Submit({30, 1, 5});
    FinishTutorial();
    KillHero();
    RunFrames(1);
    ASSERT_TRUE(overlay->IsShown());
    EXPECT_FALSE(overlay->recordsBeaten().Any());
    EXPECT_EQ(overlay->recordsText->text(), "");
    EXPECT_EQ(ArenaRecordsStore::Load(), (ArenaRecords{30, 1, 5}));
}

struct SceneCase {
    const char* name;
    void (*click)(DeathOverlay&);
    const char* scene;
};

class DeathOverlayButtonTest : public DeathOverlayTest,
                               public testing::WithParamInterface<SceneCase> {};

TEST_P(DeathOverlayButtonTest, TheButtonLoadsItsSceneAtTheEndOfTheFrame) {
    for (const char* name : {DeathOverlay::RETRY_SCENE, HOME_SCENE})
        eng::SceneManager::Register(name, [name] { eng::CreateGameObject(name); });
    KillHero();
    RunFrames(1);
    ASSERT_TRUE(overlay->IsShown());
    GetParam().click(*overlay);
    RunFrames(1);
    EXPECT_EQ(eng::SceneManager::ActiveScene()->name(), GetParam().scene);
    EXPECT_NE(eng::FindObjectByName(GetParam().scene), nullptr);
    EXPECT_EQ(eng::FindObjectByName("DeathOverlay"), nullptr);  // the old scene is gone
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DeathOverlayButtonTest,
    testing::Values(SceneCase{"Retry", [](DeathOverlay& o) { o.OnRetryClick(); }, "gloam"},
                    SceneCase{"Home", [](DeathOverlay& o) { o.OnHomeClick(); }, "home"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeathOverlayTest, WithoutAnArenaOrALevelKeeperTheMinuteIsZeroAndTheLevelTheHeros) {
    eng::Destroy(arena->gameObject());
    eng::Destroy(ability->gameObject());
    RunFrames(1);
    Data(0).level = 4;
    KillHero();
    RunFrames(1);
    EXPECT_TRUE(overlay->IsShown());
    EXPECT_EQ(overlay->minuteReached(), 0);
    EXPECT_EQ(overlay->playerLevel(), 4);  // the hero's record, without a level keeper
}

}  // namespace
}  // namespace game
