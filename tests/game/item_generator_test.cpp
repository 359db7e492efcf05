// Rank rolls, forge levels and random equipment.
#include "game/equipment/item_generator.h"  // Required for: ForgeLevelData, ForgeConfigSO

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/random.h"  // Required for: Random, State
#include "game_fixture.h"        // Required for: GameTest

namespace game {
namespace {

using eng::Random;

// A generator state whose next NextU32 returns `out`: inverts xoshiro128**'s output mix
// (rotl(s1 * 5, 7) * 9), so a test can force a draw to an exact end of its range.
Random::State StateWhoseNextIs(uint32_t out) {
    // An odd number is its own inverse in the lowest 3 bits, and each pass doubles the correct
    // bits: 3, 6, 12, 24, 48. Four passes already cover 32 bits. An even number has no inverse
    // here.
    auto inverse = [](uint32_t x) {  // of an odd number, modulo 2^32 (Newton's iteration)
        uint32_t inv = x;
        for (int i = 0; i < 5; ++i) inv *= 2 - x * inv;
        return inv;
    };
    // The steps are undone last to first: the factor 9, then the rotation, then the factor 5.
    const uint32_t y = out * inverse(9);
    // Rotating right by 7 takes back the left rotation by 7.
    const uint32_t t = (y >> 7) | (y << 25);
    // Only the second word decides the next output, so the others can be arbitrary. They must not
    // all be zero, because for out = 0 the second word is 0 too and xoshiro never leaves an
    // all-zero state.
    return Random::State{{0x12345678u, t * inverse(5), 0x9ABCDEF0u, 0x0F1E2D3Cu}};
}
// Both states fix just one draw and later ones follow the normal sequence, so they are set right
// before the call under test.
const Random::State LOWEST = StateWhoseNextIs(0);             // next Value() is 0
const Random::State HIGHEST = StateWhoseNextIs(0xFFFFFFFFu);  // next Value() is 1

// Equal states mean that two runs consumed the same draws, which equal results alone would not
// show.
bool SameState(const Random::State& a, const Random::State& b) {
    for (int i = 0; i < 4; ++i)
        if (a.s[i] != b.s[i]) return false;
    return true;
}

class ItemGeneratorTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The charges are static and shared by all tests, so they are cleared before and after
        // each one.
        ItemGenerator::GodRollCharges = 0;
    }
    void TearDown() override {
        ItemGenerator::GodRollCharges = 0;
        GameTest::TearDown();
    }
    // A generated item points to its definition, so callers keep the returned value in a local
    // that outlives the item.
    static ItemDefinitionSO Def(EquipSlotType slot) { return {"test_item", "Test", slot, nullptr}; }
};

TEST_F(ItemGeneratorTest, ForcedStatesHitTheEndsOfAFloatRange) {
    Random::SetState(LOWEST);
    EXPECT_EQ(Random::Range(0.9f, 1.1f), 0.9f);
    Random::SetState(HIGHEST);
    // The upper end of a float range can be reached, unlike in a half-open range.
    EXPECT_EQ(Random::Range(0.9f, 1.1f), 1.1f);
}

TEST_F(ItemGeneratorTest, DefaultWeightsRollAboutSeventyTwentyFiveFive) {
    const ForgeLevelData level;  // 70 / 25 / 5
    constexpr int N = 20000;
    int counts[ITEM_RANK_COUNT] = {};
    for (int i = 0; i < N; ++i) ++counts[static_cast<int>(level.RollRank())];
    // With 20000 rolls the standard deviation of this share is about 0.0032, so the tolerance is
    // more than four deviations wide.
    EXPECT_NEAR(counts[0] / double(N), 0.70, 0.015);
    EXPECT_NEAR(counts[1] / double(N), 0.25, 0.015);
    EXPECT_NEAR(counts[2] / double(N), 0.05, 0.008);
    for (int r = 3; r < ITEM_RANK_COUNT; ++r) EXPECT_EQ(counts[r], 0) << r;
}

