// The school's decision tick: students go to the point their strongest desire asks for, wait at
// closed doors, and a student whose panic is raised runs to the exit, calls the police and leaves.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"           // Required for: BoxCollider
#include "engine/scene/game_object.h"          // Required for: GameObject, CreateGameObject
#include "game/interaction/door.h"             // Required for: Door
#include "game/navigation/waypoint_manager.h"  // Required for: PointOfInterest, WaypointManager
#include "game/school/end_screen.h"            // Required for: EndScreen
#include "game/school/police_manager.h"        // Required for: PoliceManager
#include "game/school/school_schedule.h"
#include "game_fixture.h"  // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

// A corridor of three waypoints: the exit by node 0, a door on node 1, a room at node 2 with a
// desk, a bench and a table.
class SchoolTickTest : public GameTest {
protected:
    void Build(bool doorClosed) {
        eng::GameObject* d = eng::CreateGameObject("Door");
        d->layer = layers.door;
        d->transform().SetPosition(Vec3(5, 0, 0));
        d->AddComponent<eng::BoxCollider>(Vec3(1.2f, 2, 0.2f));
        door = d->AddComponent<Door>();
        door->isClosed = doorClosed;

        eng::GameObject* root = eng::CreateGameObject("Waypoints");
        eng::Transform* nodes[3];
        for (int k = 0; k < 3; ++k) {
            eng::GameObject* m = eng::CreateGameObject("Waypoint", &root->transform());
            m->transform().SetPosition(Vec3(5.0f * k, 0, 0));
            nodes[k] = &m->transform();
        }
        Poi(nodes[2], "Desk", Vec3(10, 0, 2), 90);
        Poi(nodes[2], "Bench", Vec3(11, 0, -2), 180);
        Poi(nodes[2], "Table", Vec3(12, 0, 1), 0);
        graph = root->AddComponent<WaypointManager>();
        end = eng::CreateGameObject("End")->AddComponent<EndScreen>();
        police = eng::CreateGameObject("Police")->AddComponent<PoliceManager>();
        em = MakeEntityManager([](EntityManager& m) {
            m.UseSchoolDecisionTick();
            m._entrancePoint = Vec3(0, 0, 0);
        });
    }
    void Poi(eng::Transform* node, const char* name, Vec3 at, float heading) {
        eng::GameObject* p = eng::CreateGameObject(name, node);
        p->tag = "POI";
        p->transform().SetPosition(at);
        p->transform().SetRotation(eng::EulerDeg(0, heading, 0));
    }
    // A student in `slot` at `at` whose claim from spawn is dropped, with the given desires.
    void Student(int slot, Vec3 at, uint8_t study, uint8_t social, uint8_t rest) {
        em->SpawnEntity(slot, 2, 1, at, EntityState::Idle);
        ColdData& c = em->GetColdPool()[slot];
        if (c.assignedPOIIndex >= 0) graph->ReleasePOI(c.targetWaypointIndex, c.assignedPOIIndex);
        c.assignedPOIIndex = c.targetWaypointIndex = -1;
        c.studyDesire = study;
        c.socialDesire = social;
        c.restDesire = rest;
    }
    float DistanceToNode(int slot, int node) const {
        const Vec3 p = em->GetPool()[slot].position, n = graph->nodes[node].position;
        return std::hypot(p.x - n.x, p.z - n.z);
    }

    Door* door = nullptr;
    WaypointManager* graph = nullptr;
    EndScreen* end = nullptr;
    PoliceManager* police = nullptr;
    EntityManager* em = nullptr;
};

