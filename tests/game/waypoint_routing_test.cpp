// Routing over the waypoint graph: the next hop of the A* search, closed doors, the search's
// node limit, giving up points of interest and the lessons' desires.
#include <gtest/gtest.h>

#include "engine/core/random.h"                // Required for: Random
#include "engine/physics/collider.h"           // Required for: BoxCollider
#include "game/interaction/door.h"             // Required for: Door
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager
#include "game_fixture.h"                      // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

class WaypointRoutingTest : public GameTest {
protected:
    // A graph of markers at `positions` (baked when the manager wakes), then the crowd owner.
    WaypointManager* Graph(const std::vector<Vec3>& positions, float connect = 7.0f) {
        eng::GameObject* root = eng::CreateGameObject("Waypoints");
        for (const Vec3& p : positions) {
            eng::GameObject* m = eng::CreateGameObject("Waypoint", &root->transform());
            m->transform().SetPosition(p);
        }
        auto* wm = root->AddComponent<WaypointManager>();
        wm->connectDistance = connect;
        wm->wallLayer = eng::Layers::MaskOf(layers.wall);
        wm->BakeGraph();
        em = MakeEntityManager();
        return wm;
    }
    // A door on layer "Door" standing on `at` (before the graph is baked).
    Door* DoorAt(Vec3 at, bool closed) {
        eng::GameObject* o = eng::CreateGameObject("Door");
        o->layer = layers.door;
        o->transform().SetPosition(at);
        o->AddComponent<eng::BoxCollider>(Vec3(1.2f, 2, 0.2f));
        auto* d = o->AddComponent<Door>();
        d->isClosed = closed;
        return d;
    }
    // 0 - 1 - 2 along the bottom, and 0 - 3 - 5 - 4 - 2 a longer way round over the top.
    static std::vector<Vec3> Loop() {
        return {Vec3(0, 0, 0), Vec3(5, 0, 0),  Vec3(10, 0, 0),
                Vec3(0, 0, 6), Vec3(10, 0, 6), Vec3(5, 0, 6)};
    }
    int32_t Next(Vec3 target, int32_t start) {
        return em->GetNextWaypointTowards(Vec3(0.0f), target, start);
    }

    EntityManager* em = nullptr;
};

