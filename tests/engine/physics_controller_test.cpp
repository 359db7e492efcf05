// physics_controller_test.cpp — the character controller.
//
// Walking on a floor and being grounded, walls (stopping, sliding with the parallel part of the
// move kept, corners), ledges up to stepOffset, walking off an edge, slopes against slopeLimit,
// ceilings, what it collides with (masks, triggers, bodies), how others see it, and its
// reported velocity.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"                      // Required for: Log, LogLevel
#include "engine/core/time.h"                     // Required for: Time
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"              // Required for: Collider, BoxCollider
#include "engine/physics/layers.h"                // Required for: Layers, ALL_LAYERS
#include "engine/physics/physics.h"               // Required for: RaycastHit, Physics
#include "engine/physics/rigidbody.h"             // Required for: Rigidbody
#include "engine/scene/game_object.h"             // Required for: GameObject, CreateGameObject
#include "engine/scene/player_loop.h"
#include "engine/scene/world.h"
#include "physics_fixture.h"  // Required for: PhysicsTest

namespace eng {
namespace {

constexpr float SKIN = 0.02f;  // the controller's default skinWidth
constexpr float NEAR = 0.01f;  // metres of slack for positions after a sweep

using PhysicsControllerTest = test::PhysicsTest;

GameObject* Place(const char* name, const Vec3& pos, int layer = 0) {
    GameObject* go = CreateGameObject(name);
    go->layer = layer;
    go->transform().SetPosition(pos);
    return go;
}

BoxCollider* AddBox(const char* name, const Vec3& pos, const Vec3& size, int layer = 0) {
    return Place(name, pos, layer)->AddComponent<BoxCollider>(size);
}

// A 40 x 40 m floor whose top is at y = 0.
void Floor() {
    AddBox("floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
}

// A controller of radius 0.5 and height 2 standing with its feet at `feet`.
CharacterController* Hero(const Vec3& feet, int layer = 0) {
    return Place("hero", feet, layer)->AddComponent<CharacterController>(0.5f, 2.0f);
}

uint8_t Walk(CharacterController* cc, const Vec3& perMove, int moves) {
    uint8_t flags = 0;
    for (int i = 0; i < moves; ++i) flags = cc->Move(perMove);
    return flags;
}

Vec3 Feet(const CharacterController* cc) {
    return cc->transform().position();
}

TEST_F(PhysicsControllerTest, WalksOnAFloorAndIsGrounded) {
    Floor();
    CharacterController* cc = Hero(Vec3(0));
    const uint8_t flags = Walk(cc, Vec3(0.1f, -0.1f, 0), 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(flags & CollidedBelow);
    EXPECT_FALSE(flags & CollidedSides);
    EXPECT_NEAR(Feet(cc).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Feet(cc).y, SKIN, NEAR) << "hovers by the skin width";
    // Grounded needs a downward part that the ground stopped.
    cc->Move(Vec3(0.1f, 0, 0));
    EXPECT_FALSE(cc->isGrounded());
    cc->Move(Vec3(0, -0.5f, 0));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).y, SKIN, NEAR);
}

TEST_F(PhysicsControllerTest, StopsAtAWall) {
    Floor();
    AddBox("wall", Vec3(3, 1, 0), Vec3(1, 2, 10));  // face at x = 2.5
    CharacterController* cc = Hero(Vec3(0));
    const uint8_t flags = Walk(cc, Vec3(0.1f, -0.1f, 0), 40);
    EXPECT_TRUE(flags & CollidedSides);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).x, 2.5f - 0.5f - SKIN, NEAR);
    EXPECT_NEAR(Feet(cc).z, 0.0f, 1e-4f);
}

TEST_F(PhysicsControllerTest, DiagonalMoveIntoAWallKeepsTheParallelPart) {
    // The wall's face passes through (2, 0, 0) with its normal turned `yaw` degrees from -x.
    for (float yaw : {0.0f, 30.0f, -20.0f}) {
        SCOPED_TRACE(yaw);
        Clean();
        Floor();
        GameObject* wall = Place("wall", Vec3(0));
        const Quat turn = EulerDeg(0, yaw, 0);
        wall->transform().SetPositionAndRotation(Vec3(2, 1, 0) + turn * Vec3(0.5f, 0, 0), turn);
        wall->AddComponent<BoxCollider>(Vec3(1, 2, 20));
        const Vec3 normal = turn * Vec3(-1, 0, 0);
        const Vec3 along = turn * Vec3(0, 0, 1);

        CharacterController* cc = Hero(Vec3(0));
        const Vec3 motion(2.5f, -0.05f, 1.2f);
        const uint8_t flags = cc->Move(motion);
        EXPECT_TRUE(flags & CollidedSides);
        const Vec3 moved = Feet(cc);
        EXPECT_NEAR(glm::dot(moved, along), glm::dot(motion, along), NEAR);
        // Stopped by the wall: its feet end radius + skin in front of the face.
        const float gap = glm::dot(Vec3(2, 0, 0) - moved, -normal);
        EXPECT_NEAR(gap, 0.5f + SKIN, NEAR);
    }
}

