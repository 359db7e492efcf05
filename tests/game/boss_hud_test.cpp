// The boss's plate, bar and banners: none for the tutorial's dummy; a boss's arrival shows its
// plate and a banner, the bar follows its health, its fall hides the plate, shows a banner and
// runs a short slow motion through the time manager.
#include <gtest/gtest.h>

#include "engine/core/time.h"            // Required for: Time
#include "engine/scene/game_object.h"    // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"          // Required for: AwakeBatch
#include "engine/ui/widgets.h"           // Required for: Text, Image
#include "forge_test_support.h"          // Required for: ForgeTest
#include "game/arena/arena_manager.h"    // Required for: ArenaManager
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep
#include "game/hud/boss_hud.h"           // Required for: BossHud
#include "game/hud/time_manager.h"       // Required for: TimeManager
#include "game/localization/loc.h"       // Required for: Loc, Lang

namespace game {
namespace {

constexpr int MAX_FRAMES = 4000;

class BossHudTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        crowd = MakeEntityManager();
        eng::AwakeBatch batch;
        time = eng::CreateGameObject("Time")->AddComponent<TimeManager>();
        tutorial = eng::CreateGameObject("Tutorial")->AddComponent<TutorialQuests>();
        arena = eng::CreateGameObject("Arena")->AddComponent<ArenaManager>();
        arena->tutorialQuests = tutorial;
        hud = eng::CreateGameObject("BossHud")->AddComponent<BossHud>();
        hud->plate = eng::CreateGameObject("Plate");
        hud->nameText = eng::CreateGameObject("Name")->AddComponent<eng::Text>();
        hud->healthFill = eng::CreateGameObject("Fill")->AddComponent<eng::Image>();
        hud->banner = eng::CreateGameObject("Banner");
        hud->bannerText = hud->banner->AddComponent<eng::Text>();
    }
    void TearDown() override {
        eng::Time::SetTimeScale(1.0f);
        ForgeTest::TearDown();
    }
    EntityData& Data(int32_t i) { return crowd->GetDataPool()[i]; }
    void Kill(int32_t i) {
        Data(i).health = 0;
        crowd->SetState(i, EntityState::Death);
    }
    // Runs sped up (the fast-forward button, pressed again and again) until the boss stands.
    void RunToBoss() {
        for (int f = 0; f < MAX_FRAMES && !arena->IsBossFight(); ++f) {
            Data(0).health = Data(0).healthMax = 1e9f;  // the wave cannot end the run early
            eng::Time::SetTimeScale(20.0f);
            RunFrames(1);
        }
        eng::Time::SetTimeScale(1.0f);
        ASSERT_TRUE(arena->IsBossFight());
    }

    EntityManager* crowd = nullptr;
    TimeManager* time = nullptr;
    TutorialQuests* tutorial = nullptr;
    ArenaManager* arena = nullptr;
    BossHud* hud = nullptr;
};

TEST_F(BossHudTest, ABossIsAnnouncedShownWhileItStandsAndSlowsTimeWhenItFalls) {
    RunFrames(1);
    for (int i = 0; i < 5; ++i) tutorial->RegisterForgeUse();
    RunFrames(2);
    ASSERT_TRUE(arena->isBossSpawned());  // the training dummy in slot 1
    EXPECT_FALSE(hud->plate->activeSelf());
    EXPECT_FALSE(hud->banner->activeSelf());
    Kill(1);
    RunFrames(1);
    crowd->SetState(1, EntityState::Inactive);
    RunFrames(2);
    ASSERT_EQ(tutorial->CurrentStep(), TutorialQuests::TutorialStep::Completed);
    EXPECT_FALSE(hud->banner->activeSelf());  // the dummy's fall is no boss's

    RunToBoss();
    RunFrames(1);
    EXPECT_TRUE(hud->plate->activeSelf());
    EXPECT_TRUE(hud->banner->activeSelf());
    EXPECT_EQ(hud->bannerText->text(), "The Gloam Warden comes!");
    EXPECT_EQ(hud->nameText->text(), "Gloam Warden \u00b7 level 5");
    EXPECT_FLOAT_EQ(hud->healthFill->fillAmount, 1.0f);
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(hud->nameText->text(), "Страж Сумрака \u00b7 уровень 5");
    EXPECT_EQ(hud->bannerText->text(), "Идёт Страж Сумрака!");
    Loc::SetLanguage(Lang::EN);

    Data(1).health = Data(1).healthMax * 0.25f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(hud->healthFill->fillAmount, 0.25f);
    RunFrames(static_cast<int>(BossHud::BANNER_SECONDS * 60) + 2);
    EXPECT_FALSE(hud->banner->activeSelf());  // the arrival's banner has gone
    EXPECT_TRUE(hud->plate->activeSelf());

    time->SetFastForward(true);
    Kill(1);
    RunFrames(1);
    EXPECT_FALSE(hud->plate->activeSelf());
    EXPECT_EQ(hud->bannerText->text(), "Gloam Warden defeated!");
    EXPECT_TRUE(time->IsSlowMotion());
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), time->slowMotionMultiplier);
    time->SetPaused(true);  // the pause button still pauses
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.0f);
    time->SetPaused(false);
    RunFrames(static_cast<int>(BossHud::SLOW_MOTION_SECONDS * 60) + 2);
    EXPECT_FALSE(time->IsSlowMotion());
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 2.0f);  // back to the speed chosen before
    RunFrames(static_cast<int>(BossHud::BANNER_SECONDS * 60));
    EXPECT_FALSE(hud->banner->activeSelf());
}

TEST_F(BossHudTest, TheHerosDeathHidesThePlateAndTheBanner) {
    RunFrames(1);
    for (int i = 0; i < 5; ++i) tutorial->RegisterForgeUse();
    RunFrames(1);
    Kill(1);
    RunFrames(1);
    crowd->SetState(1, EntityState::Inactive);
    RunFrames(1);
    RunToBoss();
    RunFrames(1);
    ASSERT_TRUE(hud->plate->activeSelf());
    Data(0).health = 0;
    crowd->SetState(0, EntityState::Dead);
    RunFrames(1);
    EXPECT_FALSE(hud->plate->activeSelf());
    EXPECT_FALSE(hud->banner->activeSelf());
}

}  // namespace
}  // namespace game
