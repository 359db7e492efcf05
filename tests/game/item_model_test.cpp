// Item texts, names, scrap values and power scores.
#include "game/equipment/equipment_item.h"  // Required for: ItemDefinitionSO, ItemAffix

#include <gtest/gtest.h>

#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "game/localization/loc.h"            // Required for: Loc, Lang
#include "game_fixture.h"                     // Required for: GameTest

namespace game {
namespace {

// Localization, prefs and the two overrides are global state, so they are set up before a test and
// cleaned up after it. Tests that expect English text without calling SetLanguage rely on the "en"
// set here.
class ItemModelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Loc::ResetForTests();
        eng::Prefs::UseMemory();
        eng::Prefs::DeleteAll();
        eng::OverrideSystemLanguage("en");
    }
    // Only the stat line test overrides the numeric locale, and it leaves the cleanup to this
    // method. The base fixture goes last, the reverse of SetUp.
    void TearDown() override {
        Loc::ResetForTests();
        eng::Prefs::DeleteAll();
        eng::OverrideSystemLanguage("");
        eng::OverrideNumericLocale("");
        GameTest::TearDown();
    }
};

// Casts without a range check, so tests can also pass values outside the table of kinds, such as
// 16, 20, 30 and -1.
StatType Kind(int v) {
    return static_cast<StatType>(v);
}

TEST_F(ItemModelTest, EveryStatKindHasItsName) {
    // The index is the enum's numeric value, so the order matters. Labels repeat because kinds can
    // share one: Attack and DamagePercent both read "Damage". If the count grows without a new
    // entry here, the array ends in null pointers, and the check for 16 below no longer covers an
    // unknown kind.
    const char* names[STAT_TYPE_COUNT] = {
        "Damage",       "Health",       "Armor",       "Damage",      "Max Health", "Armor",
        "Attack Speed", "Attack Speed", "Crit Chance", "Crit Damage", "Armor Pen",  "Evasion",
        "DMG Resist",   "Lifesteal",    "HP Regen",    "HP Regen"};
    for (int k = 0; k < STAT_TYPE_COUNT; ++k) EXPECT_EQ(ItemAffix::GetStatName(Kind(k)), names[k]);
    EXPECT_EQ(ItemAffix::GetStatName(Kind(16)), "16");
    EXPECT_EQ(ItemAffix::GetStatName(Kind(-1)), "-1");
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(ItemAffix::GetStatName(StatType::CritMultiplier), "Крит. урон");
}

TEST_F(ItemModelTest, AStatLineShowsSignNumberAndPercent) {
    struct Case {
        StatType type;
        float value;
        bool isPercent;
        const char* text;
    };
    // Zero gets a plus sign, and so does -0.0f, which plain number formatting would print as -0.
    // Flat attack speed keeps two decimals, so 0.1 reads +0.10 and 0.07 is not rounded to 0.1. The
    // percent sign follows isPercent, not the kind, as the unknown kind 20 shows.
    const Case cases[] = {
        {StatType::Attack, 14, false, "Damage: +14"},
        {StatType::CritChance, 6.5f, true, "Crit Chance: +6.5%"},
        {StatType::AttackSpeedFlat, 0.1f, false, "Attack Speed: +0.10"},
        {StatType::AttackSpeedFlat, 0.07f, false, "Attack Speed: +0.07"},
        {StatType::Evasion, 0, true, "Evasion: +0%"},
        {StatType::Evasion, -0.0f, true, "Evasion: +0%"},
        {StatType::Attack, -3, false, "Damage: -3"},
        {StatType::DamagePercent, 12, true, "Damage: +12%"},
        {StatType::HealthRegenPercent, 0.9f, true, "HP Regen: +0.9%"},
        {StatType::HealthRegenFlat, 3.5f, false, "HP Regen: +3.5"},
        {Kind(20), 5, true, "20: +5%"},
    };
    // A decimal-comma device changes nothing: stat lines use the decimal point.
    eng::OverrideNumericLocale("ru_RU.UTF-8");
    for (const Case& c : cases) {
        const ItemAffix a{c.type, c.value, c.isPercent};
        EXPECT_EQ(a.GetDisplayText(), c.text);
    }
    Loc::SetLanguage(Lang::RU);
    // The extra parentheses are required: braces don't protect commas from the preprocessor, which
    // would split the initializer into several macro arguments. The numeric locale override is
    // still active here.
    EXPECT_EQ((ItemAffix{StatType::CritChance, 6.5f, true}.GetDisplayText()), "Крит. шанс: +6.5%");
}

TEST_F(ItemModelTest, TheDescriptionListsAttackArmourHealthThenTheLines) {
    struct Case {
        int attack, defense, health;
        std::vector<ItemAffix> affixes;
        const char* text;
    };
    // A main stat of zero or below gets no line, so -4 attack leaves no trace. Affixes keep their
    // list order and equal kinds are not summed: 12 and 9 stay two lines instead of +21. Newlines
    // stand only between lines, never at the end.
    const Case cases[] = {
        {20,
         2,
         0,
         {{StatType::CritChance, 6.5f, true}},
         "Damage: +20\nArmor: +2\nCrit Chance: +6.5%"},
        {0, 3, 40, {}, "Armor: +3\nHealth: +40"},
        {0, 0, 0, {}, ""},
        {0, 0, 0, {{StatType::Lifesteal, 1.5f, true}}, "Lifesteal: +1.5%"},
        {-4,
         0,
         0,
         {{StatType::Attack, 12, false}, {StatType::Attack, 9, false}},
         "Damage: +12\nDamage: +9"},
    };
    for (const Case& c : cases) {
        EquipmentItem item;
        item.mainAttack = c.attack;
        item.mainDefense = c.defense;
        item.mainHealth = c.health;
        item.affixes = c.affixes;
        EXPECT_EQ(item.GetStatsDescription(), c.text);
    }
}