TEST_F(PhysicsControllerTest, StopsInACornerWithoutJitter) {
    Floor();
    AddBox("east", Vec3(3, 1, 0), Vec3(1, 2, 10));
    AddBox("north", Vec3(0, 1, 3), Vec3(10, 2, 1));
    CharacterController* cc = Hero(Vec3(0));
    Walk(cc, Vec3(0.1f, -0.1f, 0.1f), 40);
    EXPECT_NEAR(Feet(cc).x, 2.5f - 0.5f - SKIN, NEAR);
    EXPECT_NEAR(Feet(cc).z, 2.5f - 0.5f - SKIN, NEAR);
    const Vec3 before = Feet(cc);
    cc->Move(Vec3(0.1f, -0.1f, 0.1f));
    EXPECT_NEAR(glm::length(Feet(cc) - before), 0.0f, 1e-3f);
}

TEST_F(PhysicsControllerTest, StepsOntoLedgesUpToStepOffset) {
    const struct {
        float height;
        bool climbs;
    } cases[] = {{0.2f, true}, {0.28f, true}, {0.4f, false}, {0.6f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        Clean();
        Floor();
        AddBox("ledge", Vec3(3.5f, c.height / 2, 0), Vec3(4, c.height, 4));  // front at x = 1.5
        CharacterController* cc = Hero(Vec3(0));
        ASSERT_EQ(cc->stepOffset, 0.3f);
        const uint8_t flags = Walk(cc, Vec3(0.05f, -0.1f, 0), 60);
        EXPECT_TRUE(cc->isGrounded());
        if (c.climbs) {
            EXPECT_NEAR(Feet(cc).x, 3.0f, 1e-3f);
            EXPECT_NEAR(Feet(cc).y, c.height + SKIN, NEAR);
        } else {
            // Stopped at the front (a low ledge meets the rounded bottom a little later).
            EXPECT_TRUE(flags & CollidedSides);
            EXPECT_GT(Feet(cc).x, 1.5f - 0.5f - SKIN - NEAR);
            EXPECT_LT(Feet(cc).x, 1.5f - 0.5f + NEAR);
            EXPECT_NEAR(Feet(cc).y, SKIN, NEAR);
        }
    }
}

TEST_F(PhysicsControllerTest, FallsWhenItWalksOffAnEdge) {
    AddBox("platform", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));  // edge at x = 2
    CharacterController* cc = Hero(Vec3(0));
    Walk(cc, Vec3(0.1f, -0.1f, 0), 10);
    EXPECT_TRUE(cc->isGrounded());
    Walk(cc, Vec3(0.1f, -0.1f, 0), 20);  // centre well past the edge
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(Feet(cc).y, -0.3f);
    const uint8_t flags = cc->Move(Vec3(0.1f, -0.1f, 0));
    EXPECT_EQ(flags, CollidedNone);
    EXPECT_FALSE(cc->isGrounded());
}

TEST_F(PhysicsControllerTest, StandsOnAnEdgeItOverhangs) {
    AddBox("platform", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    // Centre 0.42 m past the edge: the contact normal there is steeper than the slope limit,
    // but the face under it is flat ground.
    CharacterController* cc = Hero(Vec3(2.42f, 0.1f, 0));
    Walk(cc, Vec3(0, -0.1f, 0), 10);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).x, 2.42f, 1e-3f);
    EXPECT_NEAR(Feet(cc).y, std::sqrt(0.25f - 0.42f * 0.42f) - 0.5f, 0.03f);
}

