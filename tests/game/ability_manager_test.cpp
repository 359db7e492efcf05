// The player's level: experience, the bar, the need per level and what a level-up changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"      // Required for: GameObject, CreateGameObject, Destroy
#include "engine/ui/widgets.h"             // Required for: Text, Image
#include "forge_test_support.h"            // Required for: ForgeTest, Affix, MakeItem
#include "game/arena/ability_manager.h"    // Required for: AbilityManager
#include "game/hud/hero_status_manager.h"  // Required for: HeroStatusManager
#include "game/player/player_view.h"       // Required for: PlayerView

namespace game {
namespace {

using ::testing::HasSubstr;

// Checks how collected experience turns into levels, a bar fill, a forge charge and a healed
// player. SetUp builds a crowd and then the component linked to it; tests feed OnXpCollected and
// read back the component's fields, the bar through Bar() and the player's row through Player().
// MakeAnvil adds a forge only where a test calls it, so the heal can be seen with and without
// equipment. The bar and health tables run on fixtures derived from the same class, so they begin
// from the same level 1 state.
class AbilityManagerTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        crowd = MakeEntityManager();
        ability = MakeAbility(crowd);
    }

    static AbilityManager* MakeAbility(EntityManager* sceneCrowd) {
        // Holds back waking until the function returns, so the component wakes with its bar and
        // crowd already set.
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("AbilityManager");
        auto* a = obj->AddComponent<AbilityManager>();
        a->expBarFill = obj->AddComponent<eng::Image>();
        a->expBarFill->fillAmount = 0;
        a->entityManager = sceneCrowd;
        return a;
    }

    // A forge with a weapon and a body slot, started.
    AnvilManager* MakeAnvil() {
        AnvilManager* anvil;
        {
            // This batch has to close before the frame below: the forge wakes when the scope ends,
            // and RunFrames then gives it its Start.
            eng::AwakeBatch batch;
            eng::GameObject* obj = eng::CreateGameObject("Anvil");
            anvil = obj->AddComponent<AnvilManager>();
            anvil->anvilCounterText = obj->AddComponent<eng::Text>();
            anvil->slots = {MakeSlot(EquipSlotType::Weapon), MakeSlot(EquipSlotType::Body)};
        }
        RunFrames(1);
        return anvil;
    }

    float Bar() const { return ability->expBarFill->fillAmount; }
    // The player is row 0 of the crowd's pool.
    EntityData& Player() { return crowd->GetDataPool()[0]; }

    EntityManager* crowd = nullptr;
    AbilityManager* ability = nullptr;
};

TEST_F(AbilityManagerTest, WakeTakesTheInstanceAndStartsAtLevelOne) {
    EXPECT_EQ(AbilityManager::Instance(), ability);
    EXPECT_EQ(ability->currentLevel, 1);
    EXPECT_EQ(ability->currentXP, 0.0f);
    EXPECT_EQ(ability->xpToNextLevel, 110.0f);
}

// The need is rounded up at each level and the rounded value feeds the next one: 110 * 1.32 =
// 145.2 gives 146, then 146 * 1.32 = 192.72 gives 193. Paying exactly the need leaves 0
// experience, so each pass starts a level from empty.
TEST_F(AbilityManagerTest, EachLevelNeedsThePreviousNeedTimes132RoundedUp) {
    const std::vector<float> expected = {110, 146, 193,  255,  337,  445,
                                         588, 777, 1026, 1355, 1789, 2362};
    std::vector<float> needs;
    for (size_t level = 1; level <= expected.size(); ++level) {
        EXPECT_EQ(ability->currentLevel, static_cast<int32_t>(level));
        needs.push_back(ability->xpToNextLevel);
        ability->OnXpCollected(ability->xpToNextLevel);
        EXPECT_EQ(ability->currentXP, 0.0f);
    }
    EXPECT_EQ(needs, expected);
}

TEST_F(AbilityManagerTest, OneCollectionRaisesOneLevelAndTheRestWaitsForTheNext) {
    // 300 covers 110 and, with 190 left, also the 146 of level 2, yet the second level has to wait
    // for another call.
    ability->OnXpCollected(300);
    EXPECT_EQ(ability->currentLevel, 2);
    EXPECT_EQ(ability->currentXP, 190.0f);
    EXPECT_EQ(ability->xpToNextLevel, 146.0f);

    ability->OnXpCollected(0.5f);  // any amount: 190.5 already exceeds 146
    EXPECT_EQ(ability->currentLevel, 3);
    EXPECT_FLOAT_EQ(ability->currentXP, 44.5f);
    EXPECT_EQ(ability->xpToNextLevel, 193.0f);
}

