// The sword strike: the cone, the seven-hit limit, the damage formula, kills and their rewards,
// the heal, and the hit rings.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "crowd_combat_fixture.h"  // Required for: CrowdCombatTest, VALUE_ZERO, VALUE_ONE

namespace game {
namespace {

using eng::Vec3;

// Each test places enemies around the player in slot 0, calls ApplyDamageInArea once or more, and
// reads back what the strike left behind: health, states, hit rings, number records, forge charges
// and the random state. The fixture fixes the attack at 100 and the facing at +z, so a blow lies
// between 85 and 115 before criticals and armour. Where an exact result matters, the random
// generator is first loaded with chosen words: a hit draws its critical roll, then its blow, and a
// kill draws its gold after that. Statistical tests leave the generator alone and allow a
// tolerance instead.
constexpr float HIT_RADIUS = 2.5f;  // what the attack state passes

class AreaDamageTest : public CrowdCombatTest {
protected:
    void SetUp() override {
        CrowdCombatTest::SetUp();
        MakeArena();
        PlayerData().damage = 100;  // without a forge the attack is the bare 100
        Player().rotY = 0;          // facing +z
    }
    // The centre argument is not used: the strike is measured from slot 0.
    int32_t Strike() { return em->ApplyDamageInArea(Vec3(100, 0, 100), HIT_RADIUS); }
    // Compares with the maximum, so it only works on an enemy placed at full health, and only
    // while the health is small enough for a float to show the loss.
    bool WasHit(int32_t i) { return em->GetDataPool()[i].health < em->GetDataPool()[i].healthMax; }
    float Lost(int32_t i) { return em->GetDataPool()[i].healthMax - em->GetDataPool()[i].health; }
    // The next strike's first hit: v (the critical roll) and the blow at one end of its range.
    void SetFirstHit(uint32_t vWord, bool highEnd, uint32_t third = 0) {
        // The words are handed out in draw order, so only the first enemy hit gets the chosen
        // values. VALUE_ZERO gives the low end of the range, 85 for an attack of 100, and
        // VALUE_ONE the high end, 115.
        eng::Random::SetState(StateYielding(vWord, highEnd ? VALUE_ONE : VALUE_ZERO, third));
    }
};

// No forge, numbers, bridge or links.
class AreaDamageBareTest : public GameTest {};

// The largest x for which (x, 1) lies exactly 60° off +z as the strike measures it.
float SixtyDegreeX() {
    // Stays 0 if no float in the range gives exactly 0.5, which the caller asserts against.
    float found = 0;
    float x = 1.7f;
    // Walks float by float through the neighbourhood of the square root of 3, about 1.732.
    // Neighbours are about 1.2e-7 apart here, so 1.7 to 1.76 takes some 500,000 steps and the
    // count limit is never what ends the loop. Several neighbours may round to 0.5; overwriting
    // the result keeps the largest, so the very next float is already outside the cone.
    for (int k = 0; k < 1000000 && x < 1.76f; ++k, x = std::nextafter(x, 2.0f))
        if (1.0f / std::sqrt(x * x + 1.0f) == 0.5f) found = x;
    return found;
}

// The cone's edge belongs to the cone (dot product >= 0.5) and so does the radius itself. Below a
// centimetre of horizontal distance there is no usable direction, so an enemy on the player's spot
// is passed over.
TEST_F(AreaDamageTest, TheConeReachesSixtyDegreesAndTheRadiusFromThePlayer) {
    const float x60 = SixtyDegreeX();
    ASSERT_GT(x60, 0.0f);
    struct Case {
        const char* what;
        Vec3 offset;
        bool hit;
    };
    const Case cases[] = {
        {"straight ahead", Vec3(0, 0, 2), true},
        {"a dot product of exactly 0.5", Vec3(x60, 0, 1), true},
        {"just past 60 degrees", Vec3(std::nextafter(x60, 2.0f), 0, 1), false},
        {"to the side", Vec3(2, 0, 0), false},
        {"behind", Vec3(0, 0, -1), false},
        {"at the radius", Vec3(0, 0, 2.5f), true},
        {"past the radius", Vec3(0, 0, 2.5001f), false},
        {"high above: only the horizontal counts", Vec3(0, 5, 2), true},
        {"on the player's spot", Vec3(0, 0, 0), false},
        {"within a centimetre", Vec3(0, 0, 0.009f), false},
        {"just beyond a centimetre", Vec3(0, 0, 0.0101f), true},
    };
    for (const Case& c : cases) {
        // Placing into the same slot again gives each case a full-health target, so damage from
        // the case before cannot pass for a hit.
        PlaceEnemy(2, c.offset);
        const int32_t result = Strike();
        EXPECT_EQ(WasHit(2), c.hit) << c.what;
        // A strike returns 0 for no hit, 1 for a hit and 2 when a hit was critical. The rolls are
        // left to chance here, so either of the last two counts.
        EXPECT_EQ(result >= 1, c.hit) << c.what;
    }
}

// The passed centre is the origin, and slot 3 would be a perfect target from there. Only slot 2,
// two units ahead of the moved player, may lose health.
TEST_F(AreaDamageTest, TheAreaFollowsThePlayerWhateverCentreIsPassed) {
    Player().position = Vec3(-7, 0, 12);
    PlaceEnemy(2, Vec3(-7, 0, 14));
    PlaceEnemy(3, Vec3(0, 0, 2));  // ahead of the origin, far from the player
    EXPECT_EQ(em->ApplyDamageInArea(Vec3(0, 0, 0), HIT_RADIUS) >= 1, true);
    EXPECT_TRUE(WasHit(2));
    EXPECT_FALSE(WasHit(3));
}

TEST_F(AreaDamageTest, TheConeTurnsWithThePlayer) {
    Player().rotY = 90;  // facing +x
    PlaceEnemy(2, Vec3(2, 0, 0));
    PlaceEnemy(3, Vec3(0, 0, 2));
    Strike();
    EXPECT_TRUE(WasHit(2));
    EXPECT_FALSE(WasHit(3));
}

TEST_F(AreaDamageTest, OnlyStandingMovingAttackingAndDummyEntitiesCanBeHit) {
    struct Case {
        EntityState state;
        bool hit;
    };
    const Case cases[] = {
        {EntityState::Idle, true},   {EntityState::Walk, true},      {EntityState::Run, true},
        {EntityState::Attack, true}, {EntityState::Dummy, true},     {EntityState::Death, false},
        {EntityState::Dead, false},  {EntityState::Inactive, false},
    };
    for (const Case& c : cases) {
        PlaceEnemy(2, Vec3(0, 0, 1));
        // The state is set after placing, so the enemy has full health whatever its state, and the
        // state alone decides whether it is hit.
        em->SetState(2, c.state);
        Strike();
        EXPECT_EQ(WasHit(2), c.hit) << EntityStateName(c.state);
    }
}

// The ten stand in a row from x = -0.4 to 0.5 at z = 1.5. The farthest is about 1.58 away and 18
// degrees off the facing, so all are well inside the cone and only the limit of seven can spare
// slots 9 to 11.
TEST_F(AreaDamageTest, OfTenEnemiesInTheConeTheSevenLowestSlotsAreHit) {
    for (int32_t i = 2; i <= 11; ++i)
        PlaceEnemy(i, Vec3(0.1f * static_cast<float>(i - 6), 0, 1.5f));
    EXPECT_GE(Strike(), 1);
    for (int32_t i = 2; i <= 11; ++i) EXPECT_EQ(WasHit(i), i <= 8) << "slot " << i;
    // Rings are handed out in the order of the hits, so ring k belongs to slot 2 + k and floats
    // one unit above it. Seven hits use up the whole ring buffer, which is why the next index is
    // back at 0.
    for (int k = 0; k < MAX_HIT_RINGS; ++k) {
        EXPECT_TRUE(em->hitRing(k).active);
        EXPECT_EQ(em->hitRing(k).pos, em->GetPool()[2 + k].position + Vec3(0, 1, 0));
    }
    EXPECT_EQ(EntityManagerTestAccess::NextHitRingIndex(*em), 0);
}

TEST_F(AreaDamageTest, NothingInReachHitsNothing) {
    PlaceEnemy(2, Vec3(0, 0, -2));
    // Below the maximum on purpose: at full health a wrongly given heal would be capped away and
    // go unnoticed.
    const float health = PlayerData().health = 50;
    EXPECT_EQ(Strike(), 0);
    EXPECT_FALSE(em->hitRing(0).active);
    EXPECT_EQ(PlayerData().health, health);
}

// One hit with its draws set: v decides the critical hit, the blow is at an end of its range.
struct HitCase {
    const char* name;
    std::vector<ItemAffix> lines;
    int32_t flatAttack;
    int32_t enemyArmor;
    bool critical;  // v = 0 (critical) or v = 1 (not)
    bool highEnd;   // the blow at 1.15 × attack instead of 0.85 ×
    int32_t expected;
};

class AreaHitTest : public AreaDamageTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(AreaHitTest, TheBlowIsRolledCritAndArmourAppliedAndRounded) {
    const HitCase& c = GetParam();
    // Cases with neither lines nor flat attack stay without a forge, so they also cover the path
    // where no equipment exists.
    if (!c.lines.empty() || c.flatAttack != 0) EquipForge(c.lines, c.flatAttack);
    WireNumbers();
    // 100000 health survives every case and is still small enough for a float to hold the loss
    // exactly, which the equality check on the lost health needs.
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10, 100000.0f, c.enemyArmor);
    SetFirstHit(c.critical ? VALUE_ZERO : VALUE_ONE, c.highEnd);
    EXPECT_EQ(Strike(), c.critical ? 2 : 1);
    EXPECT_EQ(Lost(2), static_cast<float>(c.expected));
    const DamageNumbersManager::DamageNumber& shown = numbers->record(0);
    EXPECT_EQ(shown.rawValue, c.expected);
    EXPECT_EQ(shown.type, c.critical ? 1 : 0);
    EXPECT_EQ(shown.monsterIdx, 2);
    EXPECT_LE(glm::length(shown.pos - Vec3(0, 1.0f - 0.25f, 1)), 0.1f);
}

// Attack is (100 + flat) raised by the percentage, times 0.85 or 1.15, times the critical
// multiplier, divided by 1 + 0.06 × the armour left after penetration. For PenetrationHalves, 50
// of 100 armour remain: 85 / (3 + 1) = 21.25, rounded to 21. For CritMultiplierAdds the 50 % is
// added to the 1.5: 85 × 2.0 = 170.
INSTANTIATE_TEST_SUITE_P(
    AreaDamage, AreaHitTest,
    ::testing::Values(
        HitCase{"LowEnd", {}, 0, 0, false, false, 85},
        HitCase{"HighEnd", {}, 0, 0, false, true, 115},
        // 85 × 1.5 = 127.5, which rounds to the even 128.
        HitCase{"CritMultiplierZeroIsOneAndAHalf", {}, 0, 0, true, false, 128},
        HitCase{
            "CritMultiplierAdds", {Affix(StatType::CritMultiplier, 50)}, 0, 0, true, false, 170},
        HitCase{"EquipmentAttack", {}, 100, 0, false, false, 170},
        HitCase{"EquipmentAttackPercent",
                {Affix(StatType::DamagePercent, 100)},
                0,
                0,
                false,
                false,
                170},
        // 200 armour: 85 / (12 + 1) = 6.54.
        HitCase{"ArmourDivides", {}, 0, 200, false, false, 7},
        HitCase{
            "PenetrationHalves", {Affix(StatType::ArmorPenetration, 50)}, 0, 100, false, false, 21},
        // Full penetration is capped at 95 %: 10 of 200 armour remain, 85 / 1.6 = 53.1.
        HitCase{"PenetrationIsCapped",
                {Affix(StatType::ArmorPenetration, 100)},
                0,
                200,
                false,
                false,
                53},
        HitCase{"NegativePenetrationCountsAsNone",
                {Affix(StatType::ArmorPenetration, -50)},
                0,
                200,
                false,
                false,
                7},
        HitCase{"NegativeArmourCountsAsNone", {}, 0, -50, false, false, 85}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AreaDamageTest, WithoutEquipmentOneHitInTwentyIsCritical) {
    // Enough health to outlive 6000 strikes. At 1e12 neighbouring floats are 65536 apart, so a
    // blow of about 100 does not even change the health; the test must therefore read the return
    // value and not the loss.
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10, 1e12f);
    const int strikes = 6000;
    int critical = 0;
    for (int s = 0; s < strikes; ++s) critical += Strike() == 2 ? 1 : 0;
    // The standard deviation of the share is about 0.0028 for 6000 strikes, so the tolerance is a
    // little over four of them.
    EXPECT_NEAR(critical / static_cast<double>(strikes), 0.05, 0.012);
}

TEST_F(AreaDamageTest, TheCritChanceIsTheEquipmentsPlusAFloorOfFivePercentCappedAtOne) {
    struct Case {
        float critPercent;  // the equipment's
        uint32_t vWord;
        bool critical;
    };
    // The roll is made from the upper 24 bits of the word, hence the shift by 8: 838000 of about
    // 16.78 million steps is just under 0.05.
    const uint32_t justBelowFive = 838000u << 8;  // v = 0.04995
    const uint32_t justAboveFive = 839000u << 8;  // v = 0.05001
    const uint32_t almostOne = 16777000u << 8;    // v = 0.99998720
    const Case cases[] = {
        {0, VALUE_ZERO, true},    {0, justBelowFive, true}, {0, justAboveFive, false},
        {99, almostOne, true},    {99, VALUE_ONE, false},  // capped: v = 1 is not below 1
        {-10, VALUE_ZERO, false},  // a negative chance counts as none, floor included
    };
    for (const Case& c : cases) {
        // Starts every case afresh so that only its own affix is worn; the arena and the attack
        // from SetUp have to be set up again after it.
        eng::test::ResetEngine();
        MakeArena();
        PlayerData().damage = 100;
        EquipForge({Affix(StatType::CritChance, c.critPercent)});
        PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10, 1e12f);
        SetFirstHit(c.vWord, false);
        EXPECT_EQ(Strike() == 2, c.critical) << c.critPercent << "% at " << (c.vWord >> 8);
    }
}