TEST_F(ItemGeneratorTest, AWeightOnOneRankAlwaysRollsThatRank) {
    for (int only = 0; only < ITEM_RANK_COUNT; ++only) {
        ForgeLevelData level;
        // The order has to follow the numbers of ItemRank, F = 0 to S = 6, since the index is
        // compared with the rolled rank.
        float* weights[] = {&level.weightF, &level.weightE, &level.weightD, &level.weightC,
                            &level.weightB, &level.weightA, &level.weightS};
        // A total of 3 shows that weights are relative and need not add up to 100.
        for (int r = 0; r < ITEM_RANK_COUNT; ++r) *weights[r] = r == only ? 3.0f : 0.0f;
        for (int i = 0; i < 500; ++i) ASSERT_EQ(static_cast<int>(level.RollRank()), only);
    }
}

TEST_F(ItemGeneratorTest, ADrawOnTheTotalIsSEvenWithoutWeight) {
    const ForgeLevelData level;
    Random::SetState(HIGHEST);
    // The draw equals the total of 100. A rank's band includes its low end but not its high end,
    // so D's band, 95 to 100, misses it and the roll falls through to S.
    EXPECT_EQ(level.RollRank(), ItemRank::S);
    Random::SetState(LOWEST);
    EXPECT_EQ(level.RollRank(), ItemRank::F);
    // A draw of 0 skips ranks without weight.
    ForgeLevelData noF;
    noF.weightF = 0;
    Random::SetState(LOWEST);
    EXPECT_EQ(noF.RollRank(), ItemRank::E);
}

TEST_F(ItemGeneratorTest, LevelDataIsClampedToTheList) {
    ForgeConfigSO config;
    // Labels 1 to 3 sit at indices 0 to 2, so the returned label tells which entry was picked.
    for (int l = 1; l <= 3; ++l) config.levels.push_back({l, l * 100});
    const std::pair<int32_t, int32_t> cases[] = {
        {INT32_MIN, 1}, {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {99, 3}, {INT32_MAX, 3}};
    // INT32_MIN is among the cases because subtracting 1 from it before clamping would overflow.
    for (auto [asked, label] : cases) EXPECT_EQ(config.GetLevelData(asked).level, label) << asked;
    EXPECT_EQ(config.MaxLevel(), 3);
}

TEST_F(ItemGeneratorTest, AConfigWithoutLevelsGivesTheDefaultsAndOneError) {
    const ForgeConfigSO config;
    eng::test::LogCapture log;
    const ForgeLevelData& a = config.GetLevelData(1);
    const ForgeLevelData& b = config.GetLevelData(5);
    // Both lookups return a reference to the same default object, whatever level was asked for.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.weightF, 70);
    EXPECT_EQ(a.weightE, 25);
    EXPECT_EQ(a.weightD, 5);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "ForgeConfigSO"), 1);
}

