// school_bodies — the school's whole frame with 20 baked bodies against none.
//
// Loads the "school" scene (seed 1), plays it to just after the first lesson starts, then lays
// N student bodies on the hide room's floor (out of every student's notice, so the day plays
// the same with and without them), lets them settle and bake, and times whole player-loop
// frames: movement, the tick, the bodies' manager drawing the baked ones, the HUD. Compare /0
// and /20: the bodies should cost at most 5 % more. Also reports the heap allocations counted
// over the timed frames, which must be 0, and how many bodies were baked.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/school_level.h"  // Required for: SchoolLevel, CurrentSchoolLevel
#include "engine/core/random.h"           // Required for: Random, State
#include "engine/physics/physics.h"       // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/scene/world.h"                          // Required for: World
#include "game/crowd/entity_manager.h"
#include "game/interaction/ragdoll_instance.h"
#include "game/interaction/ragdoll_manager.h"  // Required for: RagdollManager

namespace {

using eng::Vec3;

bool LoadSchoolAtLessonStart(eng::HeadlessPlatform& platform) {
    eng::Random::InitState(1);
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    std::string error;
    if (!content::LoadGameAssets(content::DefaultAssetDir(), error)) return false;
    content::RegisterLevels();
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE)) return false;
    for (int f = 0; f < 121 * 60; ++f) eng::PlayerLoop::RunFrame(platform);
    return content::CurrentSchoolLevel().crime.bodies != nullptr;
}

void Unload() {
    eng::World::Reset();
    eng::Physics::ResetWorld();
    eng::PlayerLoop::Reset();
}

void BM_SchoolFrameWithBakedBodies(benchmark::State& state) {
    eng::HeadlessPlatform platform;
    if (!LoadSchoolAtLessonStart(platform)) {
        state.SkipWithError("the school did not load");
        return;
    }
    const content::SchoolLevel& level = content::CurrentSchoolLevel();
    game::RagdollManager* bodies = level.crime.bodies;
    const int count = static_cast<int>(state.range(0));
    const int32_t type = level.crowd->GetPool()[level.crowd->rivalId == 1 ? 2 : 1].typeId;
    for (int k = 0; k < count; ++k) {
        const Vec3 at =
            content::SCHOOL_HIDE_ROOM + Vec3(-3.0f + 1.5f * static_cast<float>(k % 5), 0.3f,
                                             -3.0f + 1.6f * static_cast<float>(k / 5));
        bodies->RequestRagdoll(type, at, 37.0f * static_cast<float>(k), nullptr, 0, 0, Vec3(0.0f));
    }
    for (int f = 0; f < 6 * 60; ++f) eng::PlayerLoop::RunFrame(platform);  // settle and bake

    alloc_counter::Start();
    for (auto _ : state) eng::PlayerLoop::RunFrame(platform);
    state.counters["allocations"] = static_cast<double>(alloc_counter::Stop());
    int baked = 0;
    for (int k = 0; k < bodies->listCount(); ++k)
        baked += bodies->listEntry(k).instance->IsBaked() ? 1 : 0;
    state.counters["baked"] = baked;
    state.counters["drawn"] = bodies->bakedDrawCount();
    state.counters["panicking"] = level.crowd->CountSchoolDay().panicking;
    Unload();
}
BENCHMARK(BM_SchoolFrameWithBakedBodies)
    ->Arg(0)
    ->Arg(20)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
