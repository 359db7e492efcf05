// crowd_frame — the crowd's frame with 99 live entities and the player.
//
// BM_CrowdFrame runs whole player-loop frames of a scene that holds only the crowd owner, the
// player on a floor and 99 walking entities that change course every two seconds (so turning
// and the 60° walking rule stay busy). It reports the heap allocations counted over the measured
// frames, which must be 0.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "engine/core/random.h"                          // Required for: Random, State
#include "engine/core/time.h"                            // Required for: Time, State
#include "engine/physics/character_controller.h"         // Required for: CharacterController
#include "engine/physics/collider.h"                     // Required for: BoxCollider
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "engine/scene/player_loop.h"               // Required for: PlayerLoop
#include "engine/scene/scene.h"                     // Required for: AwakeBatch
#include "engine/scene/world.h"                     // Required for: World
#include "game/bridge/telegram_bridge.h"            // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"              // Required for: EntityManager
#include "game/presentation/actor_customization.h"  // Required for: MoveSpeedSource

namespace {

using eng::Vec3;
using game::EntityManager;
using game::EntityState;

struct BenchSpeed : game::MoveSpeedSource {
    float CurrentMoveSpeed() const override { return 5.0f; }
};

// Turns every entity's direction by 90° every two seconds, staggered over the crowd.
class CourseChanger : public eng::Component {
protected:
    void Update() override {
        EntityManager* em = EntityManager::Instance();
        clock_ += eng::Time::DeltaTime();
        const int slot = 1 + static_cast<int>(frame_++ % (game::MAX_ENTITIES - 1));
        game::HotData& h = em->GetPool()[slot];
        if (clock_ > 2.0f) h.moveDirection = Vec3(-h.moveDirection.z, 0, h.moveDirection.x);
        em->GetPool()[0].moveDirection = Vec3(std::sin(clock_), 0, std::cos(clock_));
    }

private:
    float clock_ = 0;
    uint64_t frame_ = 0;
};

std::vector<game::EntityConfigSO> Types() {
    std::vector<game::EntityConfigSO> types(2);
    for (auto& t : types)
        t.stateAnimations = {{EntityState::Idle, 0, 0.5f, 2.0f, ""},
                             {EntityState::Walk, 0.5f, 0.5f, 1.0f, ""}};
    return types;
}

void BuildScene(BenchSpeed* speed) {
    eng::AwakeBatch batch;
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::GameObject* floor = eng::CreateGameObject("Floor");
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<eng::BoxCollider>(Vec3(2000, 1, 2000));
    eng::GameObject* player = eng::CreateGameObject("Player");
    player->transform().SetPosition(Vec3(0, 0.02f, 0));
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    cc->center = Vec3(0, 0.9f, 0);
    auto* em = eng::CreateGameObject("EntityManager")->AddComponent<EntityManager>();
    em->entityConfigs = Types();
    em->_cc = cc;
    em->_pt = &player->transform();
    em->actorCustomization = speed;
    eng::CreateGameObject("Course")->AddComponent<CourseChanger>();
}

void BM_CrowdFrame(benchmark::State& state) {
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform;
    BenchSpeed speed;
    BuildScene(&speed);
    EntityManager* em = EntityManager::Instance();
    for (int i = 1; i < game::MAX_ENTITIES; ++i) {
        em->SpawnEntity(i, 1, 1, Vec3((i % 10) * 3.0f, 0, (i / 10) * 3.0f), EntityState::Walk);
        const float a = static_cast<float>(i) * 0.7f;
        em->GetPool()[i].moveDirection = Vec3(std::sin(a), 0, std::cos(a));
    }
    for (int i = 0; i < 120; ++i) eng::PlayerLoop::RunFrame(platform);  // warm up

    alloc_counter::Start();
    for (auto _ : state) eng::PlayerLoop::RunFrame(platform);
    const uint64_t allocations = alloc_counter::Stop();

    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["live_entities"] = game::MAX_ENTITIES - 1;
    eng::World::Reset();
    eng::Physics::ResetWorld();
    eng::PlayerLoop::Reset();
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
