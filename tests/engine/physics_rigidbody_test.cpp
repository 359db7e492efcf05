// physics_rigidbody_test.cpp — simulated bodies.
//
// Falling and resting, forces and impulses in every mode, kinematic bodies, the gravity and
// collision switches, ignored layer pairs, colliders joining and leaving bodies, sleeping and
// waking, damping, teleports and the player loop's physics step.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"           // Required for: Log, LogLevel
#include "engine/core/time.h"          // Required for: Time
#include "engine/physics/collider.h"   // Required for: BoxCollider, SphereCollider
#include "engine/physics/layers.h"     // Required for: Layers, ALL_LAYERS
#include "engine/physics/physics.h"    // Required for: RaycastHit, Physics
#include "engine/physics/rigidbody.h"  // Required for: Rigidbody, ForceMode
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop
#include "engine/scene/world.h"        // Required for: World
#include "physics_fixture.h"           // Required for: PhysicsTest, PHYSICS_TEST_DT

namespace eng {
namespace {

// Builds small scenes of boxes and balls, advances simulated time, and compares the transforms and
// velocities that come back with values worked out by hand. Place, Floor and Crate set up the
// objects. A test then steps once with Physics::Simulate(DT) where the exact result of one step
// matters, or calls Run with a number of seconds where a body has to fall, settle or fall asleep.
// Tests that loop over a table call Clean() at the top of each row, so a body from one row can't
// touch the next. Expected numbers assume the 0.02 s step and the default 1 m box.
constexpr float DT = test::PHYSICS_TEST_DT;

using PhysicsBodyTest = test::PhysicsTest;

// Layer and position are set before the object is returned, so a collider or body added by the
// caller starts out at its final place and needs no move afterwards.
GameObject* Place(const char* name, const Vec3& pos, int layer = 0) {
    GameObject* go = CreateGameObject(name);
    go->layer = layer;
    go->transform().SetPosition(pos);
    return go;
}

// A 20 x 20 m slab whose top is at y = 0.
BoxCollider* Floor(int layer = 0) {
    // The centre lies half the slab's 1 m height below zero. The underside is therefore at y = -1,
    // which the pass-through test uses as its limit.
    return Place("floor", Vec3(0, -0.5f, 0), layer)->AddComponent<BoxCollider>(Vec3(20, 1, 20));
}

// The default box is a 1 m cube, so a crate resting on Floor has its origin at y = 0.5. Tests hold
// on to the returned body and reach the object through its transform().
Rigidbody* Crate(const Vec3& pos, int layer = 0) {
    GameObject* go = Place("crate", pos, layer);
    go->AddComponent<BoxCollider>();
    return go->AddComponent<Rigidbody>();
}

TEST_F(PhysicsBodyTest, BodyFallsAndComesToRestOnABox) {
    // The origin rests half the box height, or one ball radius, above the floor's top at 0.
    const struct {
        const char* name;
        bool sphere;
        float restHeight;  // of the object's origin
    } cases[] = {{"box", false, 0.5f}, {"sphere", true, 0.4f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        Floor();
        GameObject* go = Place("body", Vec3(0, 3, 0));
        if (c.sphere)
            go->AddComponent<SphereCollider>(0.4f);
        else
            go->AddComponent<BoxCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        // Free fall for 0.3 s covers about 0.5 * 9.81 * 0.09 = 0.44 m and reaches about 2.9 m/s,
        // so the body is near y = 2.56 and still well clear of the floor.
        Run(0.3f);
        EXPECT_LT(go->transform().position().y, 2.7f) << "written back while falling";
        EXPECT_LT(rb->velocity().y, -2.0f);
        // The 2.5 m drop takes about 0.7 s in all, which leaves more than two seconds for contact
        // to bring the body to rest.
        Run(3.0f);
        EXPECT_NEAR(go->transform().position().y, c.restHeight, 0.02f);
        EXPECT_NEAR(go->transform().position().x, 0.0f, 0.01f);
        EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    }
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityAsTheyShould) {
    // Mass 2, no gravity, one 0.02 s step after the push along +x.
    const struct {
        ForceMode mode;
        float push;
        float velocity;
    } cases[] = {
        {ForceMode::Impulse, 4, 2},         // J / m
        {ForceMode::VelocityChange, 4, 4},  // dv
        {ForceMode::Force, 100, 1},         // F / m * dt
        {ForceMode::Acceleration, 100, 2},  // a * dt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Clean();
        Rigidbody* rb = Crate(Vec3(0, 5, 0));
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->AddForce(Vec3(c.push, 0, 0), c.mode);
        Physics::Simulate(DT);
        EXPECT_NEAR(rb->velocity().x, c.velocity, 1e-4f);
        // No new push precedes this step. A force that was not cleared after the first step would
        // raise the velocity again here.
        Physics::Simulate(DT);
        EXPECT_NEAR(rb->velocity().x, c.velocity, 1e-4f) << "a push lasts one step only";
        // Pushing off-centre also spins the body; at the centre it does not.
        rb->AddForceAtPosition(Vec3(c.push, 0, 0), Vec3(0, 5, 0), c.mode);
        // The body has drifted along +x by now, but the push acts along the x axis at the body's
        // own height. Its line still runs through the centre, so it has no lever arm and adds
        // velocity only.
        Physics::Simulate(DT);
        EXPECT_NEAR(rb->velocity().x, 2 * c.velocity, 1e-3f);
        EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-4f);
        // The lever arm is (0, 0.5, 0) and the push is (p, 0, 0), so their cross product is (0, 0,
        // -0.5 p): the spin is about -z. The position is read from the transform because the body
        // has moved on.
        rb->AddForceAtPosition(Vec3(c.push, 0, 0), rb->transform().position() + Vec3(0, 0.5f, 0),
                               c.mode);
        Physics::Simulate(DT);
        EXPECT_LT(rb->angularVelocity().z, -0.1f);
    }
}

TEST_F(PhysicsBodyTest, TorqueModesSpinTheBody) {
    // A 2 kg ball of radius 0.5 has inertia 0.4 * m * r^2 = 0.2 about every axis.
    const struct {
        ForceMode mode;
        float torque;
        float spin;  // rad/s after one step
    } cases[] = {
        {ForceMode::Impulse, 1, 5},
        {ForceMode::VelocityChange, 1, 1},
        {ForceMode::Force, 10, 1},  // tau / I * dt
        {ForceMode::Acceleration, 10, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Clean();
        GameObject* go = Place("ball", Vec3(0, 5, 0));
        go->AddComponent<SphereCollider>(0.5f);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        // The table's spins leave no room for damping, so both linear and angular damping are
        // turned off before the step.
        rb->SetDamping(0, 0);
        rb->AddTorque(Vec3(0, c.torque, 0), c.mode);
        Physics::Simulate(DT);
        EXPECT_NEAR(rb->angularVelocity().y, c.spin, 1e-3f);
    }
}

TEST_F(PhysicsBodyTest, OffCentreColliderTurnsTheBodyAboutItsOrigin) {
    // The ball sits 1 m above the body origin: inertia about x is 0.2 + m * 1^2 = 2.2.
    GameObject* go = Place("lever", Vec3(0, 5, 0));
    go->AddComponent<SphereCollider>(0.5f)->SetCenter(Vec3(0, 1, 0));
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetDamping(0, 0);
    rb->AddTorque(Vec3(1, 0, 0), ForceMode::Impulse);
    Physics::Simulate(DT);
    // Turning about the ball's own centre would use inertia 0.2 and give 5 rad/s. The expected
    // 0.4545 needs the extra m * 1^2 from the offset.
    EXPECT_NEAR(rb->angularVelocity().x, 1 / 2.2f, 1e-3f);
    EXPECT_NEAR(rb->transform().position().y, 5.0f, 1e-4f) << "turns about its origin";
}

TEST_F(PhysicsBodyTest, KinematicBodyIgnoresGravityAndForcesButFollowsMoves) {
    Rigidbody* lift = Crate(Vec3(0, 5, 0));
    lift->SetKinematic(true);
    // Made before any step, so a stored impulse would show up as movement along z during the
    // second that follows.
    lift->AddForce(Vec3(0, 0, 100), ForceMode::Impulse);
    Run(1.0f);
    EXPECT_EQ(lift->transform().position(), Vec3(0, 5, 0));

    // Both calls only set a target; Simulate carries the body there. The transform is therefore
    // checked once before the step and once after it.
    lift->MovePosition(Vec3(0, 6, 0));
    lift->MoveRotation(EulerDeg(0, 90, 0));
    EXPECT_EQ(lift->transform().position(), Vec3(0, 5, 0)) << "moves with the next step";
    Physics::Simulate(DT);
    EXPECT_EQ(lift->transform().position(), Vec3(0, 6, 0));
    EXPECT_NEAR(YawDeg(lift->transform().rotation()), 90.0f, 1e-3f);
    // One metre covered in one 0.02 s step is 50 m/s.
    EXPECT_NEAR(lift->velocity().y, 1.0f / DT, 0.01f) << "a move has a velocity";
    // No move was asked for in this step, so the velocity of the last one must drop back to zero
    // instead of carrying on.
    Physics::Simulate(DT);
    EXPECT_NEAR(lift->velocity().y, 0.0f, 1e-3f);
    // Setting the transform teleports: no velocity, and queries see the new place.
    lift->transform().SetPosition(Vec3(0, 9, 0));
    Physics::Simulate(DT);
    EXPECT_NEAR(glm::length(lift->velocity()), 0.0f, 1e-3f);
    // The 1 m box now sits at y = 9 with its underside at 8.5, so a ray of 8.6 m reaches it and
    // one of 8.4 m falls short.
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 1, 0), 8.6f));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 1, 0), 8.4f));
}

