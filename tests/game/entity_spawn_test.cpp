// Creation of the crowd owner, spawning and state changes.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"         // Required for: Animator
#include "engine/core/random.h"                // Required for: Random
#include "game/bridge/telegram_bridge.h"       // Required for: TelegramBridge
#include "game/equipment/item_generator.h"     // Required for: ItemGenerator
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager
#include "game_fixture.h"                      // Required for: EntityManagerTestAccess, GameTest
#include "manager_doubles.h"                   // Required for: StandIn

namespace game {
namespace {

using eng::Vec3;

// Exercises the crowd owner through the records it exposes. A test makes an EntityManager, spawns
// into a numbered slot and reads the hot, cold and data pools at that same index. Slot 0 is the
// player and slot 1 the boss; spawns elsewhere are ordinary enemies that an elite roll may
// strengthen. Randomness is tamed by seeding the generator or by applying a chosen roll directly.
// The spy here reads the pool from inside the callback, so its manager pointer must be set before
// slot 1 first changes state.
struct ArenaSpy : StandIn<ArenaManager> {
    std::vector<EntityState> seen;  // slot 1's state at each notification
    EntityManager* em = nullptr;
    void OnBoss_1_ChangedAnimation() override { seen.push_back(em->GetPool()[1].state); }
    void OnEntityDestroyed(int32_t) override {}
};

class EntitySpawnTest : public GameTest {
protected:
    // Seeds the generator so that the next spawn's elite roll lands in [lo, hi]: the spawn draws
    // the animation start time first, then the roll.
    void SeedForEliteRoll(int lo, int hi) {
        // Seeds are tried upwards from 1, so the same range gives the same seed on each run. The
        // search has no upper bound: a range that misses 0 to 200 would never end.
        for (uint64_t seed = 1;; ++seed) {
            eng::Random::InitState(seed);
            // This draw is thrown away in place of the animation start time. Without it the loop
            // would test the first draw, while the spawn uses the second one for its roll.
            eng::Random::Range(0.0f, 1.0f);
            const int r = eng::Random::IntInclusive(0, 200);
            if (r >= lo && r <= hi) {
                // The trial has consumed two draws, so the generator is wound back to let the
                // spawn repeat exactly the same pair.
                eng::Random::InitState(seed);
                return;
            }
        }
    }
};

TEST_F(EntitySpawnTest, CreationSetsUpThePoolsAndThePlayer) {
    // The capture has to exist before the manager does, because the desk message is written during
    // creation.
    eng::test::LogCapture log;
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* desk = eng::CreateGameObject("Desk");
        desk->tag = "desk";
        desk->transform().SetPosition(Vec3(i, 0, 2));
    }
    // A static counter, made non-zero beforehand so that the zero found later proves a reset.
    ItemGenerator::GodRollCharges = 3;
    EntityManager* em = MakeEntityManager();
    ASSERT_EQ(EntityManager::Instance(), em);

    const HotData* hot = em->GetPool();
    const ColdData* cold = em->GetColdPool();
    EXPECT_EQ(hot[0].state, EntityState::Idle);
    EXPECT_EQ(hot[0].typeId, 0);
    EXPECT_EQ(cold[0].radius, 0.7f);
    // The loop starts at 1 because slot 0 differs in state and radius. ASSERT ends the test at the
    // first bad slot instead of repeating the failure for the rest.
    for (int i = 1; i < MAX_ENTITIES; ++i) {
        ASSERT_EQ(hot[i].state, EntityState::Inactive);
        ASSERT_EQ(cold[i].radius, 0.35f);
        ASSERT_EQ(cold[i].currentWaypointIndex, -1);
        ASSERT_EQ(hot[i].animLength, 0.0f);
    }
    // The rival must be one of the enemy slots, so 0, the player's own slot, is excluded.
    EXPECT_GE(em->rivalId, 1);
    EXPECT_LE(em->rivalId, 99);

    const EntityData& player = em->GetDataPool()[0];
    EXPECT_EQ(player.armor, 4);
    EXPECT_EQ(player.damage, 150);
    EXPECT_EQ(player.level, 1);
    // EXPECT_EQ compares floats bit for bit in effect, with no tolerance, so reordering the
    // arithmetic behind this value can break the test.
    EXPECT_EQ(player.health, 111.10999f);
    EXPECT_EQ(player.healthMax, 111.10999f);

    EXPECT_EQ(ItemGenerator::GodRollCharges, 0);  // reset from the 3 set before creation

