// The forge: charges, crafting into empty and occupied slots, forge experience and levels,
// the equipment sums and totals.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/world.h"
#include "forge_test_support.h"     // Required for: UIItemComparePopupTestAccess, PopupWidgets
#include "game/hud/time_manager.h"  // Required for: TimeManager

namespace game {
namespace {

using Access = UIItemComparePopupTestAccess;

// Exercises the forge from its start to its totals: crafts that spend charges and pay experience,
// items that go into slots or wait on the popup, and the sums those items add up to. MakeAnvil
// builds and starts a forge on the fixture's config and one-weapon database, so a craft can only
// yield that weapon, and CountingLinks records the tutorial uses, sounds and stat refreshes. The
// forge holds pointers to config and weaponsOnly, so tests change them before MakeAnvil. Slots can
// also be filled by hand with SetItem and then RecalculateTotalStats, which gives the stat tests
// exact numbers.
class AnvilManagerTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        links.view.StandIn();
        weaponsOnly = {TestItemDefs()[0]};
    }

    // A forge in the scene; `wire` sets its references before it wakes. Runs its Start.
    template <typename Fn>
    AnvilManager* MakeAnvil(Fn&& wire) {
        AnvilManager* anvil;
        {
            eng::AwakeBatch batch;
            eng::GameObject* obj = eng::CreateGameObject("Anvil");
            anvil = obj->AddComponent<AnvilManager>();
            anvil->anvilCounterText = obj->AddComponent<eng::Text>();
            anvil->tutorialQuests = &links.quests;
            anvil->forgeConfig = &config;
            anvil->itemDatabase = &weaponsOnly;
            anvil->slots = {MakeSlot(EquipSlotType::Head), MakeSlot(EquipSlotType::Weapon)};
            // Runs after the defaults, so a test can replace or clear any of them while the forge
            // is still asleep.
            wire(*anvil);
        }
        RunFrames(1);
        return anvil;
    }
    AnvilManager* MakeAnvil() {
        return MakeAnvil([](AnvilManager&) {});
    }
    // Depends on the order of slots set in MakeAnvil: head at 0, weapon at 1.
    UISlotView* WeaponSlot(AnvilManager& a) { return a.slots[1]; }

    CountingLinks links;
    // A craft pays 15, level 1 needs 100, and the final 0 belongs to the last level, which has no
    // next one to reach.
    ForgeConfigSO config = MakeConfig(15, {100, 0});
    std::vector<ItemDefinitionSO> weaponsOnly;
};

TEST_F(AnvilManagerTest, StartShowsTheChargesAndSumsTheEmptySlots) {
    AnvilManager* anvil = MakeAnvil();
    EXPECT_EQ(AnvilManager::Instance(), anvil);
    EXPECT_EQ(anvil->anvilCounterText->text(), "3");
    EXPECT_EQ(anvil->CachedStats().flatDamage, 0.0f);
    // The start itself accounts for one refresh, which is why a later test counts from a saved
    // value.
    EXPECT_EQ(links.statRefreshes, 1);
}

TEST_F(AnvilManagerTest, TheBadgeCountsToNinetyNineThenReadsNinetyNinePlus) {
    AnvilManager* anvil = MakeAnvil();  // starts with 3
    struct Case {
        int32_t add;
        const char* shown;
    };
    // Amounts add up across the rows: 3 + 6 = 9, then 99, 100 and 1000, so the text changes
    // exactly between 99 and 100.
    const Case cases[] = {{6, "9"}, {90, "99"}, {1, "99+"}, {900, "99+"}};
    for (const Case& c : cases) {
        anvil->AppendCharges(c.add);
        EXPECT_EQ(anvil->anvilCounterText->text(), c.shown) << anvil->CurrentCharges();
    }
    EXPECT_EQ(anvil->CurrentCharges(), 1000);  // the count itself is not capped
}

