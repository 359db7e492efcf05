// The arena's decision tick: levels of detail, retiring the dead, chasing and striking, enemy
// strikes on the player, the nearest target, auto-battle and the separation push.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "crowd_combat_fixture.h"  // Required for: AttackCancelSpy, CrowdCombatTest, VALUE_ZERO
#include "engine/animation/animator.h"  // Required for: Animator
#include "engine/core/time.h"           // Required for: State

namespace game {
namespace {

using eng::Vec3;

// These tests set up a crowd by hand, run one decision tick and read back the pool. Slot 0 is the
// player and the enemies sit in the slots above it. Most call Tick() directly and write animTime
// and attackCooldown themselves. RunFrames is used where turning or movement over frame time is
// what is measured. The arena made here records retired slots in arena.destroyed.
class DecisionTickTest : public CrowdCombatTest {
protected:
    void SetUp() override {
        CrowdCombatTest::SetUp();
        MakeArena();
    }
    // The player's health lost to the next tick.
    float HealthLostToTick() {
        // The tick is part of the measurement: every call also counts cooldowns down and may
        // change states, so calling this twice is two ticks. A result of exactly 0 means no blow
        // landed, since the smallest blow takes 1.
        const float before = PlayerData().health;
        Tick();
        return before - PlayerData().health;
    }
};

// No camera, bridge or links unless the test makes them.
class DecisionTickBareTest : public GameTest {};

// Equal generator states mean the same number of draws was made from the same start. The
// auto-battle test uses this to count what a tick consumed.
bool SameState(const eng::Random::State& a, const eng::Random::State& b) {
    return a.s[0] == b.s[0] && a.s[1] == b.s[1] && a.s[2] == b.s[2] && a.s[3] == b.s[3];
}

TEST_F(DecisionTickTest, TheLevelOfDetailFollowsTheCameraDistanceAndTheLowQualityFlag) {
    struct Case {
        float distance;
        bool onlyLowQuality;
        uint8_t lod;
    };
    // Both bounds belong to the farther level: 9.99 m is level 0 and 10 m is level 1, 29.9 m is
    // level 1 and 30 m is 255, the level that is not drawn. The low quality flag lifts 0 to 1 but
    // leaves 1 and 255 as they are, so it never brings a culled enemy back.
    const Case cases[] = {
        {1, false, 0},     {1, true, 1},     {9.99f, false, 0}, {10, false, 1},  {10, true, 1},
        {29.9f, false, 1}, {30, false, 255}, {31, false, 255},  {31, true, 255},
    };
    for (const Case& c : cases) {
        Settings::SetOnlyLQ(c.onlyLowQuality);
        HotData& h = PlaceEnemy(2, Vec3(c.distance, 0, 0));
        Tick();
        EXPECT_EQ(h.currentLod, c.lod) << c.distance << " m, low quality " << c.onlyLowQuality;
    }
}

TEST_F(DecisionTickTest, AnEnemyBeyondTheCullingDistanceIsNotDrawnButKeepsChasing) {
    HotData& h = PlaceEnemy(2, Vec3(31, 0, 0));
    // The player stands 10 m from the enemy, which would give level 1 if the distance were taken
    // from the player. The expected 255 therefore comes from the camera, while the walking
    // direction of +z comes from the player.
    Player().position = Vec3(31, 0, 10);
    Tick();
    EXPECT_EQ(h.currentLod, 255);
    EXPECT_EQ(h.state, EntityState::Walk);
    EXPECT_NEAR(glm::length(h.moveDirection - Vec3(0, 0, 1)), 0.0f, 1e-6f);
}

TEST_F(DecisionTickBareTest, WithoutACameraTheTickMeasuresFromThePlayerAndSaysSoOnce) {
    eng::test::LogCapture log;
    EntityManager* em = MakeEntityManager();
    // From the player the two enemies are 5 m and 20 m away, which gives levels 0 and 1. Measured
    // from the world origin they would be 55 m and 70 m away and both culled, so the levels show
    // which point was used. Five ticks must still log a single error.
    em->GetPool()[0].position = Vec3(50, 0, 0);
    em->SpawnEntity(2, 1, 1, Vec3(55, 0, 0), EntityState::Idle);
    em->SpawnEntity(3, 1, 1, Vec3(70, 0, 0), EntityState::Idle);
    for (int t = 0; t < 5; ++t) EntityManagerTestAccess::DecisionTick(*em);
    EXPECT_EQ(em->GetPool()[2].currentLod, 0);
    EXPECT_EQ(em->GetPool()[3].currentLod, 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "EntityManager: main camera missing"), 1);
}

TEST_F(DecisionTickTest, WithinRootTwoMetresAnEnemyStandsAndStrikesAndFartherItWalks) {
    struct Case {
        Vec3 pos;
        bool stands;
    };
    // The reach is compared as a squared distance of 2, bound included. (1, 0, 1) gives exactly 2
    // and stands; (1, 0, 1.0001) gives about 2.0002 and walks, as does 1.4143 m straight ahead.
    // Height counts for the reach, so (1, 1, 0) is also exactly at the bound.
    const Case cases[] = {
        {Vec3(1, 0, 1), true},         // e = 2 exactly
        {Vec3(1, 1, 0), true},         // the height counts too
        {Vec3(0.5f, 0, -0.5f), true},  //
        {Vec3(1, 0, 1.0001f), false},  // slightly farther
        {Vec3(0, 0, 1.4143f), false},  //
        {Vec3(-3, 0, 4), false},       //
    };
    for (const Case& c : cases) {
        HotData& h = PlaceEnemy(2, c.pos, EntityState::Idle, 10);
        // A leftover direction is planted so that the later checks prove the tick wrote the field:
        // zeroed for an enemy that stands, replaced by the heading to the player for one that
        // walks.
        h.moveDirection = Vec3(0.3f, 0, 0.3f);
        Tick();
        if (!c.stands) {
            EXPECT_EQ(h.state, EntityState::Walk) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
            const Vec3 toPlayer = glm::normalize(Vec3(-c.pos.x, 0, -c.pos.z));
            EXPECT_NEAR(glm::length(h.moveDirection - toPlayer), 0.0f, 1e-6f);
            // The clip time is past mid-swing here too, so it is the Walk state that holds the
            // blow back.
            h.animTime = 0.5f;
            EXPECT_EQ(HealthLostToTick(), 0.0f);
            continue;
        }
        EXPECT_EQ(h.state, EntityState::Attack) << c.pos.x << "," << c.pos.y << "," << c.pos.z;
        EXPECT_EQ(h.moveDirection, Vec3(0.0f));
        // The first tick only brought the enemy from Idle into Attack. The blow comes from the
        // second tick, which also leaves the full cooldown of 10 behind.
        h.animTime = 0.5f;  // the swing passes its middle
        EXPECT_GT(HealthLostToTick(), 0.0f);
        EXPECT_EQ(h.attackCooldown, 10);
    }
}

TEST_F(DecisionTickTest, TheBlowLandsOnlyPastMidSwing) {
    HotData& h = PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Attack);
    struct Case {
        float animTime;  // of a 0.8 s swing
        bool lands;
    };
    // Clip time wraps at the 0.8 s length and must be strictly past half of it. 0.4 is exactly
    // half and misses, and 0.41 lands. 1.3 wraps to 0.5 and lands, and 1.1 wraps to 0.3 and
    // misses. Clearing the cooldown each time leaves the swing as the deciding factor.
    for (const Case c : {Case{0.3f, false}, Case{0.4f, false}, Case{0.41f, true}, Case{1.3f, true},
                         Case{1.1f, false}}) {
        h.animTime = c.animTime;
        h.attackCooldown = 0;
        EXPECT_EQ(HealthLostToTick() > 0, c.lands) << c.animTime;
    }
}