TEST_F(SchoolTickTest, AStudentUsesThePointOfItsStrongestDesire) {
    struct Case {
        uint8_t study, social, rest;
        Vec3 point;
        float heading;
        SchoolDayCounts counted;
    };
    // Study leads to the desk, rest to the bench and social to the table. The last two are both
    // counted as other points.
    const Case cases[] = {
        {200, 10, 10, Vec3(10, 0, 2), 90, {1, 0, 0, 0, 0}},
        {10, 20, 200, Vec3(11, 0, -2), 180, {0, 0, 1, 0, 0}},
        {10, 200, 20, Vec3(12, 0, 1), 0, {0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty world, so no point is still claimed and no second
        // corridor lies over the first. Build then replaces the fixture's pointers, which the
        // reset has made stale.
        eng::test::ResetEngine();
        eng::Physics::ResetWorld();
        Build(false);
        Student(1, Vec3(0, 0, 0), c.study, c.social, c.rest);
        RunFrames(60 * 12);
        const HotData& h = em->GetPool()[1];
        EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::UsingPoint) << int(c.study);
        EXPECT_NEAR(h.position.x, c.point.x, 1e-3f);
        EXPECT_NEAR(h.position.z, c.point.z, 1e-3f);
        // The remainder brings the difference into -180 to 180, so a heading of 359.8 against 0
        // counts as 0.2 degrees off, not 359.8.
        EXPECT_NEAR(std::remainder(h.rotY - c.heading, 360.0f), 0.0f, 0.5f);
        EXPECT_EQ(h.state, EntityState::Idle);
        const SchoolDayCounts n = em->CountSchoolDay();
        EXPECT_EQ(n.atDesks, c.counted.atDesks);
        EXPECT_EQ(n.atOtherPoints, c.counted.atOtherPoints);
    }
}

TEST_F(SchoolTickTest, AClosedDoorOnTheRouteMakesTheStudentWaitUntilItOpens) {
    Build(true);
    Student(1, Vec3(0, 0, 0), 255, 0, 0);
    // Checked after every frame, since a look at the end alone would miss a student who had walked
    // through the door and on.
    for (int f = 0; f < 60 * 10; ++f) {
        RunFrames(1);
        ASSERT_GT(DistanceToNode(1, 1), 0.6f) << "frame " << f;  // never on the shut door
    }
    // A student held up at the door still counts as walking; waiting is no activity of its own.
    EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::Walking);
    EXPECT_EQ(em->CountSchoolDay().walking, 1);
    // Opening the door is enough: the student keeps its goal and goes on without a new order.
    door->isClosed = false;
    RunFrames(60 * 10);
    EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::UsingPoint);
}

TEST_F(SchoolTickTest, RaisedPanicSendsTheStudentOutAndCallsThePolice) {
    Build(false);
    Student(1, Vec3(10, 0, 0), 255, 0, 0);
    Student(2, Vec3(10, 0, 0.5f), 255, 0, 0);
    RunFrames(60 * 3);
    ASSERT_FALSE(police->isTriggered());

    // Anything that raises panicDesire past the threshold starts the panic: here a test.
    em->GetColdPool()[1].panicDesire = 100;
    // Makes student 1 the one whose escape the end screen counts; panic by itself does not make a
    // witness.
    em->GetColdPool()[1].isWitness = 1;
    // The panic is noticed by the decision tick, not at the moment the field is set, so a few
    // frames are allowed for it.
    RunFrames(7);
    EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::Panicking);
    EXPECT_EQ(em->GetPool()[1].state, EntityState::Run);
    EXPECT_TRUE(police->isTriggered());
    // The call may come in any of the seven frames, so up to 7/60 = 0.12 s may already have run
    // off the 120.
    EXPECT_NEAR(police->timeToArrive(), 120.0f, 0.2f);
    EXPECT_EQ(em->CountSchoolDay().panicking, 1);

    em->GetColdPool()[2].panicDesire = 99;  // at the threshold: still calm
    RunFrames(7);
    EXPECT_NE(em->schoolAgent(2).activity, SchoolActivity::Panicking);
    const float before = police->timeToArrive();
    em->GetColdPool()[2].panicDesire = 232;  // the evidence of a corpse
    RunFrames(7);
    EXPECT_EQ(em->schoolAgent(2).activity, SchoolActivity::Panicking);
    // The second student's panic is a further trigger and costs 10 s, on top of the seven frames
    // that passed.
    EXPECT_NEAR(police->timeToArrive(), before - 10.0f - 7.0f / 60.0f, 0.15f);

    RunFrames(60 * 8);  // 10 m at PANIC_SPEED is 5 s
    EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::Left);
    // The slot is inactive, yet its school record still says Left, which lets the day's count
    // include students who are gone.
    EXPECT_EQ(em->GetPool()[1].state, EntityState::Inactive);
    EXPECT_EQ(end->witnesses(), 1);  // student 2 was no witness
    const SchoolDayCounts n = em->CountSchoolDay();
    EXPECT_EQ(n.left, 2);
    EXPECT_EQ(n.panicking, 0);
    // Their points are free again.
    for (const PointOfInterest& p : graph->nodes[2].pointsOfInterest) EXPECT_FALSE(p.isOccupied);
}

TEST_F(SchoolTickTest, APanickingStudentWaitsAtAClosedDoorToo) {
    Build(false);
    Student(1, Vec3(10, 0, 0), 255, 0, 0);
    RunFrames(60);
    // Shut only after the student has set out, so the door's state has to be read during the day,
    // not just at the start.
    door->isClosed = true;
    em->GetColdPool()[1].panicDesire = 150;
    RunFrames(60 * 10);
    // Ten seconds would be ample for the 10 m run to the exit, so still panicking here means the
    // door held the student.
    EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::Panicking);
    EXPECT_GT(DistanceToNode(1, 1), 0.6f);
    door->isClosed = false;
    RunFrames(60 * 8);
    EXPECT_EQ(em->schoolAgent(1).activity, SchoolActivity::Left);
}

}  // namespace
}  // namespace game
