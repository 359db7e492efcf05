// simple_verlet_chain_test.cpp — the chain's jobs one by one (integration, push-out, length
// relaxation) and the component over frames: a hanging chain keeps its lengths and sags at
// half gravity, a paused game keeps the damped motion, colliders push points out, the anchor
// follows the root, and destruction with jobs in flight.
#include "game/presentation/simple_verlet_chain.h"  // Required for: VerletIntegrationJob

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/time.h"         // Required for: Time
#include "engine/physics/collider.h"  // Required for: CapsuleCollider
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "game_fixture.h"              // Required for: GameTest

namespace game {

class SimpleVerletChainTestAccess {
public:
    static void Complete(SimpleVerletChain& c) { c.CompleteJobs(); }
    static int Count(const SimpleVerletChain& c) { return c.positions.Length(); }
    static eng::Vec3 Point(const SimpleVerletChain& c, int i) { return c.positions[i]; }
    static float Length(const SimpleVerletChain& c, int k) { return c.boneLengths[k]; }
    static bool Initialized(const SimpleVerletChain& c) { return c.isInitialized; }
};

namespace {

using eng::Vec3;
using Access = SimpleVerletChainTestAccess;

TEST(VerletJobsTest, IntegrationCarriesTheDampedDisplacementAndGravityButNotTheAnchor) {
    std::vector<Vec3> pos = {Vec3(0, 1, 0), Vec3(1, 0, 0)};
    std::vector<Vec3> prev = {Vec3(5, 5, 5), Vec3(0.9f, 0, 0)};
    const VerletIntegrationJob job{{pos.data(), 2}, {prev.data(), 2}, Vec3(0, -10, 0), 0.5f, 0.1f};
    for (int i = 0; i < 2; ++i) job.Execute(i);
    EXPECT_EQ(pos[0], Vec3(0, 1, 0));
    EXPECT_EQ(prev[0], Vec3(5, 5, 5)) << "the anchor is skipped";
    EXPECT_NEAR(pos[1].x, 1.05f, 1e-6f);
    EXPECT_NEAR(pos[1].y, -0.1f, 1e-6f);
    EXPECT_EQ(prev[1], Vec3(1, 0, 0));
}

TEST(VerletJobsTest, APointInsideASphereEndsOneCentimetreOutside) {
    const Vec3 centre(1, 2, 3);
    std::vector<Vec3> pos = {centre + Vec3(0.03f, 0.04f, 0),  // 0.05 in: pushed out along itself
                             centre + Vec3(0, 0.2f, 0),       // outside: untouched
                             centre + Vec3(0, 1e-6f, 0)};     // at the centre: stays on it
    const CollisionJob job{{pos.data(), 3}, centre, 0.1f};
    for (int i = 0; i < 3; ++i) job.Execute(i);
    EXPECT_NEAR(glm::distance(pos[0], centre), 0.11f, 1e-6f);
    EXPECT_NEAR(pos[0].x - centre.x, 0.11f * 0.6f, 1e-6f) << "along its own direction";
    EXPECT_EQ(pos[1], centre + Vec3(0, 0.2f, 0));
    EXPECT_EQ(pos[2], centre);
    // A point exactly on the surface is not inside.
    Vec3 onSurface(0, 0, 0.25f);
    CollisionJob{{&onSurface, 1}, Vec3(0), 0.25f}.Execute(0);
    EXPECT_EQ(onSurface, Vec3(0, 0, 0.25f));
}

TEST(VerletJobsTest, RelaxationMovesTheFirstFreePointFullyAndLaterPairsByHalves) {
    std::vector<Vec3> pos = {Vec3(0, 0, 0), Vec3(0, -2, 0), Vec3(0, -2, 0), Vec3(0, -4, 0)};
    std::vector<float> lengths = {1, 1, 1};
    const DistanceConstraintJob job{{pos.data(), 4}, {lengths.data(), 3}, 1.0f};
    job.Execute();
    EXPECT_EQ(pos[0], Vec3(0, 0, 0)) << "the anchor never moves";
    EXPECT_NEAR(pos[1].y, -1.0f, 1e-6f);  // segment 0: the whole error onto point 1
    // Segment 1 (points 1, 2 one apart): nothing; segment 2: -1 apart from 1 → each half.
    EXPECT_NEAR(pos[2].y, -2.5f, 1e-6f);
    EXPECT_NEAR(pos[3].y, -3.5f, 1e-6f);
    // Coincident points are skipped, not divided by zero.
    std::vector<Vec3> same = {Vec3(1), Vec3(1)};
    const DistanceConstraintJob degenerate{{same.data(), 2}, {lengths.data(), 1}, 0.8f};
    degenerate.Execute();
    EXPECT_EQ(same[1], Vec3(1));
}

TEST(VerletJobsTest, TheLengthLimitPullsStretchedSegmentsBackAndLeavesShortOnes) {
    std::vector<Vec3> pos = {Vec3(0, 0, 0), Vec3(0, -0.5f, 0), Vec3(0, -3, 0), Vec3(4, -1.5f, 0)};
    std::vector<float> lengths = {1, 1, 1};
    const LengthLimitJob job{{pos.data(), 4}, {lengths.data(), 3}};
    job.Execute();
    EXPECT_EQ(pos[0], Vec3(0, 0, 0));
    EXPECT_EQ(pos[1], Vec3(0, -0.5f, 0));  // a short segment is left as it is
    EXPECT_NEAR(pos[2].y, -1.5f, 1e-6f);   // pulled back along its segment
    EXPECT_NEAR(pos[3].x, 1.0f, 1e-6f);    // measured from its parent's new place
    EXPECT_NEAR(pos[3].y, -1.5f, 1e-6f);
}

class SimpleVerletChainTest : public GameTest {
protected:
    // A root at `anchor` with `segments` bones below it, each `step` from the last.
    SimpleVerletChain* MakeChain(Vec3 anchor, int segments, Vec3 step) {
        eng::AwakeBatch batch;
        holder = eng::CreateGameObject("Head");
        holder->transform().SetPosition(anchor);
        eng::Transform* parent = &holder->transform();
        root = eng::CreateGameObject("Strand0", parent);
        bones.push_back(&root->transform());
        for (int i = 1; i <= segments; ++i) {
            eng::GameObject* b = eng::CreateGameObject("Strand", bones.back());
            b->transform().SetLocalPosition(step);
            bones.push_back(&b->transform());
            // A side branch: not part of the chain.
            if (i == 1)
                eng::CreateGameObject("Bow", bones[0])->transform().SetLocalPosition(Vec3(1));
        }
        chain = eng::CreateGameObject("HairPhysics")->AddComponent<SimpleVerletChain>();
        chain->rootBone = &root->transform();
        return chain;
    }
    void Frames(int n) {
        RunFrames(n);
        Access::Complete(*chain);
    }