    ASSERT_EQ(em->_deskPositions.size(), 2u);
    EXPECT_EQ(em->_deskPositions[1], Vec3(1, 0, 2));
    EXPECT_TRUE(log.Contains("desk positions: 2"));
    // The desks are gone after one frame, so positions have to be gathered during creation; the
    // list checked above is what remains of them.
    RunFrames(1);
    EXPECT_EQ(eng::FindWithTag("desk"), nullptr);
}

TEST_F(EntitySpawnTest, ASecondManagerLeavesTheFirstAsInstanceAndBothStartTheMatchOnce) {
    eng::CreateGameObject("Bridge")->AddComponent<TelegramBridge>();
    eng::test::LogCapture log;
    EntityManager* first = MakeEntityManager();
    EntityManager* second = MakeEntityManager();
    EXPECT_EQ(EntityManager::Instance(), first);
    // Destruction is deferred to the frame, which is why the second pointer may still be read here
    // but not after RunFrames.
    EXPECT_TRUE(second->gameObject()->isDestroyPending());
    EXPECT_EQ(log.Count(eng::LogLevel::Info, "[Mock] StartMatch"), 1);
    RunFrames(1);
    // Checked again once the duplicate is really destroyed: its teardown must not clear a link
    // that belongs to the first manager.
    EXPECT_EQ(EntityManager::Instance(), first);
}

// Two managers are made on purpose. The duplicate must not repeat the error, so the count stays at
// 1.
TEST_F(EntitySpawnTest, CreationWithoutABridgeReportsItOnce) {
    eng::test::LogCapture log;
    MakeEntityManager();
    MakeEntityManager();
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "TelegramBridge missing"), 1);
}

struct StatCase {
    int level;
    // Differs from the requested level just for 0, which is stored as 1 and gets the statistics of
    // level 1.
    int storedLevel;
    float health;
    int armor, damage, exp, sp, gold;
};

TEST_F(EntitySpawnTest, StatisticsGrowWithLevel) {
    // Damage is rounded, not cut: 5 x 9.1 = 45.5 gives 46 and 12 x 9.1 = 109.2 gives 109. Above
    // level 12 the growth compounds by 1.06 a level, so level 20 has 182 x 1.06^8 = 290.08, stored
    // as 290.
    const StatCase cases[] = {
        {0, 1, 77.777f, 0, 9, 55, 5, 1},
        {1, 1, 77.777f, 0, 9, 55, 5, 1},
        {5, 5, 118.53967f, 1, 46, 80, 8, 2},
        {12, 12, 247.81958f, 4, 109, 156, 15, 8},   // last level without the extra growth
        {13, 13, 275.35233f, 4, 125, 172, 17, 10},  // 13 x 9.1 x 1.06 = 125.398
        {20, 20, 575.65283f, 7, 290, 336, 33, 38},
    };
    EntityManager* em = MakeEntityManager();
    for (const StatCase& c : cases) {
        // Each spawn uses up draws, so the seed is set again for each row. Rolls from 19 to 200
        // are the ordinary outcome, which leaves the base statistics unmultiplied.
        SeedForEliteRoll(19, 200);
        // The same slot is reused without clearing it, so a spawn must overwrite whatever the
        // previous row left there.
        em->SpawnEntity(5, 1, static_cast<uint8_t>(c.level), Vec3(1, 0, 2), EntityState::Idle);
        const EntityData& d = em->GetDataPool()[5];
        SCOPED_TRACE(c.level);
        EXPECT_EQ(d.level, c.storedLevel);
        EXPECT_FLOAT_EQ(d.healthMax, c.health);
        EXPECT_EQ(d.health, d.healthMax);
        EXPECT_EQ(d.armor, c.armor);
        EXPECT_EQ(d.damage, c.damage);
        EXPECT_EQ(d.baseExp, c.exp);
        EXPECT_EQ(d.baseSp, c.sp);
        EXPECT_EQ(d.baseGold, c.gold);
        EXPECT_EQ(d.enemyType, 1);
        // The tint follows the stored level, so a request for level 0 is coloured as level 1.
        EXPECT_EQ(em->GetPool()[5].tint, EntityManager::LevelTint(c.storedLevel));
    }
}