TEST_F(AnvilManagerTest, ThreeCraftsEmptyTheChargesAndAFourthChangesNothing) {
    AnvilManager* anvil = MakeAnvil();  // no popup: crafts for the filled slot are dropped
    // Only the first item finds the slot empty. The other two are lost, yet each still costs a
    // charge and pays 15, giving 45.
    for (int i = 0; i < 3; ++i) anvil->CraftRandomItem();
    EquipmentItemPtr firstItem = WeaponSlot(*anvil)->CurrentItem();
    ASSERT_NE(firstItem, nullptr);
    EXPECT_EQ(anvil->CurrentCharges(), 0);
    EXPECT_EQ(anvil->anvilCounterText->text(), "0");
    EXPECT_EQ(anvil->CurrentXP(), 45);
    EXPECT_EQ(links.forgeUses, 3);
    EXPECT_EQ(links.sounds, (std::vector<std::string>{"AnvilHit", "AnvilHit", "AnvilHit"}));

    // With no charge left the craft must stop before its first side effect: no sound, no tutorial
    // use, no experience.
    anvil->CraftRandomItem();
    EXPECT_EQ(anvil->CurrentCharges(), 0);
    EXPECT_EQ(anvil->CurrentLevel(), 1);
    EXPECT_EQ(anvil->CurrentXP(), 45);
    EXPECT_EQ(links.forgeUses, 3);
    EXPECT_EQ(links.sounds.size(), 3u);
    EXPECT_EQ(WeaponSlot(*anvil)->CurrentItem(), firstItem);
}

TEST_F(AnvilManagerTest, TheFirstCraftIntoAnEmptySlotEquipsAtOnceAndRaisesTheSums) {
    PopupWidgets popup = MakePopup();
    AnvilManager* anvil = MakeAnvil([&](AnvilManager& a) { a.comparePopup = popup.popup; });
    const int refreshesBefore = links.statRefreshes;

    anvil->CraftRandomItem();

    const EquipmentItemPtr& item = WeaponSlot(*anvil)->CurrentItem();
    ASSERT_NE(item, nullptr);
    // The item points into the database rather than holding a copy, so the list must outlive it
    // and not be resized.
    EXPECT_EQ(item->definition, &weaponsOnly[0]);
    EXPECT_EQ(item->rank, ItemRank::F);
    EXPECT_FALSE(popup.popup->IsOpen());
    EXPECT_GT(item->mainAttack, 0);
    EXPECT_EQ(anvil->CachedStats().flatDamage, static_cast<float>(item->mainAttack));
    EXPECT_EQ(links.statRefreshes, refreshesBefore + 1);
}

TEST_F(AnvilManagerTest, ACraftForAnOccupiedSlotAsksAndACraftWhileAskingDoesNothing) {
    PopupWidgets popup = MakePopup();
    // Present so that opening the popup can slow time to 0.3 and closing it can bring back 1.
    eng::CreateGameObject("Time")->AddComponent<TimeManager>();
    AnvilManager* anvil = MakeAnvil([&](AnvilManager& a) { a.comparePopup = popup.popup; });
    anvil->CraftRandomItem();
    EquipmentItemPtr first = WeaponSlot(*anvil)->CurrentItem();

    anvil->CraftRandomItem();
    ASSERT_TRUE(popup.popup->IsOpen());
    EXPECT_EQ(Access::Equipped(*popup.popup), first);
    EquipmentItemPtr second = Access::Pending(*popup.popup);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.3f);
    EXPECT_EQ(WeaponSlot(*anvil)->CurrentItem(), first);  // nothing changes before the choice

    anvil->CraftRandomItem();  // ignored: the open pair must not be replaced
    EXPECT_EQ(Access::Pending(*popup.popup), second);
    // Two crafts were paid for, 3 - 2 = 1 charge and 2 * 15 = 30 experience; the third took
    // nothing.
    EXPECT_EQ(anvil->CurrentCharges(), 1);
    EXPECT_EQ(anvil->CurrentXP(), 30);
    EXPECT_EQ(links.forgeUses, 2);
    EXPECT_EQ(links.sounds.size(), 2u);

    eng::EventSystem::Tap(popup.pending.card);  // take the new item, scrap the F for 10
    EXPECT_FALSE(popup.popup->IsOpen());
    EXPECT_EQ(WeaponSlot(*anvil)->CurrentItem(), second);
    EXPECT_EQ(anvil->CachedStats().flatDamage, static_cast<float>(second->mainAttack));
    EXPECT_EQ(anvil->CurrentXP(), 40);
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);

    anvil->CraftRandomItem();  // the forge works again once the player has chosen
    EXPECT_EQ(anvil->CurrentCharges(), 0);
    EXPECT_TRUE(popup.popup->IsOpen());
}