// The high end is 2147483647 × 1.15, about 2.47e9, which no int32_t can hold. The number shown is
// clamped, and the loose bound on the lost health allows for the coarse float steps at 1e12.
TEST_F(AreaDamageTest, AnOverwhelmingBlowSaturatesInsteadOfOverflowing) {
    PlayerData().damage = INT32_MAX;
    WireNumbers();
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10, 1e12f);
    SetFirstHit(VALUE_ONE, true);
    Strike();
    EXPECT_EQ(numbers->record(0).rawValue, INT32_MAX);
    EXPECT_GT(Lost(2), 2e9f);
}

// Halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Values out of range, infinities
// and NaN need an answer of their own, because converting them straight to an integer is undefined
// in C++.
TEST(AreaDamageRoundingTest, RoundingIsHalfToEvenAndSaturatesAtTheIntRange) {
    struct Case {
        double v;
        int32_t rounded;
    };
    const Case cases[] = {
        {0.4, 0},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {2147483646.6, INT32_MAX},
        {2147483647.4, INT32_MAX},
        {1e12, INT32_MAX},
        {INFINITY, INT32_MAX},
        {-1e12, INT32_MIN},
        {-INFINITY, INT32_MIN},
        {NAN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EntityManagerTestAccess::RoundSaturated(c.v), c.rounded) << c.v;
}

TEST_F(AreaDamageTest, AKillPutsTheEnemyIntoItsDeathAndTheTickRetiresItLater) {
    HotData& h = PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Walk, 10, 1.0f);
    // A clip already under way, so that the check for 0 below proves that the death restarts the
    // time.
    h.animTime = 0.3f;
    Strike();
    EXPECT_EQ(h.state, EntityState::Death);
    EXPECT_EQ(h.animTime, 0.0f);
    EXPECT_EQ(h.animLength, 1.5f);  // the type's death clip
    // The strike only starts the death; the arena hears of the enemy's end when the slot is
    // retired, not here.
    EXPECT_TRUE(arena.destroyed.empty());
    EXPECT_EQ(Strike(), 0);  // a dying enemy is not hit again
}