TEST_F(ItemGeneratorTest, MainStatsBySlotAtBothEndsOfTheDraw) {
    struct Case {
        EquipSlotType slot;
        ItemRank rank;
        // Forces the main-stat factor to 0.9 or 1.1, as that factor is the first draw Generate
        // makes.
        Random::State state;
        // Expected values after rounding. An F weapon has a base of 38: 0.9 x 38 = 34.2 gives 34
        // and 1.1 x 38 = 41.8 gives 42. At E the base grows to 49.4, giving 44 and 54.
        int attack, health, defense;
    };
    // Float32 products, halves to even: 0.9 x 35 is exactly 31.5 (32), 1.1 x 35 is 38.5 (38),
    // 0.9 x 25 is 22.5 (22) and 1.1 x 25 is 27.5 (28).
    const Case cases[] = {
        {EquipSlotType::Weapon, ItemRank::F, LOWEST, 34, 0, 0},
        {EquipSlotType::Weapon, ItemRank::F, HIGHEST, 42, 0, 0},
        {EquipSlotType::Head, ItemRank::F, LOWEST, 0, 22, 2},
        {EquipSlotType::Head, ItemRank::F, HIGHEST, 0, 28, 2},
        {EquipSlotType::Finger, ItemRank::F, LOWEST, 20, 0, 0},
        {EquipSlotType::Finger, ItemRank::F, HIGHEST, 24, 0, 0},
        {EquipSlotType::Hand, ItemRank::F, LOWEST, 14, 0, 2},
        {EquipSlotType::Hand, ItemRank::F, HIGHEST, 18, 0, 2},
        {EquipSlotType::Body, ItemRank::F, LOWEST, 0, 32, 3},
        {EquipSlotType::Body, ItemRank::F, HIGHEST, 0, 38, 3},
        {EquipSlotType::Feet, ItemRank::F, LOWEST, 0, 18, 2},
        {EquipSlotType::Feet, ItemRank::F, HIGHEST, 0, 22, 2},
        {EquipSlotType::Weapon, ItemRank::E, LOWEST, 44, 0, 0},
        {EquipSlotType::Weapon, ItemRank::E, HIGHEST, 54, 0, 0},
        {EquipSlotType::Body, ItemRank::S, LOWEST, 0, 152, 13},  // 1.3^6 = 4.826809
        {static_cast<EquipSlotType>(9), ItemRank::F, HIGHEST, 0, 0, 0},
        // Below F the floors show: at least 1 attack, 5 health, 1 armour.
        {EquipSlotType::Weapon, static_cast<ItemRank>(-20), HIGHEST, 1, 0, 0},
        {EquipSlotType::Body, static_cast<ItemRank>(-20), HIGHEST, 0, 5, 1},
    };
    for (const Case& c : cases) {
        const ItemDefinitionSO def = Def(c.slot);
        // Set anew for every case, because the previous Generate has moved the generator on.
        Random::SetState(c.state);
        EquipmentItemPtr item = ItemGenerator::Generate(&def, c.rank);
        ASSERT_TRUE(item);
        const std::string what = std::string(SlotName(c.slot)) + " " + RankName(c.rank);
        EXPECT_EQ(item->mainAttack, c.attack) << what;
        EXPECT_EQ(item->mainHealth, c.health) << what;
        EXPECT_EQ(item->mainDefense, c.defense) << what;
        EXPECT_EQ(item->definition, &def);
        EXPECT_EQ(item->rank, c.rank);
    }
}

TEST_F(ItemGeneratorTest, SeededItemsStayInsideTheirRanges) {
    const ItemDefinitionSO weapon = Def(EquipSlotType::Weapon);
    const ItemDefinitionSO body = Def(EquipSlotType::Body);
    // The bounds are the results for the lowest and highest factor in the test above, so any draw
    // in between must stay within them.
    for (int i = 0; i < 2000; ++i) {
        EquipmentItemPtr e = ItemGenerator::Generate(&weapon, ItemRank::E);
        ASSERT_GE(e->mainAttack, 44);
        ASSERT_LE(e->mainAttack, 54);
        ASSERT_EQ(e->affixes.size(), 1u);
        EquipmentItemPtr f = ItemGenerator::Generate(&body, ItemRank::F);
        ASSERT_GE(f->mainHealth, 32);
        ASSERT_LE(f->mainHealth, 38);
        // Armour does not vary with the draw, so it is compared exactly.
        ASSERT_EQ(f->mainDefense, 3);
        ASSERT_TRUE(f->affixes.empty());
    }
}

// The rank's number is the number of lines, from none at F to six at S. This needs the charges at
// 0, since a god roll can add a seventh line to an S item.
TEST_F(ItemGeneratorTest, ARankedItemCarriesOneLinePerRank) {
    const ItemDefinitionSO def = Def(EquipSlotType::Hand);
    for (int rank = 0; rank < ITEM_RANK_COUNT; ++rank)
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(ItemGenerator::Generate(&def, static_cast<ItemRank>(rank))->affixes.size(),
                      static_cast<size_t>(rank));
}