    eng::GameObject* holder = nullptr;
    eng::GameObject* root = nullptr;
    std::vector<eng::Transform*> bones;
    SimpleVerletChain* chain = nullptr;
};

TEST_F(SimpleVerletChainTest, TheChainFollowsFirstChildrenAndMeasuresItsSegments) {
    MakeChain(Vec3(0, 2, 0), 3, Vec3(0, -0.1f, 0));
    // The side branch is the second child of the root: only first children are followed.
    ASSERT_EQ(bones[0]->GetChild(0), bones[1]);
    RunFrames(1);
    ASSERT_TRUE(Access::Initialized(*chain));
    ASSERT_EQ(Access::Count(*chain), 4);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Access::Length(*chain, k), 0.1f, 1e-6f);
}

TEST_F(SimpleVerletChainTest, AHangingChainKeepsItsLengthsAndStaysStraightDown) {
    MakeChain(Vec3(0, 2, 0), 4, Vec3(0, -0.1f, 0));
    Frames(300);
    for (int k = 0; k < 4; ++k) {
        const float d = glm::distance(Access::Point(*chain, k), Access::Point(*chain, k + 1));
        EXPECT_NEAR(d, 0.1f, 0.002f) << "segment " << k;
        EXPECT_NEAR(bones[static_cast<size_t>(k + 1)]->position().x, 0.0f, 1e-4f);
    }
    EXPECT_EQ(bones[0]->position(), Vec3(0, 2, 0));
    EXPECT_EQ(Access::Point(*chain, 0), Vec3(0, 2, 0));
}

TEST_F(SimpleVerletChainTest, GravityPullsAFreePointAtHalfTheWorldsGravity) {
    MakeChain(Vec3(0, 2, 0), 1, Vec3(0.3f, 0, 0));
    chain->constraintIterations = 0;  // a free point: only integration
    RunFrames(1);                     // builds the chain and takes the first step
    const float dt = eng::Time::DeltaTime();
    ASSERT_GT(dt, 0.0f);
    Access::Complete(*chain);
    const float g = 0.5f * 9.81f;
    EXPECT_NEAR(Access::Point(*chain, 1).y, 2.0f - g * dt * dt, 1e-6f);
    EXPECT_NEAR(bones[1]->position().y, 2.0f - g * dt * dt, 1e-6f) << "written back to the bone";
    // The next step: the damped displacement plus gravity again.
    Frames(1);
    EXPECT_NEAR(Access::Point(*chain, 1).y, 2.0f - g * dt * dt * (1 + 0.95f + 1), 1e-5f);
    EXPECT_NEAR(Access::Point(*chain, 1).x, 0.3f, 1e-6f);
}

TEST_F(SimpleVerletChainTest, AHorizontalChainSwingsDownAndKeepsItsLengths) {
    MakeChain(Vec3(0, 2, 0), 3, Vec3(0.1f, 0, 0));
    Frames(600);
    const Vec3 tip = Access::Point(*chain, 3);
    EXPECT_LT(tip.y, 2.0f - 0.25f) << "the tip hangs below the root";
    EXPECT_NEAR(std::fabs(tip.x), 0.0f, 0.05f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(glm::distance(Access::Point(*chain, k), Access::Point(*chain, k + 1)), 0.1f,
                    0.003f);
}

TEST_F(SimpleVerletChainTest, WithTheGamePausedThePointsCoastAtNinetyFivePercentPerFrame) {
    MakeChain(Vec3(0, 2, 0), 1, Vec3(0.3f, 0, 0));
    chain->constraintIterations = 0;
    Frames(10);  // falling: a downward displacement per frame
    eng::Time::SetTimeScale(0.0f);
    Frames(1);  // the first paused step: the last falling displacement, damped, no gravity
    float last = Access::Point(*chain, 1).y;
    Frames(1);
    float step = Access::Point(*chain, 1).y - last;
    ASSERT_LT(step, -1e-4f);
    for (int i = 0; i < 5; ++i) {
        last = Access::Point(*chain, 1).y;
        Frames(1);
        const float next = Access::Point(*chain, 1).y - last;
        EXPECT_NEAR(next / step, 0.95f, 1e-3f) << "frame " << i;
        step = next;
    }
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(SimpleVerletChainTest, ACapsuleColliderPushesPointsOutAsASphere) {
    MakeChain(Vec3(0, 2, 0), 1, Vec3(0, -0.2f, 0));
    chain->gravityScale = 0.0f;
    chain->constraintIterations = 0;
    eng::GameObject* body = eng::CreateGameObject("Chest");
    body->transform().SetPosition(Vec3(0.05f, 1.8f, 0));  // the tip sits 0.05 inside
    auto* capsule = body->AddComponent<eng::CapsuleCollider>(0.1f, 0.5f);
    chain->colliders = {nullptr, capsule};  // a missing entry is skipped
    Frames(1);
    const Vec3 tip = Access::Point(*chain, 1);
    EXPECT_NEAR(glm::distance(tip, Vec3(0.05f, 1.8f, 0)), 0.11f, 1e-5f);
    EXPECT_LT(tip.x, 0.05f) << "pushed away from the centre";
}

TEST_F(SimpleVerletChainTest, TheAnchorFollowsTheAnimatedRootAndASingleBoneIsJustAnAnchor) {
    MakeChain(Vec3(0, 2, 0), 2, Vec3(0, -0.1f, 0));
    Frames(5);
    holder->transform().SetPosition(Vec3(1, 2, 0));  // the body moved
    Frames(1);
    EXPECT_EQ(Access::Point(*chain, 0), Vec3(1, 2, 0));
    EXPECT_EQ(bones[0]->position(), Vec3(1, 2, 0)) << "the write-back never moves the root";
    Frames(200);
    EXPECT_NEAR(Access::Point(*chain, 2).x, 1.0f, 1e-3f) << "the strand caught up";

    eng::GameObject* lone = eng::CreateGameObject("Lone");
    auto* single = eng::CreateGameObject("Single")->AddComponent<SimpleVerletChain>();
    single->rootBone = &lone->transform();
    RunFrames(1);
    lone->transform().SetPosition(Vec3(3, 0, 0));
    RunFrames(1);
    Access::Complete(*single);
    ASSERT_EQ(Access::Count(*single), 1);
    EXPECT_EQ(Access::Point(*single, 0), Vec3(3, 0, 0));
}

// A head running a tight circle while turning, at twice the game speed and long frames: every
// bone drawn stays within the strand's length of its root (the head), frame after frame, and
// each piece points at the next bone.
TEST_F(SimpleVerletChainTest, StrandsStayOnTheHeadAtEveryGameSpeedAndFrameTime) {
    const float frameTimes[] = {1.0f / 60.0f, 1.0f / 20.0f, 0.1f, 0.25f};
    for (float frameTime : frameTimes) {
        SCOPED_TRACE(testing::Message() << "frame time " << frameTime);
        eng::test::ResetEngine();
        platform = eng::HeadlessPlatform(1080, 1920, frameTime);
        bones.clear();
        MakeChain(Vec3(0, 1.6f, 0), 5, Vec3(0, -0.08f, -0.02f));
        eng::Time::SetTimeScale(2.0f);
        RunFrames(1);
        float worst = 0;
        for (int f = 0; f < 120; ++f) {
            // 7 m/s around a 2 m circle, the head facing where it runs.
            const float a = eng::Time::Now() * 3.5f;
            holder->transform().SetPosition(Vec3(2 * std::cos(a), 1.6f, 2 * std::sin(a)));
            holder->transform().SetRotation(glm::angleAxis(-a, Vec3(0, 1, 0)));
            RunFrames(1);
            float along = 0;
            for (size_t k = 1; k < bones.size(); ++k) {
                along += 0.08246f;  // |(0, -0.08, -0.02)|
                const float d = glm::distance(bones[k]->position(), bones[0]->position());
                worst = std::max(worst, d - along);
                ASSERT_LE(d, along + 1e-3f) << "bone " << k << " frame " << f;
                ASSERT_LE(glm::distance(bones[k]->position(), bones[k - 1]->position()),
                          0.08246f + 1e-3f);
                // The piece hung on bone k-1 halfway to bone k lies on the segment between them.
                const Vec3 mid = bones[k - 1]->TransformPoint(Vec3(0, -0.04f, -0.01f));
                ASSERT_NEAR(
                    glm::distance(mid, (bones[k - 1]->position() + bones[k]->position()) / 2.0f),
                    0.0f, 0.01f)
                    << "bone " << k << " frame " << f;
            }
        }
        EXPECT_LE(worst, 1e-3f);
    }
    eng::Time::SetTimeScale(1.0f);
}

TEST_F(SimpleVerletChainTest, DestroyingAChainWithJobsInFlightWaitsAndFrees) {
    eng::JobSystem::Init(2);
    MakeChain(Vec3(0, 2, 0), 40, Vec3(0, -0.05f, 0));
    chain->constraintIterations = 20;
    RunFrames(3);  // the last frame's jobs are still scheduled
    eng::Destroy(chain->gameObject());
    RunFrames(2);
    EXPECT_EQ(eng::FindObjectOfType<SimpleVerletChain>(), nullptr);
    eng::JobSystem::Init();
}

TEST_F(SimpleVerletChainTest, AChainWithoutARootBoneReportsItOnce) {
    eng::test::LogCapture log;
    auto* c = eng::CreateGameObject("Hair")->AddComponent<SimpleVerletChain>();
    RunFrames(3);
    EXPECT_FALSE(Access::Initialized(*c));
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "SimpleVerletChain: rootBone missing!"), 1);
}

}  // namespace
}  // namespace game