TEST_F(EntitySpawnTest, SpawnFillsTheHotRecord) {
    EntityManager* em = MakeEntityManager();
    // The reference is taken before the spawn and read after it, which relies on the spawn filling
    // the record in place.
    HotData& h = em->GetPool()[7];
    // A leftover direction from an earlier occupant; a spawn that forgot to clear it would send
    // the newcomer walking along x.
    h.moveDirection = Vec3(1, 0, 0);
    em->SpawnEntity(7, 2, 3, Vec3(4, 0, -2), EntityState::Walk);
    EXPECT_EQ(h.position, Vec3(4, 0, -2));
    EXPECT_EQ(h.moveDirection, Vec3(0.0f));
    EXPECT_EQ(h.typeId, 2);
    EXPECT_EQ(h.state, EntityState::Walk);
    // The state changed, so the walk animation of type 2 starts from its beginning.
    EXPECT_EQ(h.animTime, 0.0f);
    EXPECT_EQ(h.atlasOffset, 22.0f);
    EXPECT_EQ(h.atlasScale, 0.25f);
    EXPECT_EQ(h.animLength, 1.0f);
}

TEST_F(EntitySpawnTest, SlotOneGetsBossStatisticsWithoutTheEliteRoll) {
    struct Case {
        int level;
        float health;
        int armor, damage, exp, sp, gold;
    };
    // Against an ordinary enemy of the same level, health is 38 times as large and the rewards 15
    // times: at level 1, 77.777 x 38 = 2955.526, and 55, 5 and 1 become 825, 75 and 15.
    const Case cases[] = {{1, 2955.5261f, 9, 22, 825, 75, 15},
                          {5, 4504.5073f, 11, 115, 1200, 120, 30}};
    EntityManager* em = MakeEntityManager();
    for (const Case& c : cases) {
        for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {  // whatever the roll would have been
            eng::Random::InitState(seed);
            em->SpawnEntity(1, 1, static_cast<uint8_t>(c.level), Vec3(0.0f), EntityState::Idle);
            const EntityData& d = em->GetDataPool()[1];
            SCOPED_TRACE(c.level);
            EXPECT_FLOAT_EQ(d.healthMax, c.health);
            EXPECT_EQ(d.health, d.healthMax);
            EXPECT_EQ(d.armor, c.armor);
            EXPECT_EQ(d.damage, c.damage);
            EXPECT_EQ(d.baseExp, c.exp);
            EXPECT_EQ(d.baseSp, c.sp);
            EXPECT_EQ(d.baseGold, c.gold);
            // The boss has a type of its own, outside the 1 to 4 that the elite roll hands out,
            // and a zero tint instead of the level's colour.
            EXPECT_EQ(d.enemyType, 10);
            EXPECT_EQ(em->GetPool()[1].tint, (Tint{0, 0, 0, 0}));
        }
    }
}

TEST_F(EntitySpawnTest, EliteTiersByRoll) {
    struct Case {
        int roll;
        int enemyType;
        int damage, armor;
        float health;
        int exp, sp, gold;
        Tint tint;
    };
    // Level 13 before the roll: damage 125, armour 4, health 275.35233, rewards 172 / 17 / 10.
    const Tint normal = EntityManager::LevelTint(13);
    // The rows sit on both edges of each band: 0 to 2, 3 to 8, 9 to 18 and 19 to 200. Health and
    // rewards are multiplied by 4, 3, 2 and 1, so experience 172 becomes 688, 516, 344 or stays.
    // Damage and armour grow by smaller factors.
    const Case cases[] = {
        {0, 4, 262, 8, 1101.4093f, 688, 68, 40, {0, 0, 255, 255}},
        {2, 4, 262, 8, 1101.4093f, 688, 68, 40, {0, 0, 255, 255}},
        {3, 3, 212, 6, 826.05701f, 516, 51, 30, {255, 1, 0, 255}},  // 212.5 rounds to even
        {8, 3, 212, 6, 826.05701f, 516, 51, 30, {255, 1, 0, 255}},
        {9, 2, 169, 4, 550.70465f, 344, 34, 20, {0, 1, 255, 255}},
        {18, 2, 169, 4, 550.70465f, 344, 34, 20, {0, 1, 255, 255}},
        {19, 1, 125, 4, 275.35233f, 172, 17, 10, normal},
        {200, 1, 125, 4, 275.35233f, 172, 17, 10, normal},
    };
    EntityManager* em = MakeEntityManager();
    for (const Case& c : cases) {
        // The spawn makes a roll of its own. Forcing an ordinary one keeps the base values intact,
        // so the roll applied next is the single multiplier.
        SeedForEliteRoll(19, 200);
        em->SpawnEntity(3, 1, 13, Vec3(0.0f), EntityState::Idle);
        EntityManagerTestAccess::ApplyEliteRoll(*em, 3, c.roll);
        const EntityData& d = em->GetDataPool()[3];
        SCOPED_TRACE(c.roll);
        EXPECT_EQ(d.enemyType, c.enemyType);
        EXPECT_EQ(d.damage, c.damage);
        EXPECT_EQ(d.armor, c.armor);
        EXPECT_FLOAT_EQ(d.healthMax, c.health);
        // Raising the maximum must also refill the health, or an elite would enter the game
        // already wounded.
        EXPECT_EQ(d.health, d.healthMax);
        EXPECT_EQ(d.baseExp, c.exp);
        EXPECT_EQ(d.baseSp, c.sp);
        EXPECT_EQ(d.baseGold, c.gold);
        EXPECT_EQ(em->GetPool()[3].tint, c.tint);
    }
}