TEST_F(PhysicsControllerTest, SlopeLimitDecidesWhatCanBeClimbed) {
    const struct {
        float degrees;
        bool climbs;
    } cases[] = {{30.0f, true}, {60.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        Clean();
        Floor();
        // A ramp rising along +x whose top face starts on the floor at x = 1.
        const Quat tilt = EulerDeg(0, 0, c.degrees);
        const Vec3 lowEdge = tilt * Vec3(-4, 0.1f, 0);
        GameObject* ramp = Place("ramp", Vec3(0));
        ramp->transform().SetPositionAndRotation(Vec3(1, 0, 0) - lowEdge, tilt);
        ramp->AddComponent<BoxCollider>(Vec3(8, 0.2f, 6));
        CharacterController* cc = Hero(Vec3(0));
        Walk(cc, Vec3(0.05f, -0.1f, 0), 60);
        if (c.climbs) {
            EXPECT_GT(Feet(cc).x, 2.5f);
            EXPECT_NEAR(Feet(cc).y, (Feet(cc).x - 1) * std::tan(c.degrees * DEG2RAD), 0.35f);
            EXPECT_TRUE(cc->isGrounded());
            // Up the slope without falling: it lands on the ramp, yet nothing pulled it down.
            const float before = Feet(cc).y;
            cc->Move(Vec3(0.05f, 0, 0));
            EXPECT_GT(Feet(cc).y, before);
            EXPECT_FALSE(cc->isGrounded());
        } else {
            EXPECT_LT(Feet(cc).x, 1.5f);
            EXPECT_LT(Feet(cc).y, 0.35f);
        }
    }
}

TEST_F(PhysicsControllerTest, SteepGroundUnderfootIsSlidOff) {
    Floor();
    GameObject* ramp = Place("ramp", Vec3(0));
    ramp->transform().SetPositionAndRotation(Vec3(0, 1, 0), EulerDeg(0, 0, 60));
    ramp->AddComponent<BoxCollider>(Vec3(8, 0.2f, 6));    // meets the floor near x = -0.7
    CharacterController* cc = Hero(Vec3(0.3f, 2.5f, 0));  // dropped onto the slope
    Walk(cc, Vec3(0, -0.2f, 0), 60);
    EXPECT_NEAR(Feet(cc).y, SKIN, NEAR) << "ends on the floor below";
    EXPECT_LT(Feet(cc).x, -0.9f) << "pressed against the foot of the ramp";
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsControllerTest, RisingIntoACeilingStopsBelowIt) {
    Floor();
    AddBox("ceiling", Vec3(0, 3, 0), Vec3(10, 1, 10));  // underside at 2.5
    CharacterController* cc = Hero(Vec3(0));
    const uint8_t flags = cc->Move(Vec3(0, 1, 0));
    EXPECT_TRUE(flags & CollidedAbove);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(Feet(cc).y + 2.0f, 2.5f - SKIN, NEAR);
}

TEST_F(PhysicsControllerTest, CollidesOnlyWithSolidCollidersOnItsLayers) {
    const int glass = Layers::Define("Glass");
    const int ghost = Layers::Define("Ghost");
    Floor();
    BoxCollider* pane = AddBox("pane", Vec3(2, 1, 0), Vec3(0.2f, 2, 10), glass);
    AddBox("trigger", Vec3(4, 1, 0), Vec3(0.2f, 2, 10))->SetTrigger(true);
    GameObject* spirit = Place("spirit", Vec3(6, 1, 0), ghost);
    spirit->AddComponent<BoxCollider>(Vec3(0.2f, 2, 10));
    AddBox("wall", Vec3(8, 1, 0), Vec3(0.2f, 2, 10));
    CharacterController* cc = Hero(Vec3(0));
    cc->collideWith = ~Layers::MaskOf(glass);
    Physics::IgnoreLayerCollision(0, ghost);
    Walk(cc, Vec3(0.1f, -0.1f, 0), 100);
    EXPECT_NEAR(Feet(cc).x, 8 - 0.1f - 0.5f - SKIN, NEAR) << "only the plain wall stops it";

    cc->transform().SetPosition(Vec3(0));
    cc->collideWith = ALL_LAYERS;
    Walk(cc, Vec3(0.1f, -0.1f, 0), 40);
    EXPECT_NEAR(Feet(cc).x, 2 - 0.1f - 0.5f - SKIN, NEAR);
    pane->gameObject()->SetActive(false);
    Walk(cc, Vec3(0.1f, -0.1f, 0), 10);
    EXPECT_GT(Feet(cc).x, 2.0f);
}

TEST_F(PhysicsControllerTest, QueriesSeeTheControllerOnItsLayer) {
    const int players = Layers::Define("Player");
    Floor();
    CharacterController* cc = Hero(Vec3(0), players);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, ALL_LAYERS, &hit));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, Layers::MaskOf(0)));
    // It follows its moves and teleports; the controller's centre offset counts.
    Walk(cc, Vec3(0.1f, -0.1f, 0), 10);
    ASSERT_TRUE(Physics::Raycast(Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, ALL_LAYERS, &hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    cc->transform().SetPosition(Vec3(0, 0, 3));
    Collider* found[2];
    ASSERT_EQ(Physics::OverlapSphere(Vec3(0, 1, 3), 0.1f, Layers::MaskOf(players), found, 2), 1);
    EXPECT_EQ(found[0], cc);
    // Upright whatever the object's rotation.
    cc->center = Vec3(0.0f);
    cc->transform().SetRotation(EulerDeg(90, 0, 0));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0.9f, 3), 0.1f, Layers::MaskOf(players), found, 2), 1);
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 0, 3.9f), 0.1f, Layers::MaskOf(players), found, 2), 0);
    cc->transform().SetRotation(Quat(1, 0, 0, 0));
    cc->center = Vec3(0, 3, 0);
    cc->transform().SetPosition(Vec3(0, 0, 3.0001f));
    EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 1, 3), 0.1f, ALL_LAYERS, found, 2), 0)
        << "the capsule moved up with its centre";
}