TEST_F(AreaDamageTest, KillingTheBossTellsTheArena) {
    PlaceEnemy(1, Vec3(0, 0, 1), EntityState::Idle, 10, 1.0f);
    // Read after the placing, so only the change caused by the strike is counted.
    const int before = arena.bossChanges;
    Strike();
    EXPECT_EQ(em->GetPool()[1].state, EntityState::Death);
    EXPECT_EQ(arena.bossChanges, before + 1);
}

// The table amounts to the enemy type minus one: a plain enemy of type 1 gives nothing, the boss
// of type 10 gives 9.
TEST_F(AreaDamageTest, ElitesAndTheBossGiveForgeCharges) {
    struct Case {
        int32_t slot;
        uint8_t enemyType;
        int32_t charges;
    };
    AnvilManager* anvil = EquipForge({});
    for (const Case c :
         {Case{2, 1, 0}, Case{2, 2, 1}, Case{3, 3, 2}, Case{4, 4, 3}, Case{1, 10, 9}}) {
        PlaceEnemy(c.slot, Vec3(0, 0, 1), EntityState::Idle, 10, 1.0f);
        em->GetDataPool()[c.slot].enemyType = c.enemyType;
        const int32_t before = anvil->CurrentCharges();
        Strike();
        EXPECT_EQ(anvil->CurrentCharges() - before, c.charges) << "type " << int(c.enemyType);
        // Empties the slot, so the next case has a single target in the cone.
        em->SetState(c.slot, EntityState::Inactive);
    }
}