TEST_F(DecisionTickTest, AnEnemyWithoutAnAttackClipNeverStrikes) {
    HotData& h = PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Attack);
    // A zero length has no middle to pass and cannot be used to wrap the time, so the tick has to
    // treat it as a swing that never lands. The enemy still takes the Attack state.
    h.animLength = 0;  // a type with no animation data
    h.animTime = 3.7f;
    EXPECT_EQ(HealthLostToTick(), 0.0f);
    EXPECT_EQ(h.state, EntityState::Attack);
}

TEST_F(DecisionTickTest, TheCooldownCountsTicks) {
    PlaceEnemy(2, Vec3(0, 0, 1));
    HotData& h = ReadyToStrike(2);
    std::vector<int> landed;
    for (int t = 0; t < 25; ++t) {
        h.animTime = 0.5f;  // held mid-swing: only the cooldown decides
        if (HealthLostToTick() > 0) landed.push_back(t);
    }
    // The blow on tick 0 sets the cooldown to 10, ticks 1 to 9 bring it down to 1, and tick 10
    // brings it to 0 and strikes at once. The countdown therefore runs before the check; the other
    // way round the second blow would land on tick 11.
    EXPECT_EQ(landed, (std::vector<int>{0, 10, 20}));
}

TEST_F(DecisionTickTest, AStrikeInProgressIsFinishedBeforeTheChaseGoesOn) {
    // At 3 m the player is out of reach, so an enemy in any state but a running swing would
    // already be walking. It also stands still until the swing is over.
    HotData& h = PlaceEnemy(2, Vec3(0, 0, 3), EntityState::Attack);
    h.animTime = 0.6f;  // the clip ends at 0.8 s; the chase resumes from 0.7 s
    Tick();
    EXPECT_EQ(h.state, EntityState::Attack);
    EXPECT_EQ(h.moveDirection, Vec3(0.0f));
    h.animTime = 0.75f;
    Tick();
    EXPECT_EQ(h.state, EntityState::Walk);
    EXPECT_NEAR(glm::length(h.moveDirection - Vec3(0, 0, -1)), 0.0f, 1e-6f);
}