TEST_F(PhysicsBodyTest, KinematicBodyPushesDynamicBodiesAndIsNotPushed) {
    Floor();
    // The pusher's front face starts at x = -1.5 and the crate's near face at -0.5, leaving a 1 m
    // gap to cross before contact.
    Rigidbody* pusher = Crate(Vec3(-2, 0.5f, 0));
    pusher->SetKinematic(true);
    Rigidbody* crate = Crate(Vec3(0, 0.5f, 0));
    Run(0.5f);
    for (int i = 1; i <= 100; ++i) {  // 1 m/s along +x for two seconds
        // The target is worked out from i and not added up step by step, so rounding can't build
        // up and the last one, at i = 100, is x = 0.
        pusher->MovePosition(Vec3(-2 + 0.02f * static_cast<float>(i), 0.5f, 0));
        Physics::Simulate(DT);
    }
    EXPECT_NEAR(pusher->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-4f);
    // The pusher's front face ends at x = 0.5, so the crate's centre must be at about 1.0 or
    // beyond. The limit of 0.95 allows for slight overlap at the contact.
    EXPECT_GT(crate->transform().position().x, 0.95f) << "pushed a metre out of the way";
}

TEST_F(PhysicsBodyTest, GravitySwitchAndWorldGravity) {
    Rigidbody* floating = Crate(Vec3(0, 5, 0));
    floating->SetUseGravity(false);
    // Placed 5 m to the side so that the two crates never touch.
    Rigidbody* falling = Crate(Vec3(5, 5, 0));
    Run(1.0f);
    EXPECT_FLOAT_EQ(floating->transform().position().y, 5.0f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);

    // Changing gravity affects only later steps. The falling crate keeps its -9.81 m/s along y and
    // gains 2 m/s along z in the next second, while the floating one gains nothing until its
    // switch is turned on.
    Physics::SetGravity(Vec3(0, 0, 2));
    EXPECT_EQ(Physics::Gravity(), Vec3(0, 0, 2));
    Run(1.0f);
    EXPECT_NEAR(falling->velocity().z, 2.0f, 0.01f);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
    EXPECT_FLOAT_EQ(floating->transform().position().z, 0.0f);
    floating->SetUseGravity(true);
    Run(0.5f);
    // Half a second at 2 m/s^2 gives 1 m/s, counted from when the switch was turned on and not
    // from when gravity changed.
    EXPECT_NEAR(floating->velocity().z, 1.0f, 0.01f);
}

