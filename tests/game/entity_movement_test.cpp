// The crowd's frame: entity integration, the player's move, MoveTo and the decision schedule.
#include <gtest/gtest.h>

#include "engine/core/time.h"                       // Required for: Time
#include "engine/physics/character_controller.h"    // Required for: CharacterController
#include "engine/physics/collider.h"                // Required for: BoxCollider
#include "game/presentation/actor_customization.h"  // Required for: MoveSpeedSource
#include "game_fixture.h"     // Required for: EntityManagerTestAccess, GameTest
#include "manager_doubles.h"  // Required for: StandIn

namespace game {
namespace {

using eng::Vec3;

// Only counts the calls. It does not end the attack, so the player's state stays Attack and
// further calls can be counted.
struct CancelSpy : StandIn<InputManager> {
    int calls = 0;
    void CancelAttack() override { ++calls; }
};

// A constant speed keeps the expected distances simple: full deflection for one second is 5 m.
struct FixedSpeed : MoveSpeedSource {
    float speed = 5.0f;
    float CurrentMoveSpeed() const override { return speed; }
};

class EntityMovementTest : public GameTest {
protected:
    // A dummy far from the player: the decision tick neither steers nor pushes it, so only the
    // frame's movement acts on it.
    EntityManager* Crowd() {
        EntityManager* em = MakeEntityManager();
        // Slot 0 is the player. Tests that use this crowd then work on slot 2, which starts at the
        // origin.
        em->GetPool()[0].position = Vec3(500, 0, 500);
        em->SpawnEntity(2, 1, 1, Vec3(0.0f), EntityState::Dummy);
        return em;
    }
};

TEST_F(EntityMovementTest, AnEntityFacingItsWayTurnsAndWalksAtWalkSpeed) {
    EntityManager* em = Crowd();
    HotData& h = em->GetPool()[2];
    h.rotY = 0;
    h.moveDirection = Vec3(0, 0, 1);
    // 60 frames of 1/60 s make one second, so the distance walked equals WALK_SPEED.
    RunFrames(60);
    EXPECT_NEAR(h.position.z, WALK_SPEED * 1.0f, 1e-3f);
    EXPECT_NEAR(h.position.x, 0.0f, 1e-6f);

    // 3 degrees off with a 6-degree step (360°/s at 1/60 s): the heading snaps onto the target.
    h.moveDirection = eng::FacingOf(3.0f);
    RunFrames(1);
    // Exact equality holds only if the last step of a turn takes over the target heading itself
    // instead of adding a rounded step.
    EXPECT_EQ(h.rotY, eng::HeadingOf(h.moveDirection.x, h.moveDirection.z));
}

TEST_F(EntityMovementTest, AnEntityFacingAwayTurnsOnTheSpotUntilWithinSixtyDegrees) {
    EntityManager* em = Crowd();
    HotData& h = em->GetPool()[2];
    h.rotY = 0;
    h.moveDirection = Vec3(0, 0, -1);  // straight behind
    // 180° at 6° a frame: after 19 frames it is still 66° off and has not moved.
    RunFrames(19);
    EXPECT_EQ(h.position, Vec3(0.0f));
    EXPECT_NEAR(std::abs(eng::DeltaAngle(h.rotY, 180.0f)), 66.0f, 1e-3f);
    // Two frames later it faces within 60° and walks while finishing the turn.
    RunFrames(2);
    EXPECT_LT(h.position.z, 0.0f);
    // The step follows moveDirection, not the heading. Walking along a heading that is still 54°
    // off would have moved it sideways in x.
    EXPECT_NEAR(h.position.x, 0.0f, 1e-6f);
}

TEST_F(EntityMovementTest, ADyingEntityStandsButItsClockRuns) {
    EntityManager* em = Crowd();
    HotData& h = em->GetPool()[2];
    em->SetState(2, EntityState::Death);
    h.moveDirection = Vec3(1, 0, 0);
    // While dying, the push neither moves the entity nor fades, so it must still be 3 after the 30
    // frames.
    h.pushVelocity = Vec3(3, 0, 0);
    h.rotY = 10;
    RunFrames(30);
    EXPECT_EQ(h.position, Vec3(0.0f));
    EXPECT_EQ(h.rotY, 10.0f);
    EXPECT_EQ(h.pushVelocity, Vec3(3, 0, 0));
    // 30 frames of 1/60 s: the death animation needs its clock even though nothing else moves.
    EXPECT_NEAR(h.animTime, 0.5f, 1e-4f);
}

TEST_F(EntityMovementTest, InactiveAndDeadSlotsAreNotTouched) {
    EntityManager* em = Crowd();
    HotData& dead = em->GetPool()[2];
    em->SetState(2, EntityState::Dead);
    dead.moveDirection = Vec3(1, 0, 0);
    // A value other than zero shows both a clock that runs on and one that is reset. Unlike Death,
    // the Dead state stops the clock.
    dead.animTime = 0.1f;
    // This slot was never spawned. It gets a direction so that any movement of a free slot would
    // show.
    HotData& free = em->GetPool()[9];
    free.moveDirection = Vec3(1, 0, 0);
    RunFrames(10);
    EXPECT_EQ(dead.position, Vec3(0.0f));
    EXPECT_EQ(dead.animTime, 0.1f);
    EXPECT_EQ(free.position, Vec3(0.0f));
    EXPECT_EQ(free.animTime, 0.0f);
}

TEST_F(EntityMovementTest, PushMovesAndDecaysAtEightPerSecond) {
    EntityManager* em = Crowd();
    HotData& h = em->GetPool()[2];
    h.pushVelocity = Vec3(6, 0, 0);
    RunFrames(1);
    const float dt = 1.0f / 60.0f;
    EXPECT_NEAR(h.position.x, 6.0f * dt, 1e-5f);
    // The position takes the full push first and the decay comes after it: the entity moves 6 / 60
    // = 0.1 m, then the push drops to 6 * (1 - 8 / 60) = 5.2.
    EXPECT_NEAR(h.pushVelocity.x, 6.0f * (1 - 8 * dt), 1e-5f);
    // Each frame keeps 13/15 of the push, so after two more seconds practically nothing is left.
    RunFrames(120);
    EXPECT_LT(std::abs(h.pushVelocity.x), 1e-3f);
}

TEST_F(EntityMovementTest, MoveToStopsWithinTwentyCentimetres) {
    EntityManager* em = Crowd();
    HotData& h = em->GetPool()[2];
    struct Case {
        Vec3 target;
        EntityState asked, expected;
        Vec3 direction;
    };
    // Distance and direction ignore height. (0.19, 5, 0) is 0.19 m away and counts as reached; (3,
    // -2, 4) is 5 m away, giving (0.6, 0, 0.8). In the last row the distance is 0.14 m, so the
    // entity idles although Attack was asked for.
    const Case cases[] = {
        {Vec3(0.19f, 5, 0), EntityState::Walk, EntityState::Idle, Vec3(0.0f)},
        {Vec3(0, 0, -0.21f), EntityState::Walk, EntityState::Walk, Vec3(0, 0, -1)},
        {Vec3(3, -2, 4), EntityState::Run, EntityState::Run, Vec3(0.6f, 0, 0.8f)},
        {Vec3(0.1f, 0, 0.1f), EntityState::Attack, EntityState::Idle, Vec3(0.0f)},
    };
    for (const Case& c : cases) {
        // Dummy is not an expected result in any row, so the state checked below must have been
        // set by MoveTo. No frames run, and the entity stays at the origin.
        em->SetState(2, EntityState::Dummy);
        EntityManagerTestAccess::MoveTo(*em, 2, c.target, c.asked);
        EXPECT_EQ(h.state, c.expected);
        EXPECT_NEAR(glm::length(h.moveDirection - c.direction), 0.0f, 1e-6f);
    }
}

TEST_F(EntityMovementTest, TimeScaleZeroFreezesMovementClocksAndTicks) {
    EntityManager* em = Crowd();
    HotData& h = em->GetPool()[2];
    h.rotY = 0;
    h.moveDirection = Vec3(0, 0, 1);
    // Gets the position and the clocks away from zero before the freeze, so that a reset could not
    // pass for standing still.
    RunFrames(3);
    const Vec3 pos = h.position;
    const float anim = h.animTime;
    const float play = em->playTime;
    eng::Time::SetTimeScale(0);
    RunFrames(2);  // a tick already due may still run once
    const uint64_t ticks = em->decisionTickCount();
    RunFrames(60);
    EXPECT_EQ(h.position, pos);
    EXPECT_EQ(h.animTime, anim);
    EXPECT_EQ(em->playTime, play);
    EXPECT_EQ(em->decisionTickCount(), ticks);
    eng::Time::SetTimeScale(1);
    // Ten frames are about 0.17 s, longer than the 0.1 s between ticks, so at least one more tick
    // must come.
    RunFrames(10);
    EXPECT_GT(em->decisionTickCount(), ticks);
    EXPECT_GT(h.position.z, pos.z);
}

TEST_F(EntityMovementTest, DecisionTicksRunEveryTenthOfASecondWithoutCatchUp) {
    struct Case {
        float frameTime;
        int frames;
        uint64_t ticks;
    };
    // 0.04 s frames tick on frames 1, 4, 7, ... (0.04, 0.16, 0.28 s); a 0.25 s frame ticks once.
    for (const Case c : {Case{0.04f, 30, 10}, Case{0.25f, 4, 4}, Case{1.0f / 60.0f, 1, 1}}) {
        // The frame time is given when the platform is made, so each row needs a fresh engine and
        // platform.
        eng::test::ResetEngine();
        platform = eng::HeadlessPlatform(1080, 1920, c.frameTime);
        EntityManager* em = MakeEntityManager();
        RunFrames(c.frames);
        EXPECT_EQ(em->decisionTickCount(), c.ticks) << "frame time " << c.frameTime;
    }
}

TEST_F(EntityMovementTest, PlayTimeFollowsScaledTime) {
    EntityManager* em = MakeEntityManager();
    eng::Time::SetTimeScale(2);
    // Half a second of frames at double speed is one second of play time.
    RunFrames(30);
    EXPECT_NEAR(em->playTime, 1.0f, 1e-4f);
}

class PlayerMovementTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::GameObject* floor = eng::CreateGameObject("Floor");
        // The box is 1 m thick, so with its centre at -0.5 its top lies at y = 0.
        floor->transform().SetPosition(Vec3(0, -0.5f, 0));
        floor->AddComponent<eng::BoxCollider>(Vec3(100, 1, 100));
        player = eng::CreateGameObject("Player");
        player->layer = layers.player;
        player->transform().SetPosition(Vec3(0, 0.02f, 0));
        cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
        // Half the height of 1.8, which puts the feet at the transform's origin. A standing player
        // therefore has y near 0.
        cc->center = Vec3(0, 0.9f, 0);
        em = MakeEntityManager([&](EntityManager& m) {
            m._cc = cc;
            m._pt = &player->transform();
            // The manager keeps a pointer to this fixture's member, so `speed` must live as long
            // as the manager is stepped.
            m.actorCustomization = &speed;
        });
    }

