/*
 * Checks how a WaypointManager bakes the child markers of its object into graph nodes with edges,
 * points of interest and doors, and how it then hands those points out. The tests place markers,
 * points, walls and doors first and add the manager afterwards, because the bake reads the scene
 * as it stands at that moment. Nodes keep the order of the markers, so expected edges and claims
 * are written as marker indices. The last tests cover an empty graph, one above the route limit,
 * and which manager holds the shared instance.
 */
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager

#include <gtest/gtest.h>

#include "engine/physics/collider.h"  // Required for: BoxCollider
#include "game/interaction/door.h"    // Required for: Door
#include "game_fixture.h"             // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

class WaypointManagerTest : public GameTest {
protected:
    // Creates the manager's object with one marker per position; nothing is baked yet.
    eng::GameObject* Markers(const std::vector<Vec3>& positions) {
        eng::GameObject* root = eng::CreateGameObject("Waypoints");
        for (const Vec3& p : positions) {
            eng::GameObject* m = eng::CreateGameObject("Waypoint", &root->transform());
            m->transform().SetPosition(p);
        }
        return root;
    }
    // The offset is in world space from the marker, and the new object becomes the marker's child,
    // which is how the bake assigns a point to a waypoint. Call it before the manager is added.
    eng::GameObject* AddPoi(eng::GameObject* root, int marker, Vec3 offset, bool tagged = true) {
        eng::Transform* m = root->transform().GetChild(marker);
        eng::GameObject* poi = eng::CreateGameObject("POI", m);
        poi->tag = tagged ? "POI" : "Untagged";
        poi->transform().SetPosition(m->position() + offset);
        return poi;
    }
    // Adding the component already bakes once, with the default wall mask. The second bake has to
    // replace the first result rather than append to it, or two markers would give four nodes.
    WaypointManager* Bake(eng::GameObject* root) {
        auto* wm = root->AddComponent<WaypointManager>();
        wm->wallLayer = eng::Layers::MaskOf(layers.wall);
        wm->BakeGraph();  // again, now that wallLayer is set
        return wm;
    }
    void Wall(Vec3 center, Vec3 size) {
        eng::GameObject* w = eng::CreateGameObject("Wall");
        w->layer = layers.wall;
        w->transform().SetPosition(center);
        w->AddComponent<eng::BoxCollider>(size);
    }
};

TEST_F(WaypointManagerTest, EdgesFollowTheConnectDistanceBothWays) {
    struct Case {
        float gap;
        bool linked;
    };
    // The limit is inclusive: a gap of exactly 7 still links, 7.01 does not.
    for (const Case c : {Case{7.0f, true}, Case{7.01f, false}, Case{3.0f, true}}) {
        // A manager left over from the previous case would make the new one a duplicate, which
        // destroys itself.
        eng::test::ResetEngine();
        eng::Physics::ResetWorld();
        WaypointManager* wm = Bake(Markers({Vec3(0, 0, 0), Vec3(c.gap, 0, 0)}));
        ASSERT_EQ(wm->nodes.size(), 2u);
        const std::vector<int32_t> expected0 =
            c.linked ? std::vector<int32_t>{1} : std::vector<int32_t>{};
        const std::vector<int32_t> expected1 =
            c.linked ? std::vector<int32_t>{0} : std::vector<int32_t>{};
        EXPECT_EQ(wm->nodes[0].nextPointIndices, expected0) << "gap " << c.gap;
        EXPECT_EQ(wm->nodes[1].nextPointIndices, expected1) << "gap " << c.gap;
    }
}

TEST_F(WaypointManagerTest, AWallBetweenCloseWaypointsRemovesBothEdgesButNotOthers) {
    // The wall fills x 1.75 to 2.25 and z -1 to 1, so it cuts the straight line from marker 0 to
    // marker 1. The diagonal between markers 1 and 2 crosses those x values at z 1.75 to 2.25 and
    // stays clear.
    Wall(Vec3(2, 1, 0), Vec3(0.5f, 2, 2));
    WaypointManager* wm = Bake(Markers({Vec3(0, 1, 0), Vec3(4, 1, 0), Vec3(0, 1, 4)}));
    EXPECT_EQ(wm->nodes[0].nextPointIndices, std::vector<int32_t>{2});
    EXPECT_EQ(wm->nodes[1].nextPointIndices,
              std::vector<int32_t>{2});  // 5.66 m, past the wall's end
    EXPECT_EQ(wm->nodes[2].nextPointIndices, (std::vector<int32_t>{0, 1}));
}