// takeNew decides which of the two items is scrapped: the equipped one when true, the crafted one
// when false. The gain is the scrap value of that item, 10 for F and 600 for S.
struct ChoiceXpCase {
    const char* name;
    ItemRank equippedRank;
    ItemRank craftedRank;
    bool takeNew;
    int32_t expectedGain;  // forge experience from the scrapped item
};

class AnvilChoiceXpTest : public AnvilManagerTest,
                          public ::testing::WithParamInterface<ChoiceXpCase> {};

TEST_P(AnvilChoiceXpTest, TheScrappedItemPaysItsScrapValue) {
    const ChoiceXpCase& c = GetParam();
    // The config also fixes the rank of the crafted item, so the pair under test is known.
    config = MakeConfig(5, {0}, c.craftedRank);  // one level: experience just accumulates
    PopupWidgets popup = MakePopup();
    AnvilManager* anvil = MakeAnvil([&](AnvilManager& a) { a.comparePopup = popup.popup; });
    EquipmentItemPtr equipped = MakeItem(&weaponsOnly[0], c.equippedRank, 10);
    WeaponSlot(*anvil)->SetItem(equipped);

    anvil->CraftRandomItem();
    ASSERT_TRUE(popup.popup->IsOpen());
    EquipmentItemPtr crafted = Access::Pending(*popup.popup);
    eng::EventSystem::Tap(c.takeNew ? popup.pending.card : popup.equipped.card);

    // The 5 comes from the craft itself, paid before the choice: keeping an F against a new S
    // gives 5 + 600 = 605.
    EXPECT_EQ(anvil->CurrentXP(), 5 + c.expectedGain);
    EXPECT_EQ(WeaponSlot(*anvil)->CurrentItem(), c.takeNew ? crafted : equipped);
}

INSTANTIATE_TEST_SUITE_P(
    Anvil, AnvilChoiceXpTest,
    ::testing::Values(ChoiceXpCase{"KeepAgainstNewS", ItemRank::F, ItemRank::S, false, 600},
                      ChoiceXpCase{"ReplaceAnF", ItemRank::F, ItemRank::S, true, 10},
                      ChoiceXpCase{"KeepAgainstNewF", ItemRank::S, ItemRank::F, false, 10},
                      ChoiceXpCase{"ReplaceAnS", ItemRank::S, ItemRank::F, true, 600}),
    [](const auto& info) { return std::string(info.param.name); });

// Reaching the need exactly is enough: 15 + 15 = 30 raises the level and leaves 0.
TEST_F(AnvilManagerTest, TheSecondCraftReachesLevelTwo) {
    config = MakeConfig(15, {30, 100, 0});
    AnvilManager* anvil = MakeAnvil();
    eng::test::LogCapture log;
    anvil->CraftRandomItem();
    EXPECT_EQ(anvil->CurrentLevel(), 1);
    anvil->CraftRandomItem();
    EXPECT_EQ(anvil->CurrentLevel(), 2);
    EXPECT_EQ(anvil->CurrentXP(), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "<color=green>Anvil got new level: 2!</color>"), 1);
}

TEST_F(AnvilManagerTest, OneScrapCanRaiseTwoLevelsAndTheLastLevelKeepsTheRest) {
    config = MakeConfig(5, {20, 30, 0});  // three levels
    PopupWidgets popup = MakePopup();
    AnvilManager* anvil = MakeAnvil([&](AnvilManager& a) { a.comparePopup = popup.popup; });
    WeaponSlot(*anvil)->SetItem(MakeItem(&weaponsOnly[0], ItemRank::S, 60));
    eng::test::LogCapture log;

    anvil->CraftRandomItem();  // 5 experience, the popup opens
    EXPECT_EQ(anvil->CurrentLevel(), 1);
    eng::EventSystem::Tap(popup.pending.card);  // the S is scrapped: 600

    EXPECT_EQ(anvil->CurrentLevel(), 3);
    // 605 - 20 reaches level 2 with 585, and 585 - 30 reaches level 3 with 555. Level 3 is the
    // last, so the 555 stays as it is.
    EXPECT_EQ(anvil->CurrentXP(), 605 - 20 - 30);
    // One line per level, in rising order, even though both come from a single scrap.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "<color=green>Anvil got new level: 2!</color>");
    EXPECT_EQ(log.lines()[1].text, "<color=green>Anvil got new level: 3!</color>");
}