TEST_F(DecisionTickTest, AnEnemyInReachTurnsToThePlayerAtThirtySixHundredDegreesASecond) {
    HotData& h = PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Attack);
    h.rotY = 0;    // facing away: the player is at heading 180
    RunFrames(1);  // the first frame of 1/60 s runs a tick: a 60° step
    EXPECT_FLOAT_EQ(h.rotY, 60.0f);
    while (em->decisionTickCount() < 2) RunFrames(1);
    // Ticks are rarer than frames, so the loop waits on the tick counter. The angle is still
    // exactly 120 however many frames passed in between, which shows that the turn is made by the
    // tick: 3600° × 1/60 s = 60° each time.
    EXPECT_FLOAT_EQ(h.rotY, 120.0f);
    while (em->decisionTickCount() < 3) RunFrames(1);
    EXPECT_NEAR(h.rotY, 180.0f, 1e-4f);
}

// The three draws of a strike are set exactly: no evasion, the roll, then the critical roll.
struct StrikeCase {
    const char* name;
    int32_t enemyDamage;
    int32_t playerArmor;
    // The damage drawn before armour and the critical doubling. It must lie within 0.7 to 1.3
    // times enemyDamage, the range the draw is made from.
    float roll;
    bool critical;
    int32_t expected;
};

class StrikeDamageTest : public DecisionTickTest,
                         public ::testing::WithParamInterface<StrikeCase> {};

TEST_P(StrikeDamageTest, TheBlowIsRolledArmouredAndRoundedHalfToEven) {
    const StrikeCase& c = GetParam();
    WireNumbers();
    PlayerData().armor = c.playerArmor;
    PlayerData().health = 100;
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, c.enemyDamage);
    ReadyToStrike(2);
    const float d = static_cast<float>(c.enemyDamage);
    const uint32_t rollWord = WordForRange(0.7f * d, 1.3f * d, c.roll);
    // The critical roll is a whole number from 0 to 99, and a blow is critical above 90. 91 and 90
    // are the two values on either side of that threshold.
    const uint32_t critWord = WordForInt(0, 99, c.critical ? 91 : 90);
    // The words must be queued in the order the strike draws them: evasion, damage, critical. An
    // extra or missing draw in the strike would shift the later ones and change the damage.
    eng::Random::SetState(StateYielding(VALUE_ONE, rollWord, critWord));

    Tick();
    EXPECT_EQ(PlayerData().health, 100.0f - static_cast<float>(c.expected));
    const DamageNumbersManager::DamageNumber& shown = numbers->record(0);
    EXPECT_TRUE(shown.active);
    EXPECT_EQ(shown.rawValue, c.expected);
    EXPECT_EQ(shown.type, 2);
    // The number is shown over slot 0, the player, with a minus sign in front because it is health
    // lost.
    EXPECT_EQ(shown.monsterIdx, 0);
    EXPECT_EQ(shown.glyph, DamageNumbersManager::GLYPH_MINUS);
}

// Doubling comes before rounding: a critical 2.5 gives 5, where rounding first would give 4.
// Armour also comes before rounding, and the minimum of 1 is applied last, so 1.6 / 4 = 0.4 rounds
// to 0 and then deals 1.
INSTANTIATE_TEST_SUITE_P(DecisionTick, StrikeDamageTest,
                         ::testing::Values(
                             // 50 armour divides by 4: a roll of 1.6 is 0.4, which still deals 1.
                             StrikeCase{"PointFourDealsOne", 2, 50, 1.6f, false, 1},
                             StrikeCase{"TwoAndAHalfRoundsToTwo", 3, 0, 2.5f, false, 2},
                             StrikeCase{"ThreeAndAHalfRoundsToFour", 3, 0, 3.5f, false, 4},
                             StrikeCase{"NothingStillDealsOne", 0, 0, 0.0f, false, 1},
                             StrikeCase{"ACriticalRollDoubles", 3, 0, 2.5f, true, 5},
                             StrikeCase{"ArmourDivides", 100, 50, 100.0f, false, 25},
                             StrikeCase{"RollRangeLowEnd", 10, 0, 7.0f, false, 7},
                             StrikeCase{"RollRangeHighEnd", 10, 0, 13.0f, false, 13}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecisionTickTest, EvasionAboveItsCapStillLetsOneStrikeInFourThrough) {
    EquipForge({Affix(StatType::Evasion, 90)});
    // The player has to outlive 4000 strikes. The largest possible blow is 10 × 1.3 × 2 = 26, so
    // at most 104000 health can be lost, and whole numbers near a million are still exact in a
    // float.
    PlayerData().health = 1e6f;
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10);
    HotData& h = ReadyToStrike(2);
    const int strikes = 4000;
    int landed = 0;
    for (int t = 0; t < strikes; ++t) {
        h.attackCooldown = 0;
        h.animTime = 0.5f;
        landed += HealthLostToTick() > 0 ? 1 : 0;
    }
    // Evasion of 90 is cut to 75, so a quarter of the blows land. The spread of that share over
    // 4000 strikes is about 0.007, which makes the 0.03 tolerance more than four times as wide.
    EXPECT_NEAR(landed / static_cast<double>(strikes), 0.25, 0.03);
}

