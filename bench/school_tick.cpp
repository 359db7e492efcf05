// school_tick — the school's decision tick and frame with every student routing.
//
// Both load the "school" scene and play it to just after the first lesson starts, when every
// student has given up its point and walks to a desk over the waypoint graph.
//
// BM_SchoolDecisionTick runs the school's decision tick alone, ten times a second's worth per
// iteration being one tick: before each tick every student forgets its current hop, so each
// of the 30 asks the route search (A* over the graph) again, the worst case of a tick.
// BM_SchoolFrame runs whole player-loop frames (movement, the tick when due, the schedule,
// police, prompt, HUD) and reports the heap allocations counted over them, which must be 0.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/school_level.h"
#include "engine/core/random.h"                          // Required for: Random, State
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/scene/world.h"                          // Required for: World
#include "game/crowd/entity_manager.h"                   // Required for: EntityManager

namespace game {

// The crowd owner's test door, here for the benchmark: the tick and the students' hops.
class EntityManagerTestAccess {
public:
    static void SchoolTick(EntityManager& em) { em.SchoolDecisionTick(); }
    static int ForgetHops(EntityManager& em) {
        int routing = 0;
        for (SchoolAgent& a : em._schoolAgents) {
            if (a.activity != SchoolActivity::Walking) continue;
            a.hop = -1;
            ++routing;
        }
        return routing;
    }
};

}  // namespace game

namespace {

game::EntityManager* LoadSchoolAtLessonStart(eng::HeadlessPlatform& platform) {
    eng::Random::InitState(1);
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    std::string error;
    if (!content::LoadGameAssets(content::DefaultAssetDir(), error)) return nullptr;
    content::RegisterLevels();
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE)) return nullptr;
    for (int f = 0; f < 121 * 60; ++f) eng::PlayerLoop::RunFrame(platform);
    return game::EntityManager::Instance();
}

void Unload() {
    eng::World::Reset();
    eng::Physics::ResetWorld();
    eng::PlayerLoop::Reset();
}

void BM_SchoolDecisionTick(benchmark::State& state) {
    eng::HeadlessPlatform platform;
    game::EntityManager* em = LoadSchoolAtLessonStart(platform);
    if (!em) {
        state.SkipWithError("the school did not load");
        return;
    }
    int routing = 0;
    alloc_counter::Start();
    for (auto _ : state) {
        routing = game::EntityManagerTestAccess::ForgetHops(*em);
        game::EntityManagerTestAccess::SchoolTick(*em);
    }
    state.counters["allocations"] = static_cast<double>(alloc_counter::Stop());
    state.counters["routing_students"] = routing;
    Unload();
}
BENCHMARK(BM_SchoolDecisionTick)->Unit(benchmark::kMicrosecond);

void BM_SchoolFrame(benchmark::State& state) {
    eng::HeadlessPlatform platform;
    game::EntityManager* em = LoadSchoolAtLessonStart(platform);
    if (!em) {
        state.SkipWithError("the school did not load");
        return;
    }
    alloc_counter::Start();
    for (auto _ : state) eng::PlayerLoop::RunFrame(platform);
    state.counters["allocations"] = static_cast<double>(alloc_counter::Stop());
    const game::SchoolDayCounts n = em->CountSchoolDay();
    state.counters["at_desks"] = n.atDesks;
    state.counters["walking"] = n.walking;
    Unload();
}
BENCHMARK(BM_SchoolFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