TEST_F(AnvilManagerTest, ExperienceAtTheLastLevelSaturatesInsteadOfWrapping) {
    config = MakeConfig(1000000, {0});  // one level, the largest experience per craft taken
    AnvilManager* anvil = MakeAnvil();  // no popup: crafts for the filled slot are dropped
    // 2147 + 2 = 2149 crafts. The loop makes 2148 of them, and 2148 million is just past INT32_MAX
    // (2147483647), so the sum is already held at the limit; the last craft shows that it stays
    // there.
    const int crafts = INT32_MAX / 1000000 + 2;
    anvil->AppendCharges(crafts);
    for (int i = 0; i < crafts - 1; ++i) anvil->CraftRandomItem();
    EXPECT_EQ(anvil->CurrentXP(), INT32_MAX);
    anvil->CraftRandomItem();
    EXPECT_EQ(anvil->CurrentXP(), INT32_MAX);
    EXPECT_EQ(anvil->CurrentLevel(), 1);
}

struct StatCase {
    StatType kind;
    float value;
    float EquipmentStats::*field;
    float expected;
};

class AnvilStatSumTest : public AnvilManagerTest, public ::testing::WithParamInterface<StatCase> {};

// Each kind lands in its own field, percent kinds as fractions; every other field stays 0.
TEST_P(AnvilStatSumTest, AStatLineLandsInItsField) {
    const StatCase& c = GetParam();
    AnvilManager* anvil = MakeAnvil();
    // The main stats are 0, so whatever appears in the sums comes from the one stat line.
    WeaponSlot(*anvil)->SetItem(
        MakeItem(&weaponsOnly[0], ItemRank::E, 0, 0, 0, {Affix(c.kind, c.value)}));
    anvil->RecalculateTotalStats();

    EquipmentStats expected;
    expected.*c.field = c.expected;
    const EquipmentStats& s = anvil->CachedStats();
    const float* got = &s.flatDamage;
    const float* want = &expected.flatDamage;
    // Compares all sixteen, so a stat that also leaks into a second field fails as well.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << "field " << i;
}

using S = EquipmentStats;
// Percent values are divided by 100, 12.5 becoming 0.125, while flat kinds pass through unchanged.
// The last row casts 16, a kind that matches none of the rows above and must add nothing to any
// field.
INSTANTIATE_TEST_SUITE_P(
    Anvil, AnvilStatSumTest,
    ::testing::Values(StatCase{StatType::Attack, 14, &S::flatDamage, 14},
                      StatCase{StatType::Health, 20, &S::flatHealth, 20},
                      StatCase{StatType::Defense, 3, &S::flatArmor, 3},
                      StatCase{StatType::DamagePercent, 12.5f, &S::damagePercent, 0.125f},
                      StatCase{StatType::HealthPercent, 10, &S::healthPercent, 0.1f},
                      StatCase{StatType::ArmorPercent, 15, &S::armorPercent, 0.15f},
                      StatCase{StatType::AttackSpeedFlat, 0.08f, &S::attackSpeedFlat, 0.08f},
                      StatCase{StatType::AttackSpeedPercent, 9, &S::attackSpeedPercent, 0.09f},
                      StatCase{StatType::CritChance, 6.5f, &S::critChance, 0.065f},
                      StatCase{StatType::CritMultiplier, 20, &S::critMultiplier, 0.2f},
                      StatCase{StatType::ArmorPenetration, 11, &S::armorPenetration, 0.11f},
                      StatCase{StatType::Evasion, 4, &S::evasionChance, 0.04f},
                      StatCase{StatType::DamageReduction, 5, &S::damageReduction, 0.05f},
                      StatCase{StatType::Lifesteal, 1.5f, &S::lifesteal, 0.015f},
                      StatCase{StatType::HealthRegenFlat, 3.5f, &S::healthRegenFlat, 3.5f},
                      StatCase{StatType::HealthRegenPercent, 0.8f, &S::healthRegenPercent, 0.008f},
                      StatCase{static_cast<StatType>(16), 7, &S::flatDamage, 0}));