TEST_F(DecisionTickTest, AMissDrawsOnlyTheEvasionRoll) {
    EquipForge({Affix(StatType::Evasion, 50)});
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 10);
    ReadyToStrike(2);
    const float before = PlayerData().health;
    // The first word makes the evasion succeed. The second is a marker: if the tick went on to
    // draw the damage roll it would use the marker up, and the check below would read some other
    // number.
    eng::Random::SetState(StateYielding(VALUE_ZERO, 0xABCDEF01u));
    Tick();
    EXPECT_EQ(PlayerData().health, before);
    EXPECT_EQ(eng::Random::NextU32(), 0xABCDEF01u);  // the next draw was left untouched
}

struct ReductionCase {
    const char* name;
    float reductionPercent;
    int32_t flatDefense;
    int32_t enemyDamage;
    float roll;
    int32_t expected;
};

class DamageReductionTest : public DecisionTickTest,
                            public ::testing::WithParamInterface<ReductionCase> {};

TEST_P(DamageReductionTest, TheForgesReductionAndArmourApply) {
    const ReductionCase& c = GetParam();
    // The forge's flat defence adds to the player's own armour, which is zeroed below so that the
    // equipment alone decides the divisor.
    EquipForge({Affix(StatType::DamageReduction, c.reductionPercent)}, 0, 0, c.flatDefense);
    PlayerData().armor = 0;
    PlayerData().health = 500;
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, c.enemyDamage);
    ReadyToStrike(2);
    const float d = static_cast<float>(c.enemyDamage);
    eng::Random::SetState(
        StateYielding(VALUE_ONE, WordForRange(0.7f * d, 1.3f * d, c.roll), WordForInt(0, 99, 0)));
    Tick();
    EXPECT_EQ(PlayerData().health, 500.0f - static_cast<float>(c.expected));
}

// The reduction is held between 0 and 75 percent: 300 leaves a quarter of 80, which is 20, and -40
// leaves the full 100 instead of raising it. The last case rolls the top of the range, 130, to
// land exactly on the half at 32.5.
INSTANTIATE_TEST_SUITE_P(
    DecisionTick, DamageReductionTest,
    ::testing::Values(ReductionCase{"FullReductionLeavesAQuarter", 100, 0, 100, 100.0f, 25},
                      ReductionCase{"ReductionIsCappedAtThreeQuarters", 300, 0, 100, 80.0f, 20},
                      ReductionCase{"AQuarterOfLittleIsStillOne", 100, 0, 3, 2.5f, 1},
                      ReductionCase{"HalfReduction", 50, 0, 100, 100.0f, 50},
                      ReductionCase{"NegativeReductionCountsAsNone", -40, 0, 100, 100.0f, 100},
                      // 50 armour divides by 4: 32.5 rounds to the even 32.
                      ReductionCase{"EquipmentArmourAddsToTheBase", 0, 50, 100, 130.0f, 32}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecisionTickTest, AnOverwhelmingBlowSaturatesInsteadOfOverflowing) {
    PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, INT32_MAX);
    ReadyToStrike(2);
    PlayerData().armor = 0;
    PlayerData().health = 100;
    // The second word takes the damage roll to the top of its range and 95 is above the critical
    // threshold, so the blow is as large as the formula can make it.
    eng::Random::SetState(StateYielding(VALUE_ONE, VALUE_ONE, WordForInt(0, 99, 95)));
    Tick();
    // A critical 1.3 × 2^31 does not fit an int32: the blow is the largest one that does.
    EXPECT_EQ(PlayerData().health, 100.0f - static_cast<float>(INT32_MAX));
}