TEST_F(EntitySpawnTest, EliteRollsFollowTheirOdds) {
    EntityManager* em = MakeEntityManager();
    // Indexed directly by enemy type, so it needs room up to 10, the highest type these tests
    // meet.
    int tiers[11] = {};
    // A hundred times the 201 possible rolls. The standard deviations of the three elite counts
    // are about 17, 24 and 31, so the margins below allow roughly 3.5 to 3.9 of them.
    const int n = 20100;
    for (int i = 0; i < n; ++i) {
        em->SpawnEntity(2, 1, 1, Vec3(0.0f), EntityState::Idle);
        ++tiers[em->GetDataPool()[2].enemyType];
    }
    // 3, 6 and 10 outcomes of 201: expected 300, 600 and 1000 of 20100.
    EXPECT_NEAR(tiers[4], 300, 60);
    EXPECT_NEAR(tiers[3], 600, 90);
    EXPECT_NEAR(tiers[2], 1000, 120);
    // Catches a spawn that falls outside the four expected types, which the separate margins would
    // miss.
    EXPECT_EQ(tiers[1] + tiers[2] + tiers[3] + tiers[4], n);
}

TEST_F(EntitySpawnTest, LevelTints) {
    struct Case {
        int level;
        Tint tint;
    };
    // Neighbouring levels may share a colour, as 14 to 16 do. From 19 on the tint is white again,
    // checked up to 255, the largest level a uint8_t can carry.
    const Case cases[] = {
        {1, {255, 255, 255, 255}},  {2, {255, 255, 255, 255}},   {3, {255, 200, 200, 255}},
        {4, {255, 100, 100, 255}},  {5, {255, 50, 50, 255}},     {6, {255, 150, 50, 255}},
        {7, {255, 250, 50, 255}},   {8, {255, 250, 50, 255}},    {9, {255, 50, 150, 255}},
        {10, {255, 50, 250, 255}},  {11, {0, 50, 250, 255}},     {12, {0, 150, 250, 255}},
        {13, {0, 250, 250, 255}},   {14, {0, 250, 50, 255}},     {15, {0, 250, 50, 255}},
        {16, {0, 250, 50, 255}},    {17, {0, 250, 150, 255}},    {18, {0, 250, 250, 255}},
        {19, {255, 255, 255, 255}}, {255, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) EXPECT_EQ(EntityManager::LevelTint(c.level), c.tint) << c.level;
}

TEST_F(EntitySpawnTest, SpawnOutsideTheEnemySlotsIsIgnored) {
    EntityManager* em = MakeEntityManager();
    // A copy, not a reference: a reference would compare the slot with itself and pass whatever
    // happened.
    const HotData before = em->GetPool()[0];
    // Index 0 is a real slot but belongs to the player; the others lie outside the pool, where a
    // write would corrupt memory.
    for (int32_t index : {0, -1, 100, 1000})
        em->SpawnEntity(index, 1, 1, Vec3(5, 0, 5), EntityState::Walk);
    EXPECT_EQ(em->GetPool()[0].state, before.state);
    EXPECT_EQ(em->GetPool()[0].position, before.position);
    // A level 1 spawn would have left damage 9 here in place of the player's 150.
    EXPECT_EQ(em->GetDataPool()[0].damage, 150);
}

TEST_F(EntitySpawnTest, SpawnWithoutAGraphClaimsNothing) {
    EntityManager* em = MakeEntityManager();
    // A stale destination from a former occupant, so the zero expected below shows that the spawn
    // clears it even when it finds no target.
    em->GetColdPool()[4].targetDestination = Vec3(3, 3, 3);
    em->SpawnEntity(4, 1, 1, Vec3(2, 0, 2), EntityState::Idle);
    const ColdData& c = em->GetColdPool()[4];
    EXPECT_EQ(c.targetWaypointIndex, -1);
    EXPECT_EQ(c.assignedPOIIndex, -1);
    EXPECT_EQ(c.currentWaypointIndex, -1);
    EXPECT_EQ(c.targetDestination, Vec3(0.0f));
    EXPECT_EQ(em->GetPool()[4].state, EntityState::Idle);

    // An empty graph (markers without points) is no different.
    eng::GameObject* graph = eng::CreateGameObject("Waypoints");
    eng::CreateGameObject("Waypoint", &graph->transform());
    graph->AddComponent<WaypointManager>();
    em->SpawnEntity(4, 1, 1, Vec3(2, 0, 2), EntityState::Idle);
    EXPECT_EQ(em->GetColdPool()[4].assignedPOIIndex, -1);
}

TEST_F(EntitySpawnTest, SpawnClaimsAPointOfInterestAndRecordsTheNearestWaypoint) {
    eng::GameObject* graph = eng::CreateGameObject("Waypoints");
    const Vec3 markers[] = {Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(10, 0, 0)};
    for (const Vec3& p : markers) {
        eng::GameObject* m = eng::CreateGameObject("Waypoint", &graph->transform());
        m->transform().SetPosition(p);
    }
    // The point hangs under the third marker, so a claim is expected to name waypoint 2 and,
    // within it, point 0.
    eng::GameObject* poi = eng::CreateGameObject("POI", graph->transform().GetChild(2));
    poi->tag = "POI";
    poi->transform().SetPosition(Vec3(10, 0, 1));
    auto* wm = graph->AddComponent<WaypointManager>();
    EntityManager* em = MakeEntityManager();

    em->SpawnEntity(6, 1, 1, Vec3(4.9f, 30, 0), EntityState::Idle);  // height is ignored
    const ColdData& c = em->GetColdPool()[6];
    EXPECT_EQ(c.targetWaypointIndex, 2);
    EXPECT_EQ(c.assignedPOIIndex, 0);
    // At x = 4.9 the marker at x = 5 is 0.1 away horizontally. This is where the entity stands;
    // the target index above is where it is heading.
    EXPECT_EQ(c.currentWaypointIndex, 1);
    EXPECT_EQ(c.targetDestination, Vec3(10, 0, 1));
    // Claiming reserves the point but does not start its use; the two facts are kept in separate
    // fields.
    EXPECT_EQ(c.isUsingPOI, 0);
    // The reservation lives in the graph itself, and this is what turns the next spawn away.
    EXPECT_TRUE(wm->nodes[2].pointsOfInterest[0].isOccupied);

    // The only point is taken: the next spawn has no target.
    em->SpawnEntity(8, 1, 1, Vec3(0.0f), EntityState::Idle);
    EXPECT_EQ(em->GetColdPool()[8].assignedPOIIndex, -1);
}

TEST_F(EntitySpawnTest, NearestWaypointIsHorizontalAndTheFirstOfEqualsWins) {
    EntityManager* em = MakeEntityManager();
    // Without a graph the answer is 0, not -1, so a result of 0 does not prove that a waypoint
    // exists.
    EXPECT_EQ(EntityManagerTestAccess::GetNearestWaypoint(*em, Vec3(3, 0, 3)), 0);  // no graph

    eng::GameObject* graph = eng::CreateGameObject("Waypoints");
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(4, 0, 0), Vec3(2, 50, 0), Vec3(2, -50, 0)}) {
        eng::GameObject* m = eng::CreateGameObject("Waypoint", &graph->transform());
        m->transform().SetPosition(p);
    }
    graph->AddComponent<WaypointManager>();
    // Points 2 and 3 share x and z, so both are 0 away and the lower index wins. Counting height
    // would put them 50 away and choose a point 2 units off instead.
    EXPECT_EQ(EntityManagerTestAccess::GetNearestWaypoint(*em, Vec3(2, 0, 0)), 2);
    EXPECT_EQ(EntityManagerTestAccess::GetNearestWaypoint(*em, Vec3(2, 0, 3)), 2);
    EXPECT_EQ(EntityManagerTestAccess::GetNearestWaypoint(*em, Vec3(-1, 9, 0)), 0);
    EXPECT_EQ(EntityManagerTestAccess::GetNearestWaypoint(*em, Vec3(3.5f, 0, 0)), 1);
}