TEST_F(AnvilManagerTest, TheSumsAddEverySlotAndTheMainStats) {
    AnvilManager* anvil = MakeAnvil();
    // Added after the start; the recalculation reads the slot list as it is at the call.
    anvil->slots.push_back(MakeSlot(EquipSlotType::Finger));
    anvil->slots[0]->SetItem(
        MakeItem(HelmDef(), ItemRank::C, 0, 30, 2,
                 {Affix(StatType::CritChance, 5.0f), Affix(StatType::Health, 12)}));
    WeaponSlot(*anvil)->SetItem(
        MakeItem(SwordDef(), ItemRank::D, 40, 0, 0, {Affix(StatType::CritChance, 6.5f)}));
    // A sword in the finger slot still counts: its 7 attack and 1 armour are summed like any
    // other, giving 40 + 7 = 47 and 2 + 1 = 3.
    anvil->slots[2]->SetItem(MakeItem(SwordDef(), ItemRank::E, 7, 0, 1));
    anvil->RecalculateTotalStats();

    const EquipmentStats& s = anvil->CachedStats();
    EXPECT_FLOAT_EQ(s.critChance, 0.115f);
    EXPECT_FLOAT_EQ(s.flatDamage, 47);
    EXPECT_FLOAT_EQ(s.flatHealth, 42);
    EXPECT_FLOAT_EQ(s.flatArmor, 3);

    anvil->slots[0]->SetItem(nullptr);  // taking an item off takes its stats away
    anvil->RecalculateTotalStats();
    EXPECT_FLOAT_EQ(anvil->CachedStats().critChance, 0.065f);
    EXPECT_FLOAT_EQ(anvil->CachedStats().flatHealth, 0);
}

struct TotalCase {
    const char* name;
    EquipmentItemPtr item;
    // The total to call on the forge; each takes the bare value and returns it with equipment.
    float (AnvilManager::*total)(float) const;
    float base;
    float expected;
};

class AnvilTotalTest : public AnvilManagerTest, public ::testing::WithParamInterface<TotalCase> {};

// The percent applies to the base and the flat part together: (50 + 150) * 1.2 = 240 for attack
// and (0.1 + 1) * 1.5 = 1.65 for attack speed.
TEST_P(AnvilTotalTest, FlatPlusBaseTimesOnePlusPercent) {
    const TotalCase& c = GetParam();
    AnvilManager* anvil = MakeAnvil();
    WeaponSlot(*anvil)->SetItem(c.item);
    anvil->RecalculateTotalStats();
    EXPECT_FLOAT_EQ((anvil->*c.total)(c.base), c.expected);
}