TEST_F(PhysicsBodyTest, CollisionSwitchAndIgnoredLayersLetBodiesPassThrough) {
    const int crates = Layers::Define("Crates");
    const int ground = Layers::Define("Ground");
    const struct {
        const char* name;
        bool detect;
        bool ignorePair;
        bool passes;
    } cases[] = {{"colliding", true, false, false},
                 {"switched off", false, false, true},
                 {"ignored layers", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        // Defined again in the same order as above the loop, so the indices held in crates and
        // ground still belong to these names after Clean().
        Layers::Define("Crates");
        Layers::Define("Ground");
        Floor(ground);
        Rigidbody* rb = Crate(Vec3(0, 2, 0), crates);
        rb->SetDetectCollisions(c.detect);
        Physics::IgnoreLayerCollision(crates, ground, c.ignorePair);
        // The arguments are swapped on purpose: an ignored pair has no order.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(ground, crates), c.ignorePair);
        // A crate that is stopped rests at y = 0.5. One that passes falls about 19.6 m in two
        // seconds, far below the slab's underside, so the limit of -1 separates the two outcomes
        // clearly.
        Run(2.0f);
        EXPECT_EQ(rb->transform().position().y < -1.0f, c.passes) << rb->transform().position().y;
        // Queries see both either way.
        EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 100, Layers::MaskOf(ground)));
        // The ray starts 3 m above the crate wherever it has ended up, and meets its top face
        // after 2.5 m. The mask keeps the floor out of the answer.
        EXPECT_TRUE(Physics::Raycast(rb->transform().position() + Vec3(0, 3, 0), Vec3(0, -1, 0), 4,
                                     Layers::MaskOf(crates)));
    }
}