TEST_F(EntitySpawnTest, SetStatePicksTheStateAnimationOnceAndFallsBackToTheFirstEntry) {
    EntityManager* em = MakeEntityManager();
    em->SpawnEntity(2, 1, 1, Vec3(0.0f), EntityState::Idle);
    HotData& h = em->GetPool()[2];

    em->SetState(2, EntityState::Attack);
    EXPECT_EQ(h.atlasOffset, 14.0f);
    EXPECT_EQ(h.animLength, 0.8f);
    // Any non-zero time will do: a restart would set it back to 0 and reveal itself.
    h.animTime = 0.5f;
    em->SetState(2, EntityState::Attack);  // same state: the animation keeps running
    EXPECT_EQ(h.animTime, 0.5f);

    em->SetState(2, EntityState::Run);  // no run clip: the first entry, idle
    EXPECT_EQ(h.state, EntityState::Run);
    EXPECT_EQ(h.atlasOffset, 11.0f);
    EXPECT_EQ(h.animLength, 2.0f);
    EXPECT_EQ(h.animTime, 0.0f);

    // A type without a configuration keeps its previous animation fields.
    h.typeId = 4;
    h.animTime = 0.25f;
    // A missing configuration stops the animation change but not the state change, so the offset
    // and time left by the run step survive.
    em->SetState(2, EntityState::Walk);
    EXPECT_EQ(h.state, EntityState::Walk);
    EXPECT_EQ(h.atlasOffset, 11.0f);
    EXPECT_EQ(h.animTime, 0.25f);
}