TEST_F(WaypointRoutingTest, TheNextHopFollowsTheShortestRoute) {
    Graph(Loop());
    struct Case {
        Vec3 target;
        int32_t start, expected;
    };
    const Case cases[] = {
        {Vec3(10, 0, 0), 0, 1},     // two steps: the middle node
        {Vec3(5, 0, 0.4f), 0, 1},   // the neighbour itself is the goal
        {Vec3(10, 0, 6), 3, 5},     // along the top
        {Vec3(0.2f, 0, 0), 0, -1},  // start and goal are the same node
        {Vec3(10, 0, 0), 99, -1},   // a start that is not a node
        {Vec3(10, 0, 0), -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Next(c.target, c.start), c.expected) << c.start << " -> " << c.target.x;
}

TEST_F(WaypointRoutingTest, AClosedDoorForcesTheDetourOrCutsTheRoute) {
    Door* door = DoorAt(Vec3(5, 0, 0), true);
    Graph(Loop());
    ASSERT_EQ(WaypointManager::Instance()->nodes[1].door, door);
    EXPECT_EQ(Next(Vec3(10, 0, 0), 0), 3);
    door->isClosed = false;  // no rebake: the node holds the door itself
    EXPECT_EQ(Next(Vec3(10, 0, 0), 0), 1);
}

TEST_F(WaypointRoutingTest, ATargetBehindAClosedDoorHasNoRouteUntilItOpens) {
    Door* door = DoorAt(Vec3(5, 0, 0), true);
    Graph({Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(10, 0, 0)});
    EXPECT_EQ(Next(Vec3(10, 0, 0), 0), -1);
    EXPECT_EQ(Next(Vec3(5, 0, 0), 0), -1);  // the door's own node cannot be entered either
    door->isClosed = false;
    EXPECT_EQ(Next(Vec3(10, 0, 0), 0), 1);
    // Standing on a closed door's node, the way off it is still open.
    door->isClosed = true;
    EXPECT_EQ(Next(Vec3(10, 0, 0), 1), 2);
}

TEST_F(WaypointRoutingTest, TheSearchSeesOnlyItsFirstFiftyWaypoints) {
    eng::test::LogCapture log;
    std::vector<Vec3> line;
    for (int k = 0; k < 60; ++k) line.push_back(Vec3(4.0f * k, 0, 0));
    Graph(line, 4.5f);
    EXPECT_TRUE(log.Contains("exceed the route search limit"));
    EXPECT_EQ(Next(Vec3(4.0f * 49, 0, 0), 0), 1);    // the last node the search holds
    EXPECT_EQ(Next(Vec3(4.0f * 48, 0, 0), 49), 48);  // and back from it
    EXPECT_EQ(Next(Vec3(4.0f * 55, 0, 0), 0), -1);   // a goal beyond the limit
    EXPECT_EQ(Next(Vec3(0, 0, 0), 55), -1);          // a start beyond it
}

TEST_F(WaypointRoutingTest, WithoutAGraphThereIsNoRoute) {
    em = MakeEntityManager();
    EXPECT_EQ(Next(Vec3(3, 0, 0), 0), -1);
}

TEST_F(WaypointRoutingTest, ReleasingFreesThePointOnItsOwnWaypoint) {
    // The point belongs to waypoint 1; the entity last passed waypoint 0.
    eng::GameObject* root = eng::CreateGameObject("Waypoints");
    for (float x : {0.0f, 5.0f}) {
        eng::GameObject* m = eng::CreateGameObject("Waypoint", &root->transform());
        m->transform().SetPosition(Vec3(x, 0, 0));
        eng::GameObject* poi = eng::CreateGameObject("Bench", &m->transform());
        poi->tag = "POI";
        poi->transform().SetPosition(Vec3(x, 0, 1));
    }
    WaypointManager* wm = root->AddComponent<WaypointManager>();
    em = MakeEntityManager();
    ASSERT_EQ(wm->nodes[1].pointsOfInterest[0].kind, PoiKind::Rest);
    wm->nodes[1].pointsOfInterest[0].isOccupied = true;
    wm->nodes[0].pointsOfInterest[0].isOccupied = true;  // someone else's
    ColdData& c = em->GetColdPool()[5];
    c.currentWaypointIndex = 0;
    c.targetWaypointIndex = 1;
    c.assignedPOIIndex = 0;
    c.isUsingPOI = 1;
    em->ReleasePOI(5);
    EXPECT_FALSE(wm->nodes[1].pointsOfInterest[0].isOccupied);
    EXPECT_TRUE(wm->nodes[0].pointsOfInterest[0].isOccupied);
    EXPECT_EQ(c.isUsingPOI, 0);
    EXPECT_EQ(c.assignedPOIIndex, -1);

    // A point claimed at spawn (isUsingPOI 0) stays claimed.
    wm->nodes[1].pointsOfInterest[0].isOccupied = true;
    c.assignedPOIIndex = 0;
    em->ReleasePOI(5);
    EXPECT_TRUE(wm->nodes[1].pointsOfInterest[0].isOccupied);
    EXPECT_EQ(c.assignedPOIIndex, 0);
}

TEST_F(WaypointRoutingTest, LessonsSetTheDesiresOfTheirStudents) {
    for (int k = 0; k < 10; ++k) {
        eng::GameObject* desk = eng::CreateGameObject("Desk");
        desk->tag = "desk";
    }
    em = MakeEntityManager();
    HotData* hot = em->GetPool();
    ColdData* cold = em->GetColdPool();
    for (int i = 1; i <= 12; ++i) hot[i].state = EntityState::Idle;
    hot[4].state = EntityState::Dead;  // not alive: left alone
    cold[4].studyDesire = 7;
    em->rivalId = 3;

    em->OnLessonStart();
    for (int i : {1, 3, 10, 11, 12}) {
        EXPECT_EQ(cold[i].studyDesire, 255) << i;
        EXPECT_EQ(cold[i].socialDesire, 0) << i;
        EXPECT_EQ(cold[i].restDesire, 0) << i;
    }
    EXPECT_EQ(cold[4].studyDesire, 7);

    eng::Random::InitState(5);
    em->OnLessonEnd();
    eng::Random::InitState(5);
    for (int i = 1; i <= 10; ++i) {
        if (i == 4) continue;
        const int study = eng::Random::IntInclusive(0, 255);
        const int social = eng::Random::IntInclusive(0, 255);
        const int rest = eng::Random::IntInclusive(0, 255);
        EXPECT_EQ(cold[i].studyDesire, i == 3 ? 0 : study) << i;
        EXPECT_EQ(cold[i].socialDesire, social) << i;
        EXPECT_EQ(cold[i].restDesire, rest) << i;
    }
    // Beyond the ten desks nobody takes part in the reshuffle.
    EXPECT_EQ(cold[11].studyDesire, 255);
    EXPECT_EQ(cold[12].socialDesire, 0);
}

}  // namespace
}  // namespace game