TEST_F(ItemModelTest, ScrapValueByRank) {
    // Values double from 10 to 80, then go on with 150, 300 and 600. Ranks outside 0 to 6 fall
    // back to 10, the value of the lowest rank.
    const std::pair<int, int32_t> cases[] = {{0, 10},  {1, 20},  {2, 40}, {3, 80}, {4, 150},
                                             {5, 300}, {6, 600}, {7, 10}, {-1, 10}};
    for (auto [rank, xp] : cases) {
        EquipmentItem item;
        item.rank = static_cast<ItemRank>(rank);
        EXPECT_EQ(item.ScrapXP(), xp) << rank;
    }
}

TEST_F(ItemModelTest, PowerScoreWeighsMainStatsAndEveryKind) {
    EquipmentItem item;
    item.mainAttack = 10;
    item.mainDefense = 2;
    item.mainHealth = 30;
    // Attack weighs 2.5, defense 2 and health 0.5, so 10, 2 and 30 give 25 + 4 + 15 = 44.
    EXPECT_FLOAT_EQ(item.ExactPowerScore(), 25 + 4 + 15);

    // Indexed by the kind's numeric value, like the name table. isPercent is false for each kind
    // in the loop, so the weight has to come from the kind alone.
    const float weights[STAT_TYPE_COUNT] = {2.5f, 0.5f, 2, 3,    2.5f, 2.2f, 250, 3,
                                            3.8f, 1.1f, 2, 3.5f, 4.2f, 14,   5,   22};
    for (int k = 0; k < STAT_TYPE_COUNT; ++k) {
        EquipmentItem one;
        one.affixes = {{Kind(k), 2, false}};
        EXPECT_FLOAT_EQ(one.ExactPowerScore(), 2 * weights[k]) << k;
    }
    item.affixes = {{StatType::AttackSpeedFlat, 0.1f, false},
                    {Kind(30), 4, true},
                    {StatType::Attack, -3, false}};
    // Affixes add to the 44 from the main stats: 0.1 × 250 = 25, the unknown kind 30 counts with
    // weight 1 and gives 4, and -3 × 2.5 takes off 7.5, for 65.5 in total.
    EXPECT_FLOAT_EQ(item.ExactPowerScore(), 44 + 25 + 4 - 7.5f);
}

TEST_F(ItemModelTest, ABaseItemShowsItsLocalizedNameElseItsOwn) {
    struct Case {
        const char* id;
        const char* en;
        const char* ru;
    };
    // An id without a translation, such as mystery_axe, falls back to the definition's own name in
    // both languages.
    const Case cases[] = {
        {"simple_sword", "Broadsword", "Клинок"},
        {"queens_ring", "Queen's Ring", "Кольцо Королевы"},
        {"mystery_axe", "Fallback", "Fallback"},
        {"", "Fallback", "Fallback"},
    };
    for (Lang lang : {Lang::EN, Lang::RU}) {
        Loc::SetLanguage(lang);
        for (const Case& c : cases) {
            const ItemDefinitionSO def{c.id, "Fallback", EquipSlotType::Weapon, nullptr};
            EXPECT_EQ(def.LocalizedName(), lang == Lang::EN ? c.en : c.ru) << c.id;
        }
    }
}

TEST_F(ItemModelTest, RankAndSlotNames) {
    const char* ranks[] = {"F", "E", "D", "C", "B", "A", "S"};
    for (int r = 0; r < ITEM_RANK_COUNT; ++r)
        EXPECT_STREQ(RankName(static_cast<ItemRank>(r)), ranks[r]);
    EXPECT_STREQ(RankName(static_cast<ItemRank>(7)), "7");
    EXPECT_STREQ(RankName(static_cast<ItemRank>(-12)), "-12");

    const char* slots[] = {"Weapon", "Head", "Finger", "Hand", "Body", "Feet"};
    for (int s = 0; s < EQUIP_SLOT_COUNT; ++s) {
        const auto slot = static_cast<EquipSlotType>(s);
        EXPECT_STREQ(SlotName(slot), slots[s]);
        // Starting from Feet, a parse that returns true without writing its result fails for the
        // other five slots.
        EquipSlotType parsed = EquipSlotType::Feet;
        EXPECT_TRUE(ParseSlotName(slots[s], parsed));
        EXPECT_EQ(parsed, slot);
    }
    // An unknown slot gives empty text, unlike an unknown rank, which gives its number.
    EXPECT_STREQ(SlotName(static_cast<EquipSlotType>(6)), "");
    // Parsing needs an exact match: a lower-case first letter or a trailing space is enough to
    // fail, and a failed parse must leave the output as it was.
    for (const char* bad : {"weapon", "", "Neck", "Weapon "}) {
        EquipSlotType parsed = EquipSlotType::Head;
        EXPECT_FALSE(ParseSlotName(bad, parsed)) << bad;
        EXPECT_EQ(parsed, EquipSlotType::Head);
    }
    EquipSlotType parsed = EquipSlotType::Head;
    EXPECT_FALSE(ParseSlotName(nullptr, parsed));
}

}  // namespace
}  // namespace game