TEST_F(ItemGeneratorTest, StatLinesKeepTheirKindsRangeRoundingAndPercentSign) {
    struct Range {
        // True scales the range by the full rank multiplier, false by the damped one.
        bool rankScaled;
        // The range before any rank scaling.
        float low, high;
        float step;  // rounding step of the stored value
        bool isPercent;
    };
    // Rows are indexed by the number of the stat kind, so a kind added or moved in the enum needs
    // the same change here.
    const Range ranges[STAT_TYPE_COUNT] = {
        {true, 10, 18, 1, false},
        {true, 15, 28, 1, false},
        {true, 2.5f, 4.5f, 1, false},
        {false, 8, 15, 0.1f, true},
        {false, 10, 16, 0.1f, true},
        {false, 10, 18, 0.1f, true},
        {false, 0.06f, 0.12f, 0.01f, false},
        {false, 7, 13, 0.1f, true},
        {false, 4, 8, 0.1f, true},
        {false, 15, 28, 0.1f, true},
        {false, 8, 15, 0.1f, true},
        {false, 3, 6, 0.1f, true},
        {false, 3.5f, 6.5f, 0.1f, true},
        {false, 1, 2, 0.1f, true},
        {true, 2.5f, 5, 0.1f, false},
        {false, 0.6f, 1.2f, 0.1f, true},
    };
    const ItemDefinitionSO def = Def(EquipSlotType::Feet);
    bool seen[STAT_TYPE_COUNT] = {};
    for (int rank = 1; rank < ITEM_RANK_COUNT; ++rank) {
        const float m = static_cast<float>(std::pow(1.3, rank));
        // Only 22% of the growth counts for these kinds: at S the multiplier is about 4.83, but
        // this one is about 1.84.
        const float s = (m - 1) * 0.22f + 1;
        for (int i = 0; i < 300; ++i) {
            const EquipmentItemPtr item =
                ItemGenerator::Generate(&def, static_cast<ItemRank>(rank));
            for (const ItemAffix& a : item->affixes) {
                const int k = static_cast<int>(a.statType);
                ASSERT_TRUE(k >= 0 && k < STAT_TYPE_COUNT);
                seen[k] = true;
                const Range& r = ranges[k];
                const float base = r.rankScaled ? m : s;
                // Rounding comes after scaling and can pass the range by half a step. The third
                // kind at E tops out at 1.3 x 4.5 = 5.85, which is stored as 6.
                ASSERT_GE(a.value, base * r.low - r.step / 2 - 1e-4f) << k << " rank " << rank;
                ASSERT_LE(a.value, base * r.high + r.step / 2 + 1e-4f) << k << " rank " << rank;
                // A stored value has to be a whole number of steps, with a little slack for float
                // error.
                const float steps = a.value / r.step;
                ASSERT_NEAR(steps, std::round(steps), 1e-3f) << k << " " << a.value;
                ASSERT_EQ(a.isPercent, r.isPercent) << k;
            }
        }
    }
    // A kind that was never drawn would otherwise pass without its row being checked.
    for (int k = 0; k < STAT_TYPE_COUNT; ++k) EXPECT_TRUE(seen[k]) << k;
}

// The replay test below relies on this order when it compares a drawn pool index directly with a
// stat kind.
TEST_F(ItemGeneratorTest, TheAffixPoolIsEveryKindInOrder) {
    for (int k = 0; k < STAT_TYPE_COUNT; ++k)
        EXPECT_EQ(static_cast<int>(ItemGenerator::AllAffixPool[k]), k);
}

// Counts the leading lines that share the first line's kind.
size_t LeadingRun(const EquipmentItem& item) {
    // An item without lines gives 0, because the size is checked before the first line is read.
    size_t n = 0;
    while (n < item.affixes.size() && item.affixes[n].statType == item.affixes[0].statType) ++n;
    return n;
}

TEST_F(ItemGeneratorTest, AGodRollRepeatsTheFirstLineOfAnSItemOnce) {
    const ItemDefinitionSO def = Def(EquipSlotType::Weapon);
    bool sawSeven = false;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        Random::InitState(seed);
        ItemGenerator::GodRollCharges = 1;
        EquipmentItemPtr item = ItemGenerator::Generate(&def, ItemRank::S);
        EXPECT_EQ(ItemGenerator::GodRollCharges, 0);
        const size_t lines = item->affixes.size();
        // The first line is repeated c times, c from 1 to 6, and the rest is filled up to six
        // lines. With c = 5 that makes exactly six, while c = 6 makes seven.
        ASSERT_TRUE(lines == 6 || lines == 7) << seed;
        // Even the smallest count, c = 1, puts one copy behind the first line.
        ASSERT_GE(LeadingRun(*item), 2u) << seed;
        if (lines == 7) {
            ASSERT_EQ(LeadingRun(*item), 7u) << seed;  // c = 6: all of one kind
        }
        sawSeven |= lines == 7;
        // The charge is spent: the next S item has its plain six lines.
        ASSERT_EQ(ItemGenerator::Generate(&def, ItemRank::S)->affixes.size(), 6u);
    }
    EXPECT_TRUE(sawSeven);  // c = 6 comes one time in six
}

