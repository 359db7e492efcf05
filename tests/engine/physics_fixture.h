// physics_fixture.h — a clean physics world for every test and fixed steps on demand.
//
//   PhysicsTest   gtest fixture: objects, the physics world, the layer table, the player loop,
//                 the log sink and ErrorOnce memory reset before and after each test.
//   Run(seconds)  steps the physics world by PHYSICS_TEST_DT until `seconds` have passed.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"           // Required for: Log
#include "engine/physics/layers.h"     // Required for: Layers
#include "engine/physics/physics.h"    // Required for: Physics
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop
#include "engine/scene/world.h"        // Required for: World

namespace eng::test {

constexpr float PHYSICS_TEST_DT = 0.02f;  // one physics step of these tests

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        World::Reset();
        Physics::ResetWorld();
        Layers::ResetToDefaults();
        PlayerLoop::Reset();
        Log::SetSink({});
        Log::ForgetOnceMessages();
    }
    static void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / PHYSICS_TEST_DT)); i < n; ++i)
            Physics::Simulate(PHYSICS_TEST_DT);
    }
};

}  // namespace eng::test