TEST_F(EntitySpawnTest, SlotOneChangesReachTheArenaAfterTheStateIsStored) {
    ArenaSpy spy;
    EntityManager* em = MakeEntityManager();
    spy.em = em;
    // The spawn itself counts as a change, from Inactive to Dummy, and gives the first of the two
    // recorded entries.
    em->SpawnEntity(1, 1, 5, Vec3(0.0f), EntityState::Dummy);
    em->SetState(1, EntityState::Dummy);  // unchanged: no notification
    em->GetPool()[1].typeId = 4;          // no configuration for this type
    em->SetState(1, EntityState::Death);
    em->SetState(2, EntityState::Idle);  // other slots do not notify
    EXPECT_EQ(spy.seen, (std::vector<EntityState>{EntityState::Dummy, EntityState::Death}));
}

TEST_F(EntitySpawnTest, PlayerStateDrivesTheDeadFlagOnly) {
    eng::GameObject* player = eng::CreateGameObject("Player");
    auto* animator = player->AddComponent<eng::Animator>();
    EntityManager* em = MakeEntityManager([&](EntityManager& m) { m._animator = animator; });
    HotData& h = em->GetPool()[0];
    h.animTime = 0.7f;
    struct Case {
        EntityState state;
        bool dead;
    };
    // Dead and living states alternate, so a flag that sticks after the first change is noticed.
    // Both Dead and Death raise it.
    for (const Case c : {Case{EntityState::Dead, true}, Case{EntityState::Walk, false},
                         Case{EntityState::Death, true}, Case{EntityState::Attack, false}}) {
        em->SetState(0, c.state);
        EXPECT_EQ(animator->GetBool(EntityManager::IsDeadHash), c.dead);
    }
    EXPECT_EQ(h.animTime, 0.7f);  // the player's animation is its character's, not the atlas
    EXPECT_EQ(h.animLength, 0.0f);
}

TEST_F(EntitySpawnTest, DeactivateAllStudentsSendsEveryOtherSlotToTheEntrance) {
    EntityManager* em =
        MakeEntityManager([](EntityManager& m) { m._entrancePoint = Vec3(9, 0, -9); });
    em->SpawnEntity(3, 2, 1, Vec3(1, 0, 1), EntityState::Walk);
    em->DeactivateAllStudents();
    EXPECT_EQ(em->GetColdPool()[0].targetDestination, Vec3(0.0f));
    // Slots that were never spawned receive the destination too; the player is left out and keeps
    // zero.
    for (int i = 1; i < MAX_ENTITIES; ++i)
        ASSERT_EQ(em->GetColdPool()[i].targetDestination, Vec3(9, 0, -9));
    // Despite the method's name nobody is deactivated: only the destination moves, and each
    // checked state stays as it was.
    EXPECT_EQ(em->GetPool()[3].state, EntityState::Walk);
    EXPECT_EQ(em->GetPool()[50].state, EntityState::Inactive);
}

}  // namespace
}  // namespace game