TEST_F(WaypointManagerTest, BakesPointsOfInterestFromTaggedChildrenOnlyAndLogs) {
    eng::test::LogCapture log;
    eng::GameObject* root = Markers({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(6, 0, 0)});
    AddPoi(root, 0, Vec3(1, 0, 0));
    // The untagged child sits between two tagged ones, so the third child must end up at index 1,
    // with no gap left for the skipped one.
    AddPoi(root, 0, Vec3(0, 0, 1), /*tagged=*/false);
    eng::GameObject* second = AddPoi(root, 0, Vec3(-1, 0, 0));
    second->transform().SetRotation(eng::EulerDeg(0, 90, 0));
    AddPoi(root, 2, Vec3(0, 0, -1));
    auto* wm = root->AddComponent<WaypointManager>();

    ASSERT_EQ(wm->nodes[0].pointsOfInterest.size(), 2u);
    EXPECT_EQ(wm->nodes[0].pointsOfInterest[0].position, Vec3(1, 0, 0));
    EXPECT_EQ(wm->nodes[0].pointsOfInterest[1].position, Vec3(-1, 0, 0));
    EXPECT_NEAR(eng::YawDeg(wm->nodes[0].pointsOfInterest[1].rotation), 90.0f, 1e-3f);
    EXPECT_FALSE(wm->nodes[0].pointsOfInterest[1].isOccupied);
    EXPECT_TRUE(wm->nodes[1].pointsOfInterest.empty());
    EXPECT_EQ(wm->nodes[2].pointsOfInterest.size(), 1u);
    // The total is summed over the nodes: 2 + 0 + 1 points.
    EXPECT_TRUE(log.Contains("[WaypointManager] Baked nodes: 3, baked POI: 3"));
}

TEST_F(WaypointManagerTest, FindsTheDoorStandingOnAWaypoint) {
    // Gives back null when no Door component is added, leaving just a collider on the door layer.
    auto doorAt = [&](Vec3 p, bool withDoor) {
        eng::GameObject* d = eng::CreateGameObject("Door");
        d->layer = layers.door;
        d->transform().SetPosition(p);
        d->AddComponent<eng::BoxCollider>(Vec3(1, 2, 0.2f));
        return withDoor ? d->AddComponent<Door>() : nullptr;
    };
    // The collider is 0.2 thick and centred at z 0.5, so its near face is 0.4 from the marker. The
    // lookup therefore needs some reach around the waypoint.
    Door* door = doorAt(Vec3(0, 1, 0.5f), true);
    doorAt(Vec3(10, 1, 0), false);  // on the door layer but not a door
    // Has a Door and a collider but keeps its default layer, so the layer filter alone must rule
    // it out.
    eng::GameObject* notDoorLayer = eng::CreateGameObject("Crate");
    notDoorLayer->transform().SetPosition(Vec3(20, 0, 0));
    notDoorLayer->AddComponent<eng::BoxCollider>();
    notDoorLayer->AddComponent<Door>();

    WaypointManager* wm =
        Bake(Markers({Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(20, 0, 0), Vec3(30, 0, 0)}));
    EXPECT_EQ(wm->nodes[0].door, door);
    EXPECT_EQ(wm->nodes[1].door, nullptr);
    EXPECT_EQ(wm->nodes[2].door, nullptr);
    EXPECT_EQ(wm->nodes[3].door, nullptr);
}