TEST_F(AreaDamageTest, HitsWithoutAKillGiveNoCharges) {
    AnvilManager* anvil = EquipForge({});
    PlaceEnemy(2, Vec3(0, 0, 1));
    // A type worth 3 charges if killed, so a charge paid for a mere hit would show.
    em->GetDataPool()[2].enemyType = 4;
    const int32_t before = anvil->CurrentCharges();
    Strike();
    EXPECT_EQ(anvil->CurrentCharges(), before);
}

TEST_F(AreaDamageTest, ALevelOneKillDropsGoldSevenTimesInTenAndNearlyAlwaysOne) {
    const int kills = 20000;
    int drops = 0, ones = 0;
    for (int k = 0; k < kills; ++k) {
        const int32_t gold = EntityManagerTestAccess::RollGoldDrop(1);
        ASSERT_GE(gold, 0);
        ASSERT_LE(gold, 2);
        drops += gold >= 1 ? 1 : 0;
        ones += gold == 1 ? 1 : 0;
    }
    // One standard deviation is about 0.0032 for 20000 kills, so 0.015 is more than four.
    EXPECT_NEAR(drops / static_cast<double>(kills), 0.70, 0.015);
    // The amount lies in 0.5 to 1.5, and only the exact end 1.5 rounds to 2, so nearly each drop
    // is a single coin. Two exceptions are allowed.
    EXPECT_GE(ones, drops - 2);
}