TEST_F(PhysicsBodyTest, TurningCollisionsBackOnStopsTheNextFall) {
    Floor();
    Rigidbody* rb = Crate(Vec3(0, 0.5f, 0));
    Run(0.5f);
    rb->SetDetectCollisions(false);
    // A fall of 0.2 s covers about 0.2 m, from 0.5 to roughly 0.3.
    Run(0.2f);
    EXPECT_LT(rb->transform().position().y, 0.4f) << "falls into the floor";
    rb->SetDetectCollisions(true);
    // The crate is lifted out of the floor before the next step runs, so collisions resume with a
    // clean drop and no overlap to push apart.
    rb->transform().SetPosition(Vec3(0, 2, 0));
    Run(2.0f);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBodyTest, CollidersJoinABodyAddedLaterAndStayWhenItGoes) {
    Floor();
    GameObject* go = Place("crate", Vec3(0, 3, 0));
    auto* box = go->AddComponent<BoxCollider>();
    Run(0.5f);
    EXPECT_EQ(go->transform().position().y, 3.0f) << "static without a body";
    EXPECT_EQ(box->attachedRigidbody(), nullptr);

    auto* rb = go->AddComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), rb);
    Run(2.0f);
    EXPECT_NEAR(go->transform().position().y, 0.5f, 0.02f) << "the body took the box along";

    go->transform().SetPosition(Vec3(0, 3, 0));
    // Destroy takes effect at the end of the frame, so World::EndOfFrame() has to run before the
    // box can be seen without its body. The object was moved back to y = 3 first, to show that the
    // box stays there afterwards.
    Destroy(rb);
    World::EndOfFrame();
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    Run(1.0f);
    EXPECT_EQ(go->transform().position().y, 3.0f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, ALL_LAYERS, &hit));
    EXPECT_EQ(hit.collider, box);
    // The box's top face is at 3.5, and 10 - 3.5 = 6.5. The hit also proves that the box is back
    // in the world as a static collider.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

TEST_F(PhysicsBodyTest, BodySleepsAtRestAndWakesWhenItsSupportGoes) {
    BoxCollider* floor = Floor();
    Rigidbody* rb = Crate(Vec3(0, 0.5f, 0));
    Run(4.0f);
    EXPECT_TRUE(rb->IsSleeping());
    // Waking by hand restarts the wait for sleep, so another four seconds are run before the floor
    // is taken away.
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    Run(4.0f);
    ASSERT_TRUE(rb->IsSleeping());
    // A sleeping body is not moved by the simulation, so removing the collider under it must wake
    // it or the crate would hang in the air. Awake, it falls about 1.2 m in half a second, to
    // roughly -0.7.
    floor->SetEnabled(false);
    Run(0.5f);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(rb->transform().position().y, -0.5f);
}

TEST_F(PhysicsBodyTest, MovingTheSupportWakesASleepingBody) {
    BoxCollider* floor = Floor();
    Rigidbody* rb = Crate(Vec3(0, 0.5f, 0));
    Run(4.0f);
    ASSERT_TRUE(rb->IsSleeping());
    // The slab drops by 1 m, so its top is at -1 and the crate comes to rest again with its origin
    // at -0.5.
    floor->transform().SetPosition(Vec3(0, -1.5f, 0));
    Run(2.0f);
    EXPECT_NEAR(rb->transform().position().y, -0.5f, 0.02f);
}