// GoogleTest builds these values when it registers the suite, before any SetUp runs, so MakeItem
// and SwordDef have to work without a scene.
INSTANTIATE_TEST_SUITE_P(
    Anvil, AnvilTotalTest,
    ::testing::Values(
        TotalCase{"Attack",
                  MakeItem(SwordDef(), ItemRank::E, 50, 0, 0, {Affix(StatType::DamagePercent, 20)}),
                  &AnvilManager::GetTotalAttack, 150, 240},
        TotalCase{
            "Health",
            MakeItem(SwordDef(), ItemRank::E, 0, 100, 0, {Affix(StatType::HealthPercent, 10)}),
            &AnvilManager::GetTotalMaxHealth, 100, 220},
        TotalCase{"Armor",
                  MakeItem(SwordDef(), ItemRank::E, 0, 0, 6, {Affix(StatType::ArmorPercent, 50)}),
                  &AnvilManager::GetTotalArmor, 4, 15},
        TotalCase{"AttackSpeed",
                  MakeItem(SwordDef(), ItemRank::E, 0, 0, 0,
                           {Affix(StatType::AttackSpeedFlat, 0.1f),
                            Affix(StatType::AttackSpeedPercent, 50)}),
                  &AnvilManager::GetFinalAttackSpeed, 1, 1.65f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ChargeCase {
    int32_t amount;
    int32_t expected;
};

class AnvilChargeTest : public AnvilManagerTest,
                        public ::testing::WithParamInterface<ChargeCase> {};

// A negative amount is ignored, not subtracted: -4 leaves the starting 3, and the badge agrees.
TEST_P(AnvilChargeTest, OnlyPositiveAmountsAddCharges) {
    AnvilManager* anvil = MakeAnvil();
    anvil->AppendCharges(GetParam().amount);
    EXPECT_EQ(anvil->CurrentCharges(), GetParam().expected);
    EXPECT_EQ(anvil->anvilCounterText->text(), std::to_string(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Anvil, AnvilChargeTest,
                         ::testing::Values(ChargeCase{2, 5}, ChargeCase{0, 3}, ChargeCase{-4, 3}));

// Each row below switches off exactly one of these, so a failure names the missing piece.
struct NoCraftCase {
    const char* name;
    bool database;  // a database at all
    bool items;     // with items
    bool configured;
    bool levels;
};

class AnvilNoCraftTest : public AnvilManagerTest,
                         public ::testing::WithParamInterface<NoCraftCase> {};

TEST_P(AnvilNoCraftTest, WithoutBaseItemsOrConfigurationNothingIsSpent) {
    const NoCraftCase& c = GetParam();
    // Emptied before the forge is made, while the pointer to the list stays valid; that keeps an
    // empty database apart from a null one.
    if (!c.items) weaponsOnly.clear();
    if (!c.levels) config.levels.clear();
    AnvilManager* anvil = MakeAnvil([&](AnvilManager& a) {
        if (!c.database) a.itemDatabase = nullptr;
        if (!c.configured) a.forgeConfig = nullptr;
    });
    anvil->CraftRandomItem();
    // The checks on the setup must come before the charge is spent, or a craft that cannot succeed
    // would still cost one.
    EXPECT_EQ(anvil->CurrentCharges(), 3);
    EXPECT_EQ(anvil->CurrentXP(), 0);
    EXPECT_EQ(links.forgeUses, 0);
    EXPECT_TRUE(links.sounds.empty());
    EXPECT_EQ(WeaponSlot(*anvil)->CurrentItem(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Anvil, AnvilNoCraftTest,
                         ::testing::Values(NoCraftCase{"NoDatabase", false, true, true, true},
                                           NoCraftCase{"EmptyDatabase", true, false, true, true},
                                           NoCraftCase{"NoConfig", true, true, false, true},
                                           NoCraftCase{"ConfigWithoutLevels", true, true, true,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnvilManagerTest, AConfigWithoutLevelsIsReportedOnce) {
    config.levels.clear();
    AnvilManager* anvil = MakeAnvil();
    eng::test::LogCapture log;
    // Both crafts fail on the same config, but the message is not repeated.
    anvil->CraftRandomItem();
    anvil->CraftRandomItem();
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "AnvilManager: forgeConfig has no levels!"), 1);
}

TEST_F(AnvilManagerTest, AnItemWithoutASlotViewIsLostAfterTheChargeIsSpent) {
    // Removes the last slot, the weapon one, while the database yields nothing but weapons.
    AnvilManager* anvil = MakeAnvil([](AnvilManager& a) { a.slots.pop_back(); });  // no weapon
    anvil->CraftRandomItem();
    // The price is paid even though no slot takes the item, so 3 - 1 = 2 charges remain, 15
    // experience is added and the head slot gets nothing.
    EXPECT_EQ(anvil->CurrentCharges(), 2);
    EXPECT_EQ(anvil->CurrentXP(), 15);
    EXPECT_EQ(links.forgeUses, 1);
    EXPECT_EQ(anvil->slots[0]->CurrentItem(), nullptr);
}

TEST_F(AnvilManagerTest, MissingCounterTutorialAndSoundAreSkipped) {
    SoundManager::Instance = nullptr;
    links.view.StepAside();
    AnvilManager* anvil = MakeAnvil([](AnvilManager& a) {
        a.anvilCounterText = nullptr;
        a.tutorialQuests = nullptr;
    });
    anvil->CraftRandomItem();
    anvil->AppendCharges(1);
    // 3 - 1 + 1: the craft and the added charge both work with nothing to show or play them.
    EXPECT_EQ(anvil->CurrentCharges(), 3);
    EXPECT_NE(WeaponSlot(*anvil)->CurrentItem(), nullptr);
}

TEST_F(AnvilManagerTest, TheLastToWakeIsInstanceUntilItIsDestroyed) {
    AnvilManager* first = MakeAnvil();
    AnvilManager* second = MakeAnvil();
    EXPECT_EQ(AnvilManager::Instance(), second);
    // The first forge is no longer the instance, so its destruction must not clear the pointer
    // that now belongs to the second.
    eng::Destroy(first->gameObject());
    RunFrames(1);
    EXPECT_EQ(AnvilManager::Instance(), second);
    eng::Destroy(second->gameObject());
    RunFrames(1);
    EXPECT_EQ(AnvilManager::Instance(), nullptr);
}

}  // namespace
}  // namespace game
