// The arena played headless through its HUD, from the first forge press to the boss at 5:00.
#include <gtest/gtest.h>

#include "content/game_assets.h"         // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"              // Required for: RegisterLevels
#include "content/levels/gloam_level.h"  // Required for: CurrentArenaHud
#include "engine/core/time.h"            // Required for: Time
#include "engine/physics/physics.h"      // Required for: Physics
#include "engine/ui/pointer_events.h"    // Required for: EventSystem
#include "engine/ui/widgets.h"
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"       // Required for: ArenaManager, LEFT_GATE_X, RIGHT_GATE_X
#include "game/arena/tutorial_quests.h"     // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"      // Required for: EntityManager
#include "game/equipment/anvil_manager.h"   // Required for: AnvilManager
#include "game/equipment/item_generator.h"  // Required for: ItemGenerator
#include "game/hud/ui_item_compare_popup.h"
#include "game/localization/loc.h"  // Required for: Loc
#include "game_fixture.h"

namespace game {
namespace {

using eng::EventSystem;

class ArenaScenarioTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Loc::ResetForTests();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE));
        RunFrames(1);
        hud = &content::CurrentArenaHud();
    }
    void TearDown() override {
        GameTest::TearDown();
        Loc::ResetForTests();
    }

    // Runs frames until `done` holds or `seconds` of game time pass; true when it held.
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
    // A player in the compare popup takes the item marked better.
    void ChooseInPopup() {
        const content::EquipmentHud& eq = hud->equipment;
        if (!eq.popup->IsOpen()) return;
        const bool better = eq.pendingTitle->text().find("▲") != std::string::npos;
        EventSystem::Tap(better ? eq.replaceCard : eq.keepCard);
    }
    // This run is about the clock and the boss, and a fallen hero ends the run (the clock
    // stops): between frames she is healed back to full, as a player who never lets her fall.
    void KeepHeroAlive() {
        EntityData& hero = hud->crowd->GetDataPool()[0];
        if (hud->crowd->GetPool()[0].state != EntityState::Dead) hero.health = hero.healthMax;
    }
    int LiveEnemies() const {
        int n = 0;
        for (int i = 2; i < MAX_ENTITIES; ++i) n += IsAlive(hud->crowd->GetPool()[i].state) ? 1 : 0;
        return n;
    }

    const content::ArenaHud* hud = nullptr;
};

TEST_F(ArenaScenarioTest, FromTheFirstForgePressToTheBossAtFiveMinutes) {
    EntityManager& crowd = *hud->crowd;
    AnvilManager& forge = *hud->equipment.forge;
    ASSERT_EQ(hud->tutorial->CurrentStep(), TutorialQuests::TutorialStep::ForgeFiveTimes);
    EXPECT_EQ(hud->questTitle->text(), "Use the Forge");

    // Five forge presses: the training dummy enters slot 1.
    for (int press = 1; press <= 5; ++press) {
        EventSystem::Tap(hud->equipment.forgeButton);
        RunUntil(0.5f, [] { return false; });
    }
    ASSERT_EQ(hud->tutorial->CurrentStep(), TutorialQuests::TutorialStep::KillDummy);
    EXPECT_EQ(hud->questTitle->text(), "Defeat the Target");
    EXPECT_EQ(crowd.GetPool()[1].state, EntityState::Dummy);
    EXPECT_EQ(crowd.GetDataPool()[1].health, 650.0f);
    EXPECT_EQ(hud->timerText->text(), "00:00");  // as the HUD set it: the clock has not started

    // Auto-hunt walks the player to the dummy and its strikes kill it: the first wave comes.
    EventSystem::Tap(hud->autoHuntButton);
    ASSERT_TRUE(crowd.IsAutoHunting());
    ASSERT_TRUE(RunUntil(60, [&] { return LiveEnemies() > 0; }));
    EXPECT_EQ(hud->tutorial->CurrentStep(), TutorialQuests::TutorialStep::Completed);
    EXPECT_EQ(LiveEnemies(), 28);
    for (int i = 2; i <= 29; ++i) {
        const Vec3 p = crowd.GetPool()[i].position;
        EXPECT_TRUE(p.x == ArenaManager::LEFT_GATE_X || p.x == ArenaManager::RIGHT_GATE_X) << i;
        EXPECT_GE(p.z, ArenaManager::GATE_Z_MIN);
        EXPECT_LE(p.z, ArenaManager::GATE_Z_MAX);
        EXPECT_EQ(crowd.GetDataPool()[i].level, 1);
    }
    EXPECT_EQ(ItemGenerator::GodRollCharges, 1);  // the dummy's reward
    ASSERT_TRUE(RunUntil(2, [&] { return hud->timerText->text() == "00:01"; }));

    // Fighting on: kills, a level-up that adds a forge charge, respawns at the minute's level.
    const int levelBefore = hud->ability->currentLevel;
    const int chargesBefore = forge.CurrentCharges();
    ASSERT_TRUE(RunUntil(60, [&] { return hud->ability->currentLevel > levelBefore; }));
    EXPECT_GT(forge.CurrentCharges(), chargesBefore);
    ASSERT_TRUE(RunUntil(120, [&] { return hud->arena->GetCurrentMinute() >= 1; }));
    bool sawMinuteLevel = false;
    ASSERT_TRUE(RunUntil(120, [&] {
        for (int i = 2; i <= 30; ++i)
            sawMinuteLevel |= IsAlive(crowd.GetPool()[i].state) &&
                              crowd.GetDataPool()[i].level >= 1 &&
                              crowd.GetDataPool()[i].level == hud->arena->GetCurrentMinute();
        return sawMinuteLevel && hud->arena->GetCurrentMinute() >= 2;
    }));

    // Just before 5:00 auto-hunt goes off, so the boss lives long enough to watch the clock.
    ASSERT_TRUE(RunUntil(300, [&] { return hud->arena->arenaSeconds() >= 298.0f; }));
    EventSystem::Tap(hud->autoHuntButton);
    ASSERT_FALSE(crowd.IsAutoHunting());
    ASSERT_TRUE(RunUntil(10, [&] { return hud->arena->isBossSpawned(); }));
    EXPECT_EQ(hud->timerText->text(), "05:00");
    EXPECT_EQ(crowd.GetDataPool()[1].level, 5);
    EXPECT_EQ(crowd.GetDataPool()[1].enemyType, 10);
    const float clockAtBoss = hud->arena->arenaSeconds();
    RunUntil(3, [] { return false; });
    EXPECT_TRUE(hud->arena->isBossSpawned());
    EXPECT_EQ(hud->timerText->text(), "05:00");  // the clock stands still while the boss lives
    EXPECT_EQ(hud->arena->arenaSeconds(), clockAtBoss);
}

}  // namespace
}  // namespace game