    eng::GameObject* player = nullptr;
    eng::CharacterController* cc = nullptr;
    EntityManager* em = nullptr;
    FixedSpeed speed;
    CancelSpy cancel;
};

TEST_F(PlayerMovementTest, TheStickMovesThePlayerThroughItsController) {
    HotData& p = em->GetPool()[0];
    p.moveDirection = Vec3(1, 0, 0);
    RunFrames(60);
    EXPECT_NEAR(player->transform().position().x, 5.0f, 0.05f);
    // The controller decides where the player ends up, and slot 0 has to take over that result
    // exactly.
    EXPECT_EQ(p.position, player->transform().position());
    EXPECT_FLOAT_EQ(p.rotY, eng::HeadingOf(1, 0));  // 1360°/s reaches any heading in a few frames
    EXPECT_TRUE(cc->isGrounded());
    // On the ground the vertical speed rests at a small downward value, not at zero and not
    // growing with gravity.
    EXPECT_EQ(EntityManagerTestAccess::VerticalVelocity(*em), -0.5f);
    EXPECT_NEAR(p.animTime, 1.0f, 1e-4f);
}

TEST_F(PlayerMovementTest, ASmallDeflectionCreepsWithoutTurningOrCancelling) {
    HotData& p = em->GetPool()[0];
    em->SetState(0, EntityState::Attack);
    p.rotY = 0;
    // Below the limit the player still moves in proportion to the stick, 0.09 * 5 = 0.45 m in a
    // second, but the input is too small to turn him or break off an attack.
    p.moveDirection = Vec3(0.09f, 0, 0);  // |v|² = 0.0081, below 0.01
    RunFrames(60);
    EXPECT_EQ(p.rotY, 0.0f);
    EXPECT_EQ(cancel.calls, 0);
    EXPECT_NEAR(player->transform().position().x, 0.09f * 5.0f, 0.02f);
}