TEST_F(DecisionTickTest, TheDummyIsTargetedButNeverMovesOrStrikes) {
    HotData& dummy = PlaceEnemy(1, Vec3(0, 0, 1), EntityState::Dummy, 50);
    // Everything an ordinary enemy needs to strike is in place: it is 1 m away, past mid-swing and
    // has 50 damage. Thirty ticks also outlast the cooldown of 10, so the Dummy state is what
    // keeps it from attacking.
    dummy.animTime = 0.5f;
    PlaceEnemy(2, Vec3(0, 0, 6));
    const float health = PlayerData().health;
    for (int t = 0; t < 30; ++t) Tick();
    EXPECT_EQ(em->bestTarget, 1);
    EXPECT_EQ(dummy.state, EntityState::Dummy);
    EXPECT_EQ(dummy.moveDirection, Vec3(0.0f));
    EXPECT_EQ(PlayerData().health, health);

    // Far away it does not come closer either.
    dummy.position = Vec3(0, 0, 8);
    // Separation pushes the dummy like any other body, and RunFrames moves bodies. A push left
    // over from standing 1 m from the player would carry it off the spot and look like walking.
    dummy.pushVelocity = Vec3(0.0f);  // the player's shoves so far
    RunFrames(60);
    EXPECT_EQ(dummy.position, Vec3(0, 0, 8));
    EXPECT_EQ(dummy.state, EntityState::Dummy);
}

TEST_F(DecisionTickTest, TheNearestEnemyBecomesTheTargetAndStaysUntilItIsGone) {
    PlaceEnemy(4, Vec3(0, 0, 5));
    PlaceEnemy(3, Vec3(3, 0, 4));  // as near as slot 4: the lower slot wins
    PlaceEnemy(2, Vec3(0, 0, 40));
    Tick();
    EXPECT_EQ(em->bestTarget, 3);

    // Moved out of reach it stays the target: nothing else is nearer within the bound.
    em->GetPool()[3].position = Vec3(0, 0, 50);
    // Slot 4 is now nearer than the target, at 45 m against 50 m, yet does not replace it, because
    // every enemy is beyond the search bound. A search that finds nothing leaves the old target in
    // place.
    em->GetPool()[4].position = Vec3(0, 0, 45);
    Tick();
    EXPECT_EQ(em->bestTarget, 3);

    em->SetState(3, EntityState::Death);  // a dying target is kept until it is retired
    em->GetPool()[3].animTime = 0;
    Tick();
    EXPECT_EQ(em->bestTarget, 3);
    em->GetPool()[3].animTime = 5;
    Tick();  // retired in this tick
    Tick();
    // 0 means no target, since slot 0 is the player. Slots 2 and 4 are still alive but too far
    // away to take over.
    EXPECT_EQ(em->bestTarget, 0);
}

TEST_F(DecisionTickTest, NoEnemyFartherThanThirtyOneMetresIsChosen) {
    // The two distances bracket the bound: 31.7 m is refused and 31.5 m accepted. It lies beyond
    // the 30 m drawing limit, so an enemy that is not drawn can still be the target.
    PlaceEnemy(2, Vec3(0, 0, 31.7f));
    Tick();
    EXPECT_EQ(em->bestTarget, 0);
    em->GetPool()[2].position = Vec3(0, 0, 31.5f);
    Tick();
    EXPECT_EQ(em->bestTarget, 2);
}

TEST_F(DecisionTickTest, ATargetWrittenOutOfRangeIsForgotten) {
    for (int32_t bad : {-3, 100, 5000}) {
        // The target is a slot number that can be written from outside, so the tick has to check
        // it before using it as an index, negative values included.
        em->bestTarget = bad;
        Tick();
        EXPECT_EQ(em->bestTarget, 0) << bad;
    }
}

TEST_F(DecisionTickTest, TheDeadAreRetiredTenthOfASecondBeforeTheirClipEnds) {
    HotData& h = PlaceEnemy(5, Vec3(4, 0, 4));
    em->SetState(5, EntityState::Death);  // a 1.5 s clip: retired from 1.4 s
    // The largest float below 1.4, so the two ticks differ by the smallest possible step and show
    // that the bound itself already retires.
    h.animTime = std::nextafter(1.4f, 0.0f);
    Tick();
    EXPECT_EQ(h.state, EntityState::Death);
    EXPECT_TRUE(arena.destroyed.empty());
    h.animTime = 1.4f;
    Tick();
    EXPECT_EQ(h.state, EntityState::Inactive);
    EXPECT_EQ(arena.destroyed, (std::vector<int32_t>{5}));
    Tick();
    EXPECT_EQ(arena.destroyed.size(), 1u);  // a free slot is not reported again
}

TEST_F(DecisionTickTest, ADyingEnemyNeitherChasesNorStrikes) {
    HotData& h = PlaceEnemy(2, Vec3(0, 0, 1), EntityState::Idle, 50);
    em->SetState(2, EntityState::Death);
    h.attackCooldown = 3;
    const float health = PlayerData().health;
    Tick();
    EXPECT_EQ(h.state, EntityState::Death);
    // An unchanged cooldown shows that the dying are passed over before the countdown, not merely
    // stopped from striking.
    EXPECT_EQ(h.attackCooldown, 3);
    EXPECT_EQ(h.moveDirection, Vec3(0.0f));
    EXPECT_EQ(PlayerData().health, health);
}