TEST_F(AreaDamageTest, GoldIsRolledAroundTheBaseAndRoundedHalfToEven) {
    struct Case {
        int32_t dropRoll;  // 0..99; below 70 drops
        uint32_t amountWord;
        int32_t baseGold;
        int32_t gold;
    };
    const Case cases[] = {
        {0, VALUE_ZERO, 1, 0},    // exactly 0.5 rounds to 0: nothing is reported
        {69, VALUE_ONE, 1, 2},    // exactly 1.5 rounds to 2
        {70, VALUE_ONE, 1, 0},    // no drop
        {99, VALUE_ONE, 1, 0},    //
        {10, VALUE_ZERO, 10, 5},  // 5 .. 15 for a base of 10
        {10, VALUE_ONE, 10, 15},  //
        {10, VALUE_ONE, 0, 0},    // nothing to give
    };
    for (const Case& c : cases) {
        eng::Random::SetState(StateYielding(WordForInt(0, 99, c.dropRoll), c.amountWord, 77));
        EXPECT_EQ(EntityManagerTestAccess::RollGoldDrop(c.baseGold), c.gold)
            << c.dropRoll << " " << c.baseGold;
    }
    // No drop draws no amount: the next raw draw is still the amount's.
    eng::Random::SetState(StateYielding(WordForInt(0, 99, 70), 0x5EED5EEDu));
    EntityManagerTestAccess::RollGoldDrop(1);
    EXPECT_EQ(eng::Random::NextU32(), 0x5EED5EEDu);
}