TEST_F(ItemGeneratorTest, TheDrawsComeInTheirFixedOrder) {
    // Replays the documented order with the same generator: main-stat factor, first kind and its
    // value, god-roll count, repeated values, then kind and value per remaining line.
    const ItemDefinitionSO def = Def(EquipSlotType::Weapon);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Random::InitState(seed);
        ItemGenerator::GodRollCharges = 1;
        EquipmentItemPtr item = ItemGenerator::Generate(&def, ItemRank::C);
        // Kept so that the replay can be checked for having used exactly as many draws.
        const Random::State after = Random::GetState();

        Random::InitState(seed);
        // C is rank 3, hence three factors of 1.3, about 2.197 before the random factor.
        const float a = 1.3f * 1.3f * 1.3f * Random::Range(0.9f, 1.1f);
        std::vector<int> kinds{Random::IntInclusive(0, 15)};
        // The value is thrown away, but its draw must be made or all later ones would shift.
        Random::Value();
        // The upper limit is the rank's number, 3 for C.
        const int c = Random::IntInclusive(1, 3);
        for (int i = 0; i < c; ++i) {
            kinds.push_back(kinds[0]);
            Random::Value();
        }
        // Fills up to the three lines of a C item: one more for c = 1 and none for c = 2. For c =
        // 3 the limit is -1, so the loop is skipped and the item has four lines.
        for (int i = 0; i < 3 - 1 - c; ++i) {
            kinds.push_back(Random::IntInclusive(0, 15));
            Random::Value();
        }
        EXPECT_TRUE(SameState(Random::GetState(), after)) << "seed " << seed;
        // 38 is the weapon's base attack, and 0.51 allows for rounding to a whole number plus
        // float error.
        EXPECT_NEAR(item->mainAttack, a * 38, 0.51f) << seed;
        ASSERT_EQ(item->affixes.size(), kinds.size()) << seed;
        for (size_t i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(static_cast<int>(item->affixes[i].statType), kinds[i]) << seed << " " << i;
    }
}

TEST_F(ItemGeneratorTest, AnFItemKeepsTheChargesAndDrawsOnce) {
    const ItemDefinitionSO def = Def(EquipSlotType::Head);
    ItemGenerator::GodRollCharges = 3;
    const Random::State before = Random::GetState();
    EquipmentItemPtr item = ItemGenerator::Generate(&def, ItemRank::F);
    EXPECT_TRUE(item->affixes.empty());
    // Without lines there is nothing to repeat, so an F item spends no charge.
    EXPECT_EQ(ItemGenerator::GodRollCharges, 3);
    const Random::State after = Random::GetState();
    // Rewinds and makes a single draw, the main-stat factor, which must lead to the same state.
    Random::SetState(before);
    Random::Value();
    EXPECT_TRUE(SameState(Random::GetState(), after));

    ItemGenerator::Generate(&def, ItemRank::E);
    ItemGenerator::Generate(&def, ItemRank::D);
    EXPECT_EQ(ItemGenerator::GodRollCharges, 1);  // one charge per ranked item
}

TEST_F(ItemGeneratorTest, NoBaseItemMakesNoItemAndOneError) {
    eng::test::LogCapture log;
    const Random::State before = Random::GetState();
    EXPECT_EQ(ItemGenerator::Generate(nullptr, ItemRank::S), nullptr);
    EXPECT_EQ(ItemGenerator::Generate(nullptr, ItemRank::E), nullptr);
    // The null check comes before any draw, so a failed call leaves the random sequence untouched.
    EXPECT_TRUE(SameState(Random::GetState(), before));
    // Two failed calls with different ranks still log a single error.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "ItemGenerator"), 1);
}

}  // namespace
}  // namespace game