// The strike that takes the last health ends the match; from then on the crowd stands down:
// nobody chases or strikes the body, so no more damage and no more numbers over it.
TEST_F(DecisionTickBareTest, ThePlayersDeathEndsTheMatchOnceAndTheCrowdStopsAttacking) {
    AttackCancelSpy cancel;
    eng::test::LogCapture log;
    {
        eng::AwakeBatch batch;
        eng::CreateGameObject("TelegramBridge")->AddComponent<TelegramBridge>();
    }
    eng::GameObject* body = eng::CreateGameObject("Player");
    auto* animator = body->AddComponent<eng::Animator>();
    EntityManager* em = MakeEntityManager([&](EntityManager& m) { m._animator = animator; });
    // The enemy's weakest roll is 70 of its 100 damage, so the first blow leaves at most -65
    // health whatever the generator gives. The check against -55 needs no fixed random state.
    em->GetDataPool()[0].health = 5;
    em->GetDataPool()[0].armor = 0;
    em->ToggleAutoHunt();
    em->SpawnEntity(2, 1, 1, Vec3(0, 0, 1), EntityState::Attack);
    em->SpawnEntity(3, 1, 1, Vec3(0, 0, 6), EntityState::Walk);  // still on its way
    em->GetDataPool()[2].damage = 100;
    HotData& enemy = em->GetPool()[2];

    float healthAtDeath = 0;
    for (int tick = 1; tick <= 3; ++tick) {
        // The enemy is made ready to strike before every tick, so health that stays put after the
        // first one is due to the crowd standing down and not to a cooldown.
        enemy.animTime = 0.5f;
        enemy.attackCooldown = 0;
        EntityManagerTestAccess::DecisionTick(*em);
        if (tick == 1) healthAtDeath = em->GetDataPool()[0].health;
        EXPECT_LT(healthAtDeath, 5.0f - 60.0f);
        EXPECT_EQ(em->GetDataPool()[0].health, healthAtDeath) << "tick " << tick;
        EXPECT_EQ(em->GetPool()[0].state, EntityState::Dead);
        EXPECT_FALSE(em->IsAutoHunting());
        EXPECT_EQ(cancel.calls, 1);
        EXPECT_TRUE(animator->GetBool(EntityManager::IsDeadHash));
        // The enemies are checked from the second tick on: the death happens during the first one,
        // and the crowd answers to it in the next.
        if (tick > 1) {
            EXPECT_EQ(enemy.state, EntityState::Idle);
            EXPECT_EQ(em->GetPool()[3].state, EntityState::Idle);
            EXPECT_EQ(em->GetPool()[3].moveDirection, Vec3(0.0f));
        }
    }
    EXPECT_FALSE(TelegramBridge::Instance()->matchStarted());
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "[Mock] EndMatch"), 1);

    em->ToggleAutoHunt();  // a dead player cannot start auto-battle
    EXPECT_FALSE(em->IsAutoHunting());
    EXPECT_EQ(em->GetPool()[0].state, EntityState::Dead);
}

TEST_F(DecisionTickBareTest, WithNoCollaboratorsAtAllTheTickStillFightsAndKills) {
    EntityManager* em = MakeEntityManager();
    // Any blow deals at least 1, so one health makes the first strike fatal whatever is rolled.
    em->GetDataPool()[0].health = 1;
    em->SpawnEntity(2, 1, 1, Vec3(0, 0, 1), EntityState::Attack);
    em->GetPool()[2].animTime = 0.5f;
    em->ToggleAutoHunt();
    EntityManagerTestAccess::DecisionTick(*em);
    EXPECT_LE(em->GetDataPool()[0].health, 0.0f);
    EXPECT_EQ(em->GetPool()[0].state, EntityState::Dead);
    EXPECT_FALSE(em->IsAutoHunting());
}

TEST_F(DecisionTickTest, ToggleAutoHuntFlipsStopsThePlayerAndCancelsWhenSwitchedOff) {
    Player().moveDirection = Vec3(1, 0, 0);
    em->SetState(0, EntityState::Run);
    em->ToggleAutoHunt();
    EXPECT_TRUE(em->IsAutoHunting());
    EXPECT_EQ(Player().moveDirection, Vec3(0.0f));
    EXPECT_EQ(Player().state, EntityState::Idle);
    // Switching on does not cancel an attack; the single call expected later comes from switching
    // off.
    EXPECT_EQ(cancel.calls, 0);

    Player().moveDirection = Vec3(1, 0, 0);
    em->SetState(0, EntityState::Attack);
    em->ToggleAutoHunt();
    EXPECT_FALSE(em->IsAutoHunting());
    EXPECT_EQ(Player().moveDirection, Vec3(0.0f));
    EXPECT_EQ(Player().state, EntityState::Idle);
    EXPECT_EQ(cancel.calls, 1);
}