TEST_F(PhysicsBodyTest, DampingSlowsVelocityEachStep) {
    Rigidbody* rb = Crate(Vec3(0, 5, 0));
    rb->SetUseGravity(false);
    rb->SetDamping(2, 0);
    rb->SetVelocity(Vec3(3, 0, 0));
    Physics::Simulate(DT);
    // The divisor form gives 3 / 1.04 = 2.8846. Multiplying by 1 - 0.04 would give 2.88, which
    // lies outside the tolerance, so this pins down the formula as well as the slowdown.
    EXPECT_NEAR(rb->velocity().x, 3.0f / (1 + DT * 2), 1e-4f);
    // Negative damping counts as zero. Taken literally it would speed the body up, so the velocity
    // must stay as it was after the first step.
    rb->SetDamping(-1, -1);  // no damping
    Physics::Simulate(DT);
    EXPECT_NEAR(rb->velocity().x, 3.0f / (1 + DT * 2), 1e-4f);
}

TEST_F(PhysicsBodyTest, SettingTheTransformTeleportsADynamicBody) {
    Rigidbody* rb = Crate(Vec3(0, 5, 0));
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(1, 0, 0));
    Physics::Simulate(DT);
    rb->transform().SetPosition(Vec3(10, 5, 0));
    Physics::Simulate(DT);
    // The step starts from the new place and then adds 1 m/s * 0.02 s, so the body ends at 10.02.
    EXPECT_NEAR(rb->transform().position().x, 10.0f + DT, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f) << "velocity survives a teleport";
    // On a dynamic body MovePosition places it as well. The velocity stays at 1 m/s and is not
    // worked out from the 13 m jump, so the step ends at -3 + 0.02.
    rb->MovePosition(Vec3(-3, 5, 0));
    Physics::Simulate(DT);
    EXPECT_NEAR(rb->transform().position().x, -3.0f + DT, 1e-4f);
}

TEST_F(PhysicsBodyTest, VelocitySetBeforeTheBodyWakesIsKept) {
    GameObject* go = Place("crate", Vec3(0, 5, 0));
    // The object is made inactive before its components are added, so the body has to hold its
    // settings until SetActive(true) lets it wake.
    go->SetActive(false);
    go->AddComponent<BoxCollider>();
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(Vec3(0, 0, 4));
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 4));
    go->SetActive(true);
    Physics::Simulate(DT);
    // The stored 4 m/s acts in the very first step: 4 * 0.02 = 0.08 m.
    EXPECT_NEAR(go->transform().position().z, 4 * DT, 1e-4f);
}

TEST_F(PhysicsBodyTest, BadMassIsRaisedWithOneMessage) {
    int errors = 0;
    // The comparison adds 1 for an error and 0 for any other level, so ordinary log lines don't
    // affect the count.
    Log::SetSink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    Rigidbody* rb = Crate(Vec3(0, 5, 0));
    rb->SetMass(0);
    rb->SetMass(-3);
    EXPECT_GT(rb->mass(), 0.0f);
    // Both calls pass a bad mass, yet only one message may appear.
    EXPECT_EQ(errors, 1);
    Physics::Simulate(DT);
    // Dividing by a mass of zero would put infinities or NaN into the position, which this would
    // catch.
    EXPECT_TRUE(std::isfinite(rb->transform().position().y));
}

TEST_F(PhysicsBodyTest, PlayerLoopRunsThePhysicsStep) {
    Rigidbody* rb = Crate(Vec3(0, 10, 0));  // creating it registers the step
    HeadlessPlatform platform;
    for (int i = 0; i < 60; ++i) PlayerLoop::RunFrame(platform);
    // One second of frames at the 0.02 s fixed step: about 4.9 m of free fall.
    EXPECT_NEAR(rb->transform().position().y, 10.0f - 0.5f * 9.81f, 0.3f);
    // Ties the tests' own step to the engine's default; the hand-worked numbers in these tests
    // depend on the two being equal.
    EXPECT_NEAR(Time::FixedDeltaTime(), DT, 1e-6f);
}

}  // namespace
}  // namespace eng
