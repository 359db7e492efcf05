// crowd_scale — the arena's decision-tick frame with the pools filled: 100, 1,000 or 10,000.
//
// Built once against the game's own pools (MAX_ENTITIES 100) and once each against the crowd
// code built with pools of 1,000 and 10,000 slots. BM_DecisionTickFrameAtScale runs player-loop
// frames of 0.105 s, so that every frame runs exactly one decision tick, with the player on a
// floor, a main camera and every other slot an enemy chasing the player. The crowd starts on a
// disc whose area grows with the pool, and any enemy that comes within the inner radius is put
// back on the rim, so the density the separation pass sees stays that of the arena's 100 at
// every size and the frame should grow in step with the pool. BM_DecisionTickAtScale times the
// decision tick alone in the same crowd (one tick per iteration, a frame of 1/60 s between two
// ticks keeps the crowd moving, untimed). Both report the heap allocations counted over the
// measured part, which must be 0.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "chase_arena.h"         // Required for: BenchSpeed, RingPoint, BuildChaseArena
#include "engine/core/random.h"  // Required for: Random, State
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/game_object.h"
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop
#include "engine/scene/scene.h"
#include "engine/scene/world.h"  // Required for: World
#include "game/bridge/telegram_bridge.h"
#include "game/crowd/entity_manager.h"  // Required for: EntityManager

namespace game {
// The tick is private to the crowd owner; the benchmark calls it as the tests do.
class EntityManagerTestAccess {
public:
    static void DecisionTick(EntityManager& em) { em.DecisionTick(); }
};
}  // namespace game

namespace {

using eng::Vec3;
using game::EntityManager;
using game::EntityState;

using bench::BenchSpeed;
using bench::RingPoint;

// The crowd spawned on the disc and chasing, after 60 warm-up frames.
EntityManager* StartChase(BenchSpeed* speed, eng::HeadlessPlatform& platform) {
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    bench::BuildChaseArena(speed);
    EntityManager* em = EntityManager::Instance();
    const float last = static_cast<float>(game::MAX_ENTITIES - 1);
    for (int i = 1; i < game::MAX_ENTITIES; ++i)
        em->SpawnEntity(i, 1, 1, RingPoint(i) * (0.6f + 0.4f * static_cast<float>(i) / last),
                        EntityState::Idle);
    for (int i = 0; i < 60; ++i) eng::PlayerLoop::RunFrame(platform);  // warm up
    return em;
}

int Chasing(EntityManager* em) {
    int chasing = 0;
    for (int i = 1; i < game::MAX_ENTITIES; ++i)
        chasing += em->GetPool()[i].state == EntityState::Walk ? 1 : 0;
    return chasing;
}

void EndChase() {
    eng::World::Reset();
    eng::Physics::ResetWorld();
    eng::PlayerLoop::Reset();
}

void BM_DecisionTickFrameAtScale(benchmark::State& state) {
    // A little longer than the tick interval, so that rounding of the clocks never skips one.
    eng::HeadlessPlatform platform(1080, 1920, game::COLD_TICK_RATE * 1.05f);
    BenchSpeed speed;
    EntityManager* em = StartChase(&speed, platform);
    const int chasing = Chasing(em);

    const uint64_t ticksBefore = em->decisionTickCount();
    alloc_counter::Start();
    for (auto _ : state) eng::PlayerLoop::RunFrame(platform);
    const uint64_t allocations = alloc_counter::Stop();

    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["entities"] = game::MAX_ENTITIES;
    state.counters["chasing"] = chasing;
    state.counters["ticks_per_frame"] = static_cast<double>(em->decisionTickCount() - ticksBefore) /
                                        static_cast<double>(state.iterations());
    EndChase();
}
BENCHMARK(BM_DecisionTickFrameAtScale)->Unit(benchmark::kMicrosecond);

void BM_DecisionTickAtScale(benchmark::State& state) {
    eng::HeadlessPlatform platform(1080, 1920, 1.0f / 60.0f);
    BenchSpeed speed;
    EntityManager* em = StartChase(&speed, platform);
    const int chasing = Chasing(em);

    alloc_counter::Start();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game::EntityManagerTestAccess::DecisionTick(*em);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        eng::PlayerLoop::RunFrame(platform);
    }
    const uint64_t allocations = alloc_counter::Stop();

    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["entities"] = game::MAX_ENTITIES;
    state.counters["chasing"] = chasing;
    EndChase();
}
BENCHMARK(BM_DecisionTickAtScale)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