TEST_F(AbilityManagerTest, ExperienceShortOfTheNeedRaisesNothing) {
    ability->OnXpCollected(109.5f);
    EXPECT_EQ(ability->currentLevel, 1);
    EXPECT_FLOAT_EQ(Bar(), 109.5f / 110.0f);
}

// Need 200: one point is exactly half a percent.
struct BarCase {
    const char* name;
    std::vector<float> collections;
    float bar;
};

// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the bytes of the struct.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << c.name;
}

class AbilityBarTest : public AbilityManagerTest, public ::testing::WithParamInterface<BarCase> {};

// The need is overwritten so the fills are easy to follow. 1.2 of 200 is 0.006 and shows; 20 then
// 0.8 moves from 0.1 to 0.104, too little, and another 0.8 reaches 0.108, which is 0.008 from the
// last shown fill.
TEST_P(AbilityBarTest, TheBarMovesOnlyByMoreThanHalfAPercent) {
    ability->xpToNextLevel = 200;
    for (float xp : GetParam().collections) ability->OnXpCollected(xp);
    EXPECT_FLOAT_EQ(Bar(), GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AbilityBarTest,
    ::testing::Values(BarCase{"ExactlyHalfAPercent", {1.0f}, 0.0f},
                      BarCase{"JustAbove", {1.2f}, 0.006f},
                      BarCase{"SmallStepsAddUpAgainstTheLastShown", {0.6f, 0.6f}, 0.006f},
                      BarCase{"AStepTooSmallAfterAShownOne", {20.0f, 0.8f}, 0.1f},
                      BarCase{"ShownAgainOnceFarEnough", {20.0f, 0.8f, 0.8f}, 0.108f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbilityManagerTest, TheBarReadsFullAfterALevelUpUntilTheNewLevelMovesIt) {
    ability->OnXpCollected(120);  // level 2 with 10 of 146
    EXPECT_EQ(ability->currentLevel, 2);
    EXPECT_EQ(Bar(), 1.0f);

    ability->OnXpCollected(0.5f);  // 10.5 / 146 is within half a percent of 10 / 146
    // Compared with the drawn fill of 1, 10.5 / 146 would be a large step; the bar stays because
    // the step is measured from the ratio left by the level-up, 0.068 to 0.072.
    EXPECT_EQ(Bar(), 1.0f);

    ability->OnXpCollected(1.0f);
    EXPECT_FLOAT_EQ(Bar(), 11.5f / 146.0f);
}

TEST_F(AbilityManagerTest, ALevelUpGrantsAForgeChargeAndHealsWithTheEquipment) {
    AnvilManager* anvil = MakeAnvil();
    anvil->slots[1]->SetItem(
        MakeItem(ArmorDef(), ItemRank::F, 0, 40, 5, {Affix(StatType::HealthPercent, 10)}));
    anvil->RecalculateTotalStats();
    Player().health = 3;

    ability->OnXpCollected(110);

    EXPECT_EQ(anvil->CurrentCharges(), 4);
    EXPECT_EQ(anvil->anvilCounterText->text(), "4");
    EXPECT_EQ(Player().level, 2);
    EXPECT_NEAR(Player().healthMax, 123.4543f, 1e-3f);
    // The pool keeps the bare maximum, 123.45, while the heal goes up to the forge's total: (40 +
    // 123.45) * 1.1 = 179.80.
    EXPECT_FLOAT_EQ(Player().health, anvil->GetTotalMaxHealth(Player().healthMax));
    EXPECT_NEAR(Player().health, (40.0f + 123.4543f) * 1.1f, 1e-3f);
    EXPECT_EQ(Player().armor, 0);
    EXPECT_EQ(Player().damage, 15);
}

TEST_F(AbilityManagerTest, WithoutAForgeTheHealIsTheBareMaximum) {
    Player().health = 3;
    ability->OnXpCollected(110);
    EXPECT_EQ(Player().level, 2);
    EXPECT_EQ(Player().health, Player().healthMax);
    EXPECT_NEAR(Player().health, 123.4543f, 1e-3f);
}

struct HealthCase {
    int32_t level;
    float healthMax;
};

class AbilityHealthTest : public AbilityManagerTest,
                          public ::testing::WithParamInterface<HealthCase> {};

// Each pass pays exactly the current need, so reaching level 10 takes nine collections. The
// expected values follow 100 * 1.1111^level: 123.45 at level 2 and 169.34 at level 5.
TEST_P(AbilityHealthTest, BaseMaximumHealthGrowsBy11PercentPerLevel) {
    while (ability->currentLevel < GetParam().level) ability->OnXpCollected(ability->xpToNextLevel);
    EXPECT_EQ(Player().level, GetParam().level);
    EXPECT_NEAR(Player().healthMax, GetParam().healthMax, 0.05f);
    EXPECT_EQ(Player().armor, 0);
    EXPECT_EQ(Player().damage, 15);
}

INSTANTIATE_TEST_SUITE_P(Levels, AbilityHealthTest,
                         ::testing::Values(HealthCase{2, 123.45f}, HealthCase{5, 169.34f},
                                           HealthCase{10, 286.78f}));

TEST_F(AbilityManagerTest, ALevelUpRefillsTheHealthBarAndRefreshesTheHeroPanel) {
    HeroStatusManager* hero;
    PlayerView* view;
    {
        eng::AwakeBatch batch;
        eng::GameObject* heroObj = eng::CreateGameObject("HeroStatus");
        hero = heroObj->AddComponent<HeroStatusManager>();
        hero->statsPanel = eng::CreateGameObject("StatsPanel");
        hero->offenseText = eng::CreateGameObject("Offense")->AddComponent<eng::Text>();
        hero->defenseText = eng::CreateGameObject("Defense")->AddComponent<eng::Text>();
        eng::GameObject* viewObj = eng::CreateGameObject("Player");
        view = viewObj->AddComponent<PlayerView>();
        view->_image = eng::CreateGameObject("HealthBar")->AddComponent<eng::Image>();
    }
    MakeAnvil();
    // The panel is opened first so that its text is there to be refreshed; level 1 shows 111.11 as
    // 111.
    hero->TogglePanel();
    ASSERT_THAT(hero->defenseText->text(), HasSubstr("111 / 111"));
    Player().health = 30;  // a hit, as the health bar shows it
    view->OnPlayerDamage(Player().health, Player().healthMax);
    // 30 of 111 is about 0.27. Without this check the final fill of 1 could be a bar that never
    // moved.
    ASSERT_LT(view->_image->fillAmount, 0.5f);

    ability->OnXpCollected(110);

    EXPECT_EQ(view->_image->fillAmount, 1.0f);
    EXPECT_THAT(hero->defenseText->text(), HasSubstr("123 / 123"));
}

TEST_F(AbilityManagerTest, TheSceneCrowdIsPreferredOverTheInstance) {
    EntityManager* second = MakeEntityManager();  // a duplicate: gone at the end of the frame
    ASSERT_EQ(EntityManager::Instance(), crowd);
    ability->entityManager = second;

    // No frame may run before this call, or the duplicate would already be gone.
    ability->OnXpCollected(110);

    EXPECT_EQ(second->GetDataPool()[0].level, 2);
    EXPECT_EQ(Player().level, 1);
}

TEST_F(AbilityManagerTest, WithoutASceneCrowdTheInstanceIsWritten) {
    ability->entityManager = nullptr;
    ability->OnXpCollected(110);
    EXPECT_EQ(Player().level, 2);
    EXPECT_EQ(Player().damage, 15);
}

TEST_F(AbilityManagerTest, WithoutAnyCrowdTheLevelStillRisesAndOneErrorIsLogged) {
    AnvilManager* anvil = MakeAnvil();
    ability->entityManager = nullptr;
    eng::Destroy(crowd->gameObject());
    // Destruction takes effect with the frame, so Instance is checked only after it.
    RunFrames(1);
    ASSERT_EQ(EntityManager::Instance(), nullptr);
    eng::test::LogCapture log;

    ability->OnXpCollected(110);
    // Pays exactly the need of level 2. Both level-ups miss the crowd, but the error appears once,
    // while the charges still go from 3 to 5.
    ability->OnXpCollected(146);

    EXPECT_EQ(ability->currentLevel, 3);
    EXPECT_EQ(anvil->CurrentCharges(), 5);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "AbilityManager: EntityManager missing!"), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

}  // namespace
}  // namespace game