TEST_F(DecisionTickTest, AutoBattleWithoutATargetStandsStill) {
    em->ToggleAutoHunt();
    Player().moveDirection = Vec3(0, 0, 1);
    em->SetState(0, EntityState::Walk);
    Tick();
    EXPECT_EQ(Player().moveDirection, Vec3(0.0f));
    EXPECT_EQ(Player().state, EntityState::Idle);

    // With no health left the state is left alone.
    em->SetState(0, EntityState::Walk);
    // Health is gone but the state is not yet Dead. Auto-battle must not put such a player back to
    // Idle.
    PlayerData().health = 0;
    Tick();
    EXPECT_EQ(Player().state, EntityState::Walk);
}

TEST_F(DecisionTickTest, AutoBattleRunsToAFarTarget) {
    PlaceEnemy(1, Vec3(0, 0, 5), EntityState::Dummy);
    em->ToggleAutoHunt();
    Tick();
    EXPECT_EQ(Player().state, EntityState::Run);
    EXPECT_NEAR(glm::length(Player().moveDirection - Vec3(0, 0, 1)), 0.0f, 1e-6f);
}

TEST_F(DecisionTickTest, AutoBattleAttacksATargetWithinTwoMetresDrawingOneAction) {
    // 1.44 + 2.56 = 4, so the player's reach includes its bound. It is longer than the enemies'
    // reach of root two metres.
    PlaceEnemy(1, Vec3(1.2f, 0, 1.6f), EntityState::Dummy);  // exactly 2 m
    em->ToggleAutoHunt();
    const eng::Random::State before = eng::Random::GetState();
    Tick();
    EXPECT_EQ(Player().state, EntityState::Attack);
    EXPECT_EQ(Player().moveDirection, Vec3(0.0f));
    const eng::Random::State after = eng::Random::GetState();
    // The generator is rewound and the one expected draw is made by hand. Matching states prove
    // that the tick drew this and nothing more.
    eng::Random::SetState(before);
    eng::Random::IntInclusive(0, 2);  // the attack's action, 0..2
    EXPECT_TRUE(SameState(eng::Random::GetState(), after));

    eng::Random::SetState(after);
    Tick();  // already attacking: no new attack, nothing drawn
    EXPECT_EQ(Player().state, EntityState::Attack);
    EXPECT_TRUE(SameState(eng::Random::GetState(), after));
}

TEST_F(DecisionTickTest, AutoBattleTurnsThePlayerTowardItsTarget) {
    PlaceEnemy(1, Vec3(-1.5f, 0, -0.5f), EntityState::Dummy);
    em->ToggleAutoHunt();
    Player().rotY = 0;  // the target lies at about -108°: two 60° steps, then a snap
    RunFrames(1);
    // The turn goes the short way round, about 108° in the negative direction and not 252° the
    // other way.
    EXPECT_FLOAT_EQ(Player().rotY, -60.0f);
    while (em->decisionTickCount() < 3) RunFrames(1);
    EXPECT_NEAR(Player().rotY, eng::HeadingOf(-1.5f, -0.5f), 1e-4f);
}

TEST_F(DecisionTickTest, TheStickInterruptsAnAutomaticAttackAndAutoBattleResumesAfter) {
    PlaceEnemy(1, Vec3(0, 0, 1.5f), EntityState::Dummy);
    em->ToggleAutoHunt();
    Tick();
    ASSERT_EQ(Player().state, EntityState::Attack);

    em->_isManualInputActive = true;  // the player touches the stick
    Player().moveDirection = Vec3(1, 0, 0);
    Tick();
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_TRUE(em->IsAutoHunting());
    // Auto-battle stays switched on but must not write the direction while the stick is held, or
    // the two would fight over it.
    EXPECT_EQ(Player().moveDirection, Vec3(1, 0, 0));  // the stick steers, not the auto-battle

    em->SetState(0, EntityState::Walk);  // the cancelled attack has ended
    Tick();
    // The stick is still held, but there is no attack left to cancel, so the count stays at 1.
    EXPECT_EQ(cancel.calls, 1);
    EXPECT_EQ(Player().state, EntityState::Walk);

    em->_isManualInputActive = false;  // released: auto-battle takes over again
    Tick();
    EXPECT_EQ(Player().state, EntityState::Attack);
    EXPECT_EQ(Player().moveDirection, Vec3(0.0f));
    EXPECT_EQ(cancel.calls, 1);
}