TEST_F(PhysicsControllerTest, BodiesBumpIntoItWithoutPushingIt) {
    Floor();
    CharacterController* cc = Hero(Vec3(0));
    GameObject* crate = Place("crate", Vec3(3, 0.5f, 0));
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>()->SetVelocity(Vec3(-5, 0, 0));
    for (int i = 0; i < 100; ++i) Physics::Simulate(0.02f);
    EXPECT_EQ(Feet(cc), Vec3(0));
    EXPECT_GT(crate->transform().position().x, 0.95f) << "stopped at the capsule";
    // Walking into a body is blocked by it like by a wall.
    GameObject* block = Place("block", Vec3(-3, 0.5f, 0));
    block->AddComponent<BoxCollider>();
    block->AddComponent<Rigidbody>()->SetKinematic(true);
    Walk(cc, Vec3(-0.1f, -0.1f, 0), 40);
    EXPECT_NEAR(Feet(cc).x, -(2.5f - 0.5f - SKIN), NEAR);
}

// A body that lets controllers through: it slides through the capsule without pushing it, the
// capsule walks through it, and it still lands on the floor, stops at a wall and is found by
// queries. Switched back on, it blocks the capsule again.
TEST_F(PhysicsControllerTest, BodyThatLetsControllersThroughNeitherPushesNorStopsThem) {
    Floor();
    AddBox("wall", Vec3(-6, 1, 0), Vec3(1, 2, 10));
    CharacterController* cc = Hero(Vec3(0));
    GameObject* crate = Place("crate", Vec3(3, 1.5f, 0));
    crate->AddComponent<BoxCollider>();
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->SetCollidesWithControllers(false);
    rb->SetVelocity(Vec3(-5, 0, 0));
    for (int i = 0; i < 100; ++i) Physics::Simulate(0.02f);
    EXPECT_EQ(Feet(cc), Vec3(0));
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "rests on the floor";
    EXPECT_LT(crate->transform().position().x, -1.0f) << "passed through the capsule";
    EXPECT_GT(crate->transform().position().x, -5.05f) << "stopped at the wall";
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(crate->transform().position().x, 3, 0), Vec3(0, -1, 0), 5,
                                 ALL_LAYERS, &hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());

    // The capsule walks through the resting crate, up to the wall.
    const uint8_t flags = Walk(cc, Vec3(-0.1f, -0.1f, 0), 60);
    EXPECT_NEAR(Feet(cc).x, -(5.5f - 0.5f - SKIN), NEAR);
    EXPECT_LT(Feet(cc).y, SKIN + NEAR) << "walked through, not onto it";
    EXPECT_TRUE(flags & CollidedSides);

    // Back on: the crate blocks the capsule walking back over it.
    rb->SetCollidesWithControllers(true);
    EXPECT_TRUE(rb->collidesWithControllers());
    Walk(cc, Vec3(0.1f, -0.1f, 0), 60);
    EXPECT_LT(Feet(cc).x, crate->transform().position().x - 0.5f);
}

TEST_F(PhysicsControllerTest, ReportsTheVelocityOfItsLastMove) {
    Floor();
    CharacterController* cc = Hero(Vec3(0, SKIN, 0));
    Time::BeginFrame(0.05f, 0.05);
    cc->Move(Vec3(0.2f, -0.1f, 0.1f));
    EXPECT_NEAR(cc->velocity().x, 4.0f, 1e-3f);
    EXPECT_NEAR(cc->velocity().z, 2.0f, 1e-3f);
    EXPECT_NEAR(cc->velocity().y, 0.0f, 0.2f) << "the floor took the fall";
}

TEST_F(PhysicsControllerTest, DisabledControllerDoesNotMoveAndSaysSoOnce) {
    int errors = 0;
    Log::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    Floor();
    CharacterController* cc = Hero(Vec3(0));
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), CollidedNone);
    EXPECT_EQ(cc->Move(Vec3(1, 0, 0)), CollidedNone);
    EXPECT_EQ(Feet(cc), Vec3(0));
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(Physics::Raycast(Vec3(-5, 1, 0), Vec3(1, 0, 0), 10)) << "out of the world";
    cc->SetEnabled(true);
    cc->SetDimensions(1.0f, 2.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, ALL_LAYERS, &hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

}  // namespace
}  // namespace eng
