// Steady-state frames of the school day allocate nothing on the heap: the students route over
// the waypoint graph, claim and give up points, the lesson starts (every student releases its
// point and routes to a desk), a student panics and runs for the exit, the police countdown
// runs and the HUD's period line, prompt and police panel follow. The counted stretch begins
// after the first minute, when every panel has shown its longest text once.
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "content/game_assets.h"
#include "content/levels.h"
#include "content/levels/school_level.h"
#include "engine/core/random.h"
#include "engine/physics/physics.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/open_url.h"
#include "engine/platform/prefs.h"
#include "engine/scene/player_loop.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/crowd/entity_manager.h"
#include "game/school/police_manager.h"
#include "game/school/school_schedule.h"

namespace {

constexpr int FPS = 60;

TEST(SchoolAllocationTest, ADayOfRoutingLessonsAndPanicDoesNotAllocate) {
    eng::Random::InitState(1);
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    content::RegisterLevels();
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE));
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_NE(level.crowd, nullptr);

    // A first student panics early, so the police panel has shown its text before counting.
    for (int f = 0; f < 60 * FPS; ++f) eng::PlayerLoop::RunFrame(platform);
    level.crowd->GetColdPool()[level.crowd->rivalId == 1 ? 2 : 1].panicDesire = 200;
    for (int f = 0; f < 5 * FPS; ++f) eng::PlayerLoop::RunFrame(platform);
    ASSERT_TRUE(level.police->isTriggered());

    // Counted: 100 s across the start of the first lesson, with a second student panicking.
    alloc_counter::Start();
    for (int f = 0; f < 100 * FPS; ++f) {
        if (f == 70 * FPS)
            level.crowd->GetColdPool()[level.crowd->rivalId == 3 ? 4 : 3].panicDesire = 150;
        eng::PlayerLoop::RunFrame(platform);
    }
    const uint64_t allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0u);

    EXPECT_EQ(level.schedule->CurrentPeriod(), game::SchoolPeriod::ClassTime);
    const game::SchoolDayCounts n = level.crowd->CountSchoolDay();
    EXPECT_GE(n.atDesks, 20);
    EXPECT_GE(n.panicking + n.left, 2);
    eng::World::Reset();
}

}  // namespace