TEST_F(DecisionTickTest, TheStickDoesNotCancelAnAttackWithoutAutoBattle) {
    em->SetState(0, EntityState::Attack);
    em->_isManualInputActive = true;
    Tick();
    EXPECT_EQ(cancel.calls, 0);
}

// Separation of two bodies on their own, far from the player.
struct PushCase {
    const char* name;
    int32_t first, second;  // slots
    Vec3 firstPos, secondPos;
    EntityState firstState, secondState;
    Vec3 firstPush, secondPush;
};

class SeparationTest : public DecisionTickTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(SeparationTest, OverlappingBodiesArePushedApart) {
    const PushCase& c = GetParam();
    // The player is moved 60 m away from the pair so that its own shove cannot add to the pushes
    // measured. Cases that use slot 0 bring it back through place().
    Player().position = Vec3(-40, 0, 0);
    // For slot 0 the state argument is ignored: the player is only moved, never placed as an
    // enemy.
    auto place = [&](int32_t slot, Vec3 pos, EntityState state) -> HotData& {
        if (slot == 0) {
            Player().position = pos;
            return Player();
        }
        HotData& h = PlaceEnemy(slot, pos, EntityState::Idle);
        em->SetState(slot, state);
        return h;
    };
    HotData& a = place(c.first, c.firstPos, c.firstState);
    HotData& b = place(c.second, c.secondPos, c.secondState);
    Tick();
    EXPECT_NEAR(glm::length(a.pushVelocity - c.firstPush), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(b.pushVelocity - c.secondPush), 0.0f, 1e-5f);
}

const Vec3 NONE(0.0f);
// A push is the overlap times a factor along the line between the bodies. At (0.3, 0.4) the
// distance is 0.5, so 0.2 × 1.5 = 0.3 splits into 0.18 and 0.24. With an attacker in the pair the
// factor drops to 0.6 for both, giving 0.12. Bodies 0.007 m apart get no push, as so short a line
// gives no dependable direction.
INSTANTIATE_TEST_SUITE_P(
    DecisionTick, SeparationTest,
    ::testing::Values(
        // Radii 0.35 + 0.35: 0.5 m apart overlap by 0.2, pushed × 1.5 either way.
        PushCase{"Walkers", 2, 3, Vec3(20, 0, 0), Vec3(20.5f, 0, 0), EntityState::Idle,
                 EntityState::Idle, Vec3(-0.3f, 0, 0), Vec3(0.3f, 0, 0)},
        PushCase{"AlongTheLineBetweenThem", 2, 3, Vec3(20, 0, 0), Vec3(20.3f, 0, 0.4f),
                 EntityState::Idle, EntityState::Idle, Vec3(-0.18f, 0, -0.24f),
                 Vec3(0.18f, 0, 0.24f)},
        PushCase{"AnAttackerHoldsItsGround", 2, 3, Vec3(20, 0, 0), Vec3(20.5f, 0, 0),
                 EntityState::Idle, EntityState::Attack, Vec3(-0.12f, 0, 0), Vec3(0.12f, 0, 0)},
        PushCase{"TheDyingAndTheDummyTakePart", 1, 3, Vec3(20, 0, 0), Vec3(20.5f, 0, 0),
                 EntityState::Dummy, EntityState::Death, Vec3(-0.3f, 0, 0), Vec3(0.3f, 0, 0)},
        PushCase{"HeightDoesNotCount", 2, 3, Vec3(20, 0, 0), Vec3(20.5f, 3, 0), EntityState::Idle,
                 EntityState::Idle, Vec3(-0.3f, 0, 0), Vec3(0.3f, 0, 0)},
        PushCase{"OnTheSamePointNothingHappens", 2, 3, Vec3(20, 0, 0), Vec3(20, 0, 0),
                 EntityState::Idle, EntityState::Idle, NONE, NONE},
        PushCase{"AlmostTheSamePoint", 2, 3, Vec3(20, 0, 0), Vec3(20.005f, 0, 0.005f),
                 EntityState::Idle, EntityState::Idle, NONE, NONE},
        PushCase{"ApartNothingHappens", 2, 3, Vec3(20, 0, 0), Vec3(20.8f, 0, 0), EntityState::Idle,
                 EntityState::Idle, NONE, NONE},
        PushCase{"AFreeSlotTakesNoPart", 2, 3, Vec3(20, 0, 0), Vec3(20.5f, 0, 0), EntityState::Idle,
                 EntityState::Inactive, NONE, NONE},
        // Radii 0.7 + 0.35: 0.55 m apart overlap by 0.5, the enemy alone pushed × 4.
        PushCase{"ThePlayerShovesAndIsNeverShoved", 0, 3, Vec3(20, 0, 0), Vec3(20, 0, 0.55f),
                 EntityState::Idle, EntityState::Idle, NONE, Vec3(0, 0, 2.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
