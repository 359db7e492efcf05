// Steady-state frames of the crowd test level allocate nothing on the heap.
#include <gtest/gtest.h>

#include <cstdlib>

#include "alloc_counter.h"
#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/crowd_test_level.h"
#include "engine/core/random.h"                          // Required for: Random
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/scene/world.h"                          // Required for: World
#include "game/crowd/entity_manager.h"                   // Required for: EntityManager

namespace {

// Proves that the counter works: if it missed allocations, the zero expected in the test below
// would mean nothing.
TEST(CrowdAllocationTest, TheCounterSeesNewAndMalloc) {
    alloc_counter::Start();
    // The volatile pointers keep the compiler from removing allocations whose memory is never
    // used.
    int* volatile a = new int[4];
    void* volatile b = std::malloc(16);
    const uint64_t seen = alloc_counter::Stop();
    delete[] a;
    std::free(b);
    EXPECT_GE(seen, 2u);
}

TEST(CrowdAllocationTest, SteadyStateFramesDoNotAllocate) {
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    content::RegisterLevels();
    // A fixed seed gives each run the same random sequence, so a failure can be repeated.
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::CROWD_TEST_SCENE));
    for (int i = 0; i < 120; ++i) eng::PlayerLoop::RunFrame(platform);  // start-up, first logs

    alloc_counter::Start();
    for (int i = 0; i < 1200; ++i) eng::PlayerLoop::RunFrame(platform);
    // Counting stops before the expectations, so whatever the test framework allocates stays out
    // of the result.
    const uint64_t allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0u);

    const game::EntityManager* em = game::EntityManager::Instance();
    ASSERT_NE(em, nullptr);
    // Zero allocations would also come from a crowd that stood idle; the decision ticks show that
    // it was working.
    EXPECT_GT(em->decisionTickCount(), 100u);
    eng::World::Reset();
}

}  // namespace
