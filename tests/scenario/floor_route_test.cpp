// The walk round furniture: ways found round desks, into a ring beside a seat, and none where
// the goal is walled in.
#include <gtest/gtest.h>

#include "app/floor_route.h"                // Required for: FloorRoute
#include "content/levels/level_geometry.h"  // Required for: SolidBox
#include "engine/physics/layers.h"          // Required for: Layers
#include "engine/physics/physics.h"         // Required for: Physics
#include "tests/engine/physics_fixture.h"   // Required for: PhysicsTest

namespace {

using eng::Vec3;

class FloorRouteTest : public eng::test::PhysicsTest {
protected:
    void Box(Vec3 centre, Vec3 size) {
        content::SolidBox("Desk", centre, size, eng::Layers::Define("Enviroment"), nullptr);
        eng::Physics::SyncTransforms();
    }
    // Every stretch between the walker, the corners and the end is clear of the boxes.
    static void ExpectClearWalk(const app::FloorRoute& route, Vec3 from) {
        Vec3 last = from;
        for (int32_t k = 0; k < route.corners(); ++k) {
            const Vec3 c = route.corner(k);
            const Vec3 d(c.x - last.x, 0, c.z - last.z);
            const float len = glm::length(d);
            if (len > 1e-3f) {
                EXPECT_FALSE(eng::Physics::SphereCast(Vec3(last.x, 0.6f, last.z), 0.3f, d / len,
                                                      len, eng::Layers::GetMask({"Enviroment"})))
                    << "stretch " << k;
            }
            last = c;
        }
    }
    app::FloorRoute route;
};

TEST_F(FloorRouteTest, GoesRoundARowOfDesksToASpotBesideTheSeat) {
    // A row of desks from x -2 to 2 between the walker (south) and the seat (north).
    Box(Vec3(0, 0.36f, 0), Vec3(4, 0.72f, 0.6f));
    const Vec3 from(0, 0, -2), seat(0, 0, 1.2f);
    ASSERT_TRUE(route.Plan(from, seat, 0.4f, 0.75f));
    ASSERT_GT(route.corners(), 1);  // not straight through the desks
    ExpectClearWalk(route, from);
    const Vec3 end = route.corner(route.corners() - 1);
    const float d = glm::length(Vec3(end.x - seat.x, 0, end.z - seat.z));
    EXPECT_GE(d, 0.4f);
    EXPECT_LE(d, 0.75f);
    EXPECT_GT(end.z, 0.3f);  // on the seat's side of the desks
}

TEST_F(FloorRouteTest, FollowsItsCornersAndEndsWhereItLeads) {
    Box(Vec3(0, 0.36f, 0), Vec3(4, 0.72f, 0.6f));
    const Vec3 from(0, 0, -2), goal(0, 0, 2);
    ASSERT_TRUE(route.Plan(from, goal, 0, 0));
    Vec3 at = from;
    for (int step = 0; step < 2000 && !route.empty(); ++step) {
        const Vec3 next = route.Next(at);
        const Vec3 d = next - at;
        const float len = glm::length(d);
        if (len < 1e-4f) break;
        at += d / len * std::min(len, 0.05f);
    }
    EXPECT_LT(glm::length(Vec3(at.x - goal.x, 0, at.z - goal.z)), 2 * app::FloorRoute::FLOOR_CELL);
}

TEST_F(FloorRouteTest, FindsNoWayIntoAWalledPen) {
    // Four walls round the goal.
    Box(Vec3(0, 1, 2), Vec3(3, 2, 0.2f));
    Box(Vec3(0, 1, -2), Vec3(3, 2, 0.2f));
    Box(Vec3(2, 1, 0), Vec3(0.2f, 2, 3));
    Box(Vec3(-2, 1, 0), Vec3(0.2f, 2, 3));
    EXPECT_FALSE(route.Plan(Vec3(5, 0, 0), Vec3(0, 0, 0), 0.4f, 0.75f));
    EXPECT_TRUE(route.empty());
    EXPECT_EQ(route.Next(Vec3(5, 0, 0)), Vec3(5, 0, 0));
}

}  // namespace