TEST_F(AreaDamageTest, TheDrawsOfAStrikeComeInTheirOrder) {
    // Slot 2 survives, slot 3 dies: v and the blow for each, then the kill's gold.
    PlaceEnemy(2, Vec3(0, 0, 1));
    PlaceEnemy(3, Vec3(0.5f, 0, 1), EntityState::Idle, 10, 1.0f);
    // The expected draws are made by hand from this state, then the strike is run from the same
    // state. Equal end states mean that the strike took neither more nor fewer draws.
    const eng::Random::State start = eng::Random::GetState();
    for (int k = 0; k < 2; ++k) {
        eng::Random::Value();
        eng::Random::Range(85.0f, 115.0f);
    }
    // The amount is drawn only when the drop roll succeeds, so the length of the sequence depends
    // on the roll itself.
    if (eng::Random::IntInclusive(0, 99) < 70) eng::Random::Range(0.5f, 1.5f);
    const eng::Random::State expected = eng::Random::GetState();

    eng::Random::SetState(start);
    Strike();
    const eng::Random::State got = eng::Random::GetState();
    for (int w = 0; w < 4; ++w) EXPECT_EQ(got.s[w], expected.s[w]) << "word " << w;
}

TEST_F(AreaDamageTest, KillsPayExperienceOnceInANumberOverThePlayer) {
    WireNumbers();
    // Away from the origin, so a number placed at the origin instead of over the player would fail
    // the position check.
    Player().position = Vec3(3, 0, 0);
    PlaceEnemy(2, Vec3(3, 0, 1), EntityState::Idle, 10, 1.0f);
    PlaceEnemy(3, Vec3(3.5f, 0, 1), EntityState::Idle, 10, 1.0f);
    em->GetDataPool()[3].baseExp = 110;
    PlaceEnemy(4, Vec3(2.5f, 0, 1));  // hit, not killed
    Strike();
    int xpNumbers = 0;
    // Searches all records, since the damage numbers of the three hits share the same pool; type 5
    // marks experience.
    for (int k = 0; k < DamageNumbersManager::MAX_DAMAGE_NUMBERS; ++k) {
        const DamageNumbersManager::DamageNumber& r = numbers->record(k);
        if (!r.active || r.type != 5) continue;
        ++xpNumbers;
        EXPECT_EQ(r.monsterIdx, 0);
        EXPECT_EQ(r.rawValue, 165);
        EXPECT_LE(glm::length(r.pos - Vec3(3, 1.5f - 0.25f, 0)), 0.1f);
    }
    EXPECT_EQ(xpNumbers, 7);  // "EXP 165": one record per glyph
}

TEST_F(AreaDamageTest, NoKillNoExperienceNumber) {
    WireNumbers();
    PlaceEnemy(2, Vec3(0, 0, 1));
    Strike();
    for (int k = 0; k < DamageNumbersManager::MAX_DAMAGE_NUMBERS; ++k)
        EXPECT_FALSE(numbers->record(k).active && numbers->record(k).type == 5);
}

TEST_F(AreaDamageTest, ExperienceBeyondTheIntRangeShowsTheLargestNumber) {
    WireNumbers();
    for (int32_t i = 2; i <= 4; ++i) {
        PlaceEnemy(i, Vec3(0.2f * static_cast<float>(i - 3), 0, 1), EntityState::Idle, 10, 1.0f);
        // Three times 1073741823 is 3221225469, beyond the int32_t maximum of 2147483647, so the
        // sum has to be clamped and not wrap to a negative number.
        em->GetDataPool()[i].baseExp = INT32_MAX / 2;
    }
    Strike();
    bool found = false;
    for (int k = 0; k < DamageNumbersManager::MAX_DAMAGE_NUMBERS; ++k) {
        const DamageNumbersManager::DamageNumber& r = numbers->record(k);
        if (r.active && r.type == 5) found = found || r.rawValue == INT32_MAX;
    }
    EXPECT_TRUE(found);
}

struct HealCase {
    const char* name;
    float lifestealPercent;
    int32_t flatHealth;  // equipment health: raises the cap M
    float health;
    int kills;
    bool oneExactHit;  // a single non-lethal hit of 85 instead of kills
    float expected;
};