TEST_F(WaypointManagerTest, ClaimsPointsInOrderUntilFullAndAfterARelease) {
    eng::GameObject* root = Markers({Vec3(0, 0, 0), Vec3(3, 0, 0)});
    AddPoi(root, 0, Vec3(1, 0, 0));
    AddPoi(root, 0, Vec3(-1, 0, 0));
    WaypointManager* wm = Bake(root);

    // A successful call also marks the point occupied, so repeating it moves on to the next free
    // index and finally gives -1.
    EXPECT_EQ(wm->GetAvailablePOI(0), 0);
    EXPECT_EQ(wm->GetAvailablePOI(0), 1);
    EXPECT_EQ(wm->GetAvailablePOI(0), -1);
    EXPECT_EQ(wm->GetAvailablePOI(1), -1);  // a waypoint without points
    EXPECT_EQ(wm->GetAvailablePOI(2), -1);  // no such waypoint
    EXPECT_EQ(wm->GetAvailablePOI(-1), -1);

    // Starts at 7 so that the -1 below proves the output is written on failure too.
    int32_t poi = 7;
    EXPECT_EQ(wm->GetRandomWaypointWithFreePOI(poi), -1);
    EXPECT_EQ(poi, -1);

    wm->ReleasePOI(0, 1);
    wm->ReleasePOI(5, 0);  // ignored: no such waypoint
    wm->ReleasePOI(0, 9);  // ignored: no such point
    // Point 1 of waypoint 0 is the single free point now, so the random choice has one possible
    // result.
    EXPECT_EQ(wm->GetRandomWaypointWithFreePOI(poi), 0);
    EXPECT_EQ(poi, 1);
    EXPECT_TRUE(wm->nodes[0].pointsOfInterest[1].isOccupied);
}

TEST_F(WaypointManagerTest, RandomClaimsSpreadOverEveryWaypointWithFreePoints) {
    eng::GameObject* root = Markers({Vec3(0, 0, 0), Vec3(3, 0, 0), Vec3(6, 0, 0)});
    for (int m : {0, 2})
        for (int k = 0; k < 20; ++k) AddPoi(root, m, Vec3(0.1f * k, 0, 1));
    WaypointManager* wm = Bake(root);
    int picked[3] = {};
    // Forty claims use up exactly the 2 x 20 points, so the counts below hold for any random
    // order. A full waypoint must drop out of the draw, otherwise a claim would return -1 while
    // points remain elsewhere.
    for (int i = 0; i < 40; ++i) {
        int32_t poi = -1;
        const int32_t w = wm->GetRandomWaypointWithFreePOI(poi);
        ASSERT_TRUE(w == 0 || w == 2);
        ++picked[w];
    }
    EXPECT_EQ(picked[0], 20);
    EXPECT_EQ(picked[2], 20);
}

TEST_F(WaypointManagerTest, NoMarkersBakesNothingSilently) {
    // Capturing must begin before the manager is added, since the bake runs inside AddComponent.
    // An empty graph skips even the summary line.
    eng::test::LogCapture log;
    auto* wm = eng::CreateGameObject("Waypoints")->AddComponent<WaypointManager>();
    EXPECT_TRUE(wm->nodes.empty());
    EXPECT_TRUE(log.lines().empty());
    int32_t poi = 3;
    EXPECT_EQ(wm->GetRandomWaypointWithFreePOI(poi), -1);
    EXPECT_EQ(poi, -1);
}

TEST_F(WaypointManagerTest, MoreWaypointsThanTheRouteLimitStillBakeWithOneError) {
    eng::test::LogCapture log;
    std::vector<Vec3> many;
    // Markers 10 apart exceed the connect distance, so the nodes have no edges. With a limit of 50
    // this makes 55 markers, the number expected in the error text.
    for (int i = 0; i < WAYPOINTS_LIMIT + 5; ++i) many.push_back(Vec3(i * 10.0f, 0, 0));
    // Added directly instead of through Bake, whose second pass could log the error again and
    // upset the count of one.
    auto* wm = Markers(many)->AddComponent<WaypointManager>();
    EXPECT_EQ(wm->nodes.size(), static_cast<size_t>(WAYPOINTS_LIMIT + 5));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "55 waypoints"), 1);
}

TEST_F(WaypointManagerTest, ALaterManagerRemovesItselfAndTheFirstStays) {
    WaypointManager* first = Markers({Vec3(0, 0, 0)})->AddComponent<WaypointManager>();
    WaypointManager* second = Markers({Vec3(1, 0, 0)})->AddComponent<WaypointManager>();
    EXPECT_EQ(WaypointManager::Instance(), first);
    // The whole object is marked for destruction, not just the component, but it goes away when a
    // frame runs.
    EXPECT_TRUE(second->gameObject()->isDestroyPending());
    RunFrames(1);
    // Tearing down the duplicate must not clear the instance, which still belongs to the first
    // manager.
    EXPECT_EQ(WaypointManager::Instance(), first);
    eng::Destroy(first->gameObject());
    RunFrames(1);
    EXPECT_EQ(WaypointManager::Instance(), nullptr);
}

}  // namespace
}  // namespace game