TEST_F(PlayerMovementTest, SteeringDuringAnAttackCancelsIt) {
    HotData& p = em->GetPool()[0];
    em->SetState(0, EntityState::Attack);
    p.moveDirection = Vec3(0, 0, 1);
    RunFrames(3);
    EXPECT_EQ(cancel.calls, 3);  // every frame the player steers while the state is Attack
    em->SetState(0, EntityState::Walk);
    RunFrames(3);
    EXPECT_EQ(cancel.calls, 3);
}

TEST_F(PlayerMovementTest, AWallStopsThePlayer) {
    eng::GameObject* wall = eng::CreateGameObject("Wall");
    wall->layer = layers.wall;
    wall->transform().SetPosition(Vec3(2, 1.5f, 0));
    wall->AddComponent<eng::BoxCollider>(Vec3(0.5f, 3, 10));
    em->GetPool()[0].moveDirection = Vec3(1, 0, 0);
    RunFrames(90);
    // The wall's near face is at 2 - 0.25 = 1.75, and the capsule's radius of 0.35 stops its
    // centre at 1.4; 0.01 is slack. Without the wall, 90 frames would carry the player to 7.5.
    EXPECT_LT(player->transform().position().x, 2.0f - 0.25f - 0.35f + 0.01f);
    // Makes sure he walked up to the wall and was not simply stuck at the start.
    EXPECT_GT(player->transform().position().x, 1.0f);
}

