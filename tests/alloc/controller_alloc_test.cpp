// A character controller that stops and walks again allocates nothing: the arena's hero does
// this between every two enemies (runs to one, stands to strike, runs on), each physics step
// in between. Nor does one that moves once a frame while a long frame runs several physics
// steps (the arena's decision-tick frames, a slow phone).
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"              // Required for: BoxCollider
#include "engine/physics/layers.h"                // Required for: Layers
#include "engine/physics/physics.h"               // Required for: Physics
#include "engine/scene/game_object.h"             // Required for: GameObject, CreateGameObject
#include "engine/scene/player_loop.h"             // Required for: PlayerLoop
#include "engine/scene/world.h"                   // Required for: World

namespace eng {
namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr int WARM_UP_CYCLES = 3;  // the first stops and starts fill Bullet's node caches
constexpr int COUNTED_CYCLES = 20;
constexpr int FRAMES_PER_PHASE = 12;        // frames of walking, then of standing
const Vec3 WALK_MOVE(0.05f, -0.01f, 0.0f);  // a stride and a little gravity
const Vec3 STAND_MOVE(0.0f, -0.01f, 0.0f);  // gravity only: it stays on the floor

void Clean() {
    World::Reset();
    Physics::ResetWorld();
    Layers::ResetToDefaults();
    PlayerLoop::Reset();
}

// Walks, then stands, `stepsPerMove` physics steps after every move.
void StopAndGo(CharacterController* cc, int stepsPerMove) {
    for (int f = 0; f < FRAMES_PER_PHASE; ++f) {
        cc->Move(WALK_MOVE);
        for (int s = 0; s < stepsPerMove; ++s) Physics::Simulate(STEP);
    }
    for (int f = 0; f < FRAMES_PER_PHASE; ++f) {
        cc->Move(STAND_MOVE);
        for (int s = 0; s < stepsPerMove; ++s) Physics::Simulate(STEP);
    }
}

class ControllerAllocationTest : public ::testing::TestWithParam<int> {};

TEST_P(ControllerAllocationTest, StoppingAndWalkingAgainDoesNotAllocate) {
    const int stepsPerMove = GetParam();
    Clean();
    Physics::EnsureWorld();
    GameObject* floor = CreateGameObject("floor");
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>(Vec3(100, 1, 100));
    GameObject* hero = CreateGameObject("hero");
    hero->transform().SetPosition(Vec3(-40, 0, 0));
    CharacterController* cc = hero->AddComponent<CharacterController>(0.5f, 2.0f);
    for (int c = 0; c < WARM_UP_CYCLES; ++c) StopAndGo(cc, stepsPerMove);
    const float startX = hero->transform().position().x;

    alloc_counter::Start();
    for (int c = 0; c < COUNTED_CYCLES; ++c) StopAndGo(cc, stepsPerMove);
    const uint64_t allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0u) << stepsPerMove << " physics steps per move";

    // It did walk, and on the floor.
    EXPECT_GT(hero->transform().position().x,
              startX + 0.5f * COUNTED_CYCLES * FRAMES_PER_PHASE * WALK_MOVE.x);
    EXPECT_TRUE(cc->isGrounded());
    Clean();
}

INSTANTIATE_TEST_SUITE_P(StepsPerMove, ControllerAllocationTest, ::testing::Values(1, 2, 6));

}  // namespace
}  // namespace eng
