// Steady-state frames of the school day allocate nothing on the heap: the students route over
// the waypoint graph, claim and give up points, the lesson starts (every student releases its
// point and routes to a desk), a student panics and runs for the exit, the police countdown
// runs and the HUD's period line, prompt and police panel follow. The counted stretch begins
// after the first minute, when every panel has shown its longest text once. And the bodies:
// one dragged behind the player while two more are kicked into the air again and again, their
// parts meeting and leaving the floor, the furniture and one another.
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/school_level.h"  // Required for: SchoolLevel, CurrentSchoolLevel
#include "engine/core/random.h"           // Required for: Random
#include "engine/physics/physics.h"       // Required for: Physics
#include "engine/physics/rigidbody.h"     // Required for: Rigidbody
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/scene/world.h"                          // Required for: World
#include "game/crowd/entity_manager.h"                   // Required for: EntityManager
#include "game/interaction/ragdoll_instance.h"           // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"
#include "game/player/ik.h"
#include "game/school/police_manager.h"
#include "game/school/school_schedule.h"  // Required for: SchoolPeriod

namespace {

constexpr int FPS = 60;

// The school day with the game's data files, its random generator seeded with `seed`.
testing::AssertionResult LoadSchool(uint64_t seed) {
    eng::Random::InitState(seed);
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    std::string error;
    if (!content::LoadGameAssets(content::DefaultAssetDir(), error))
        return testing::AssertionFailure() << error;
    content::RegisterLevels();
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE))
        return testing::AssertionFailure() << "the school did not load";
    return testing::AssertionSuccess();
}

TEST(SchoolAllocationTest, ADayOfRoutingLessonsAndPanicDoesNotAllocate) {
    eng::HeadlessPlatform platform;
    ASSERT_TRUE(LoadSchool(1));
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

TEST(SchoolAllocationTest, DraggingABodyWhileTwoMoreTumbleDoesNotAllocate) {
    eng::HeadlessPlatform platform;
    ASSERT_TRUE(LoadSchool(2));
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    ASSERT_NE(level.crime.hand, nullptr);
    ASSERT_NE(level.crime.bodies, nullptr);
    level.police->SetEnabled(false);  // students who find the bodies would soon end the day
    for (int f = 0; f < 5 * FPS; ++f) eng::PlayerLoop::RunFrame(platform);

    // Three students fall where they walk; the player steps to the first and takes it.
    game::EntityManager& crowd = *level.crowd;
    const int slots[3] = {crowd.rivalId == 1 ? 4 : 1, crowd.rivalId == 2 ? 4 : 2,
                          crowd.rivalId == 3 ? 4 : 3};
    const eng::Vec3 first = crowd.GetPool()[slots[0]].position;
    for (int slot : slots) crowd.KillEntity(slot, eng::Vec3(0, 1, 3));
    ASSERT_EQ(level.crime.bodies->listCount(), 3);
    game::RagdollInstance* tumbling[2] = {level.crime.bodies->listEntry(1).instance,
                                          level.crime.bodies->listEntry(2).instance};
    for (game::RagdollInstance* r : tumbling) r->isHeld = true;  // they never rest and bake
    level.player->transform().SetPosition(first + eng::Vec3(0.5f, 0, 0));
    eng::PlayerLoop::RunFrame(platform);
    level.crime.hand->OnDragToggle();
    ASSERT_NE(level.crime.hand->grabbedBody, nullptr);
    auto frame = [&](int f) {
        if (f % 90 == 0)
            for (game::RagdollInstance* r : tumbling)
                for (eng::Rigidbody* rb : r->bodies()) rb->SetVelocity(eng::Vec3(0, 3, 1));
        eng::PlayerLoop::RunFrame(platform);
    };
    for (int f = 0; f < 10 * FPS; ++f) frame(f);  // every pair the bodies make has been met

    alloc_counter::Start();
    for (int f = 0; f < 20 * FPS; ++f) frame(f);
    const uint64_t allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0u);
    EXPECT_NE(level.crime.hand->grabbedBody, nullptr) << "the body stayed in hand";
    eng::World::Reset();
}

}  // namespace