TEST_F(PlayerMovementTest, ThePlayerFallsUnderGravityOffTheFloor) {
    player->transform().SetPosition(Vec3(0, 5, 0));
    RunFrames(10);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(EntityManagerTestAccess::VerticalVelocity(*em), -1.0f);
    // Two more seconds leave time to finish the 5 m drop and come to rest on the floor.
    RunFrames(120);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->transform().position().y, 0.0f, 0.05f);
}

TEST_F(PlayerMovementTest, AnInactivePlayerSlotIsNotMoved) {
    HotData& p = em->GetPool()[0];
    // The controller is still attached and the stick is held, so the slot's state alone has to
    // keep the player still and his clock at zero.
    p.state = EntityState::Inactive;
    p.moveDirection = Vec3(1, 0, 0);
    RunFrames(30);
    EXPECT_NEAR(player->transform().position().x, 0.0f, 1e-5f);
    EXPECT_EQ(p.animTime, 0.0f);
}

TEST_F(PlayerMovementTest, SyncAndStreamingRecordWhatTheyAreGiven) {
    // No frame is run in this test: both calls must store their values at once.
    em->SyncPlayerTransform(Vec3(1, 2, 3), 45.0f);
    EXPECT_EQ(em->GetPool()[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(em->GetPool()[0].rotY, 45.0f);
    em->StartStreamingSpawn(12);
    EXPECT_EQ(EntityManagerTestAccess::EntitiesToSpawn(*em), 12);
    EXPECT_TRUE(EntityManagerTestAccess::IsSpawningWave(*em));
}

// Uses GameTest itself, which gives the manager no controller. The missing controller stops only
// the movement: the clock still reaches 5 / 60 s, and five frames log a single error.
TEST_F(GameTest, WithoutAControllerThePlayerStandsAndTheErrorIsLoggedOnce) {
    eng::test::LogCapture log;
    EntityManager* em = MakeEntityManager();
    em->GetPool()[0].moveDirection = Vec3(1, 0, 0);
    RunFrames(5);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "character controller"), 1);
    EXPECT_EQ(em->GetPool()[0].position, Vec3(0.0f));
    EXPECT_NEAR(em->GetPool()[0].animTime, 5.0f / 60.0f, 1e-5f);
}

}  // namespace
}  // namespace game
