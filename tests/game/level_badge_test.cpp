// The level badge on the experience bar: the level keeper's level, rewritten at a level-up.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"    // Required for: CreateGameObject
#include "engine/ui/widgets.h"           // Required for: Text
#include "game/arena/ability_manager.h"  // Required for: AbilityManager
#include "game/hud/level_badge.h"        // Required for: LevelBadge
#include "game_fixture.h"                // Required for: GameTest

namespace game {
namespace {

class LevelBadgeTest : public GameTest {};

TEST_F(LevelBadgeTest, ShowsTheLevelAndFollowsALevelUp) {
    EntityManager* crowd = MakeEntityManager();
    AbilityManager* ability = nullptr;
    LevelBadge* badge = nullptr;
    {
        // The wiring is complete before this scope closes, and the scope closes before the first
        // frame runs.
        eng::AwakeBatch batch;
        ability = eng::CreateGameObject("Ability")->AddComponent<AbilityManager>();
        ability->entityManager = crowd;
        badge = eng::CreateGameObject("Badge")->AddComponent<LevelBadge>();
        badge->levelText = eng::CreateGameObject("Level")->AddComponent<eng::Text>();
    }
    RunFrames(1);
    EXPECT_EQ(badge->levelText->text(), "1");
    // Starting from level 1, 120 points are enough for one level and not for two, so the badge
    // must read exactly 2.
    ability->OnXpCollected(120);
    RunFrames(1);
    EXPECT_EQ(badge->levelText->text(), "2");
    badge->levelText->SetText("stale");  // written only when the level changes
    RunFrames(1);
    EXPECT_EQ(badge->levelText->text(), "stale");
    // The level is set directly, without OnXpCollected, so the badge has to notice the changed
    // number by itself. The write also replaces the "stale" text, which shows that the badge
    // compares levels and not its own text.
    ability->currentLevel = 12;
    RunFrames(1);
    EXPECT_EQ(badge->levelText->text(), "12");
}

TEST_F(LevelBadgeTest, WithoutALevelKeeperTheTextIsLeftAlone) {
    // No AbilityManager is created here, so the "?" must outlast both frames.
    auto* badge = eng::CreateGameObject("Badge")->AddComponent<LevelBadge>();
    badge->levelText = eng::CreateGameObject("Level")->AddComponent<eng::Text>("?");
    RunFrames(2);
    EXPECT_EQ(badge->levelText->text(), "?");
}

}  // namespace
}  // namespace game
