// crowd_combat — the arena's decision tick and the sword strike.
//
// BM_DecisionTickFrame runs player-loop frames of 0.105 s, so that every frame runs exactly one
// decision tick, in a scene with the crowd owner, the player on a floor, a main camera and 99
// enemies chasing the player. Any enemy that comes within 6 m is put back on a ring 20 m out,
// so all 99 keep chasing (turning, walking, separating) rather than bunching up and striking.
// BM_ApplyDamageInArea strikes seven enemies in the cone in front of the player (three more
// stand behind) with a forge and the damage numbers wired in; their health is restored after
// each strike so that none dies. Both report the heap allocations counted over the measured
// part, which must be 0.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "chase_arena.h"         // Required for: BenchSpeed, RingPoint, ChaseTypes
#include "engine/core/random.h"  // Required for: Random, State
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/game_object.h"                    // Required for: CreateGameObject
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: AwakeBatch
#include "engine/scene/world.h"                          // Required for: World
#include "game/bridge/telegram_bridge.h"                 // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"                   // Required for: EntityManager
#include "game/equipment/anvil_manager.h"                // Required for: AnvilManager
#include "game/equipment/equipment_item.h"    // Required for: ItemDefinitionSO, EquipmentItem
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager
#include "game/hud/ui_slot_view.h"            // Required for: UISlotView

namespace {

using eng::Vec3;
using game::EntityManager;
using game::EntityState;

using bench::BenchSpeed;
using bench::BuildChaseArena;
using bench::RingPoint;

void TearDownScene() {
    eng::World::Reset();
    eng::Physics::ResetWorld();
    eng::PlayerLoop::Reset();
}

void BM_DecisionTickFrame(benchmark::State& state) {
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    // A little longer than the tick interval, so that rounding of the clocks never skips one.
    eng::HeadlessPlatform platform(1080, 1920, game::COLD_TICK_RATE * 1.05f);
    BenchSpeed speed;
    BuildChaseArena(&speed);
    EntityManager* em = EntityManager::Instance();
    for (int i = 1; i < game::MAX_ENTITIES; ++i)
        em->SpawnEntity(i, 1, 1, RingPoint(i) * (0.6f + 0.004f * static_cast<float>(i)),
                        EntityState::Idle);
    for (int i = 0; i < 60; ++i) eng::PlayerLoop::RunFrame(platform);  // warm up

    int chasing = 0;
    for (int i = 1; i < game::MAX_ENTITIES; ++i)
        chasing += em->GetPool()[i].state == EntityState::Walk ? 1 : 0;

    const uint64_t ticksBefore = em->decisionTickCount();
    alloc_counter::Start();
    for (auto _ : state) eng::PlayerLoop::RunFrame(platform);
    const uint64_t allocations = alloc_counter::Stop();

    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["ticks_per_frame"] = static_cast<double>(em->decisionTickCount() - ticksBefore) /
                                        static_cast<double>(state.iterations());
    state.counters["chasing"] = chasing;
    TearDownScene();
}
BENCHMARK(BM_DecisionTickFrame)->Unit(benchmark::kMicrosecond);

void BM_ApplyDamageInArea(benchmark::State& state) {
    eng::Random::InitState(2);
    static const game::ItemDefinitionSO sword{"bench_sword", "Sword", game::EquipSlotType::Weapon,
                                              nullptr};
    EntityManager* em = nullptr;
    game::DamageNumbersManager* numbers = nullptr;
    {
        eng::AwakeBatch batch;
        eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
        auto* forge = eng::CreateGameObject("Forge")->AddComponent<game::AnvilManager>();
        auto* slot = eng::CreateGameObject("WeaponSlot")->AddComponent<game::UISlotView>();
        forge->slots.push_back(slot);
        auto item = std::make_shared<game::EquipmentItem>();
        item->definition = &sword;
        item->mainAttack = 40;
        item->affixes = {{game::StatType::CritChance, 20, true},
                         {game::StatType::ArmorPenetration, 30, true},
                         {game::StatType::Lifesteal, 5, true}};
        slot->SetItem(item);
        forge->RecalculateTotalStats();
        numbers =
            eng::CreateGameObject("DamageNumbers")->AddComponent<game::DamageNumbersManager>();
        em = eng::CreateGameObject("EntityManager")->AddComponent<EntityManager>();
        em->entityConfigs = bench::ChaseTypes();
    }
    em->DamageNumbersManager = numbers;
    em->GetPool()[0].rotY = 0;  // facing +z
    const int first = 2, inCone = 7, behind = 3;
    for (int k = 0; k < inCone + behind; ++k) {
        const float x = 0.25f * static_cast<float>(k % inCone - 3);
        const Vec3 at = k < inCone ? Vec3(x, 0, 1.5f) : Vec3(x, 0, -1.5f);
        em->SpawnEntity(first + k, 1, 5, at, EntityState::Walk);
        game::EntityData& d = em->GetDataPool()[first + k];
        d.health = d.healthMax = 1e6f;  // no strike kills
    }

    int64_t hits = 0;
    alloc_counter::Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(em->ApplyDamageInArea(Vec3(0.0f), 2.5f));
        for (int i = first; i < first + inCone; ++i) {
            game::EntityData& d = em->GetDataPool()[i];
            hits += d.health < d.healthMax ? 1 : 0;
            d.health = d.healthMax;  // nobody dies: every strike takes the same path
        }
    }
    const uint64_t allocations = alloc_counter::Stop();

    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["hits_per_strike"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
    TearDownScene();
}
BENCHMARK(BM_ApplyDamageInArea)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