class StrikeHealTest : public AreaDamageTest, public ::testing::WithParamInterface<HealCase> {};

// Each kill heals 1 % of the maximum M plus 10, and lifesteal adds its share of the damage dealt.
// The total stops at M, a negative lifesteal takes nothing away, and a player at 0 or below stays
// there.
TEST_P(StrikeHealTest, TheStrikeHealsByLifestealAndPerKillUpToTheMaximum) {
    const HealCase& c = GetParam();
    if (c.lifestealPercent != 0 || c.flatHealth != 0)
        EquipForge({Affix(StatType::Lifesteal, c.lifestealPercent)}, 0, c.flatHealth);
    PlayerData().healthMax = 200;
    PlayerData().health = c.health;
    for (int k = 0; k < c.kills; ++k)
        PlaceEnemy(2 + k, Vec3(0.3f * static_cast<float>(k), 0, 1), EntityState::Idle, 10, 1.0f);
    if (c.oneExactHit) {
        PlaceEnemy(9, Vec3(0, 0, 1));
        // No critical and the low end, so the blow is exactly 85 and 10 % of it is 8.5.
        SetFirstHit(VALUE_ONE, false);
    }
    Strike();
    EXPECT_FLOAT_EQ(PlayerData().health, c.expected);
}

INSTANTIATE_TEST_SUITE_P(AreaDamage, StrikeHealTest,
                         ::testing::Values(
                             // Two kills at M = 200: 2 × (2 + 10).
                             HealCase{"TwoKills", 0, 0, 100, 2, false, 124},
                             HealCase{"NeverAboveTheMaximum", 0, 0, 190, 2, false, 200},
                             HealCase{"ADeadPlayerIsNotHealed", 0, 0, 0, 2, false, 0},
                             HealCase{"ADeadPlayerBelowZeroStaysSo", 10, 0, -5, 2, false, -5},
                             // 10 % of one hit of 85.
                             HealCase{"Lifesteal", 10, 0, 100, 0, true, 108.5f},
                             // Equipment health raises M to 300: 2 × (3 + 10).
                             HealCase{"EquipmentHealthRaisesTheKillHeal", 0, 100, 100, 2, false,
                                      126},
                             HealCase{"NegativeLifestealHealsNothing", -10, 0, 100, 0, true, 100},
                             HealCase{"NoHitNoHeal", 10, 0, 100, 0, false, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

// The buffer holds seven rings, so the spawn with k = 7 lands on index 0 again, restarts its age
// and leaves index 1 as the next to be overwritten.
TEST_F(AreaDamageTest, TheEighthRingInARowOverwritesTheFirst) {
    for (int k = 0; k < 8; ++k) em->SpawnHitRing(Vec3(static_cast<float>(k), 0, 0));
    EXPECT_EQ(em->hitRing(0).pos, Vec3(7, 0, 0));
    EXPECT_EQ(em->hitRing(0).age, 0.0f);
    EXPECT_TRUE(em->hitRing(0).active);
    EXPECT_EQ(em->hitRing(1).pos, Vec3(1, 0, 0));
    EXPECT_EQ(EntityManagerTestAccess::NextHitRingIndex(*em), 1);
}

// Each outside partner of a strike may be absent; the hit, the death and the heal must not depend
// on them. One health makes the hit a kill, and 50 + 1.1111 + 10 gives about 61.11.
TEST_F(AreaDamageBareTest, AStrikeWithoutAnyCollaboratorStillHitsKillsAndHeals) {
    EntityManager* em = MakeEntityManager();
    em->GetDataPool()[0].health = 50;
    em->SpawnEntity(2, 1, 1, Vec3(0, 0, 1), EntityState::Idle);
    em->GetDataPool()[2].health = 1;
    EXPECT_GE(em->ApplyDamageInArea(Vec3(0.0f), HIT_RADIUS), 1);
    EXPECT_EQ(em->GetPool()[2].state, EntityState::Death);
    // M is the bare 111.11: one kill heals 1.1111 + 10.
    EXPECT_NEAR(em->GetDataPool()[0].health, 50 + 0.011111f * 100 * 1.0f + 10, 1e-3f);
}

}  // namespace
}  // namespace game
