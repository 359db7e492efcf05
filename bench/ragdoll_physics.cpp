// ragdoll_physics — what bodies cost in the physics step and in a frame.
//
// BM_DragAndSettle: the player walks a circle dragging one body while two more tumble (each is
// kicked again every 1.5 s so it never comes to rest); µs per 1/60 s frame of a small scene
// with a floor, the crowd owner and the ragdoll manager, and the heap allocations over the
// measured frames. BM_BakedBodies/N: the same scene with 30 crowd entities (the arena's tick
// walks them at the player) and N bodies lying baked; compare /0 and /20 for the cost of baked
// bodies (one recorded draw each, nothing in the physics step). Headless: no GL backend runs, so
// the figures are the game's side of the frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "alloc_counter.h"
#include "content/characters/character_looks.h"  // Required for: StudentLook
#include "content/characters/clip_library.h"     // Required for: FindClip
#include "content/characters/humanoid.h"
#include "content/characters/ragdoll_template.h"         // Required for: RagdollTemplateOf
#include "engine/core/random.h"                          // Required for: Random, State
#include "engine/physics/character_controller.h"         // Required for: CharacterController
#include "engine/physics/collider.h"                     // Required for: BoxCollider
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/physics/rigidbody.h"                    // Required for: Rigidbody
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "engine/scene/player_loop.h"               // Required for: PlayerLoop
#include "engine/scene/scene.h"                     // Required for: Scene, AwakeBatch
#include "engine/scene/world.h"                     // Required for: World
#include "game/bridge/telegram_bridge.h"            // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"              // Required for: EntityManager
#include "game/interaction/ragdoll_instance.h"      // Required for: RagdollInstance
#include "game/interaction/ragdoll_manager.h"       // Required for: RagdollManager
#include "game/player/ik.h"                         // Required for: IK
#include "game/presentation/actor_customization.h"  // Required for: MoveSpeedSource

namespace {

using eng::Vec3;
using game::EntityManager;
using game::EntityState;

constexpr uint8_t STUDENT = 1;

std::vector<game::EntityConfigSO> Types() {
    std::vector<game::EntityConfigSO> types(2);
    for (auto& t : types)
        t.stateAnimations = {{EntityState::Idle, 0, 0.5f, 2.0f, "enemy_idle"},
                             {EntityState::Walk, 0.5f, 0.5f, 1.0f, "enemy_walk"}};
    return types;
}

struct BenchSpeed : game::MoveSpeedSource {
    float CurrentMoveSpeed() const override { return 3.0f; }
};

struct Scene {
    EntityManager* em = nullptr;
    game::RagdollManager* bodies = nullptr;
    game::IK* hand = nullptr;
    eng::GameObject* player = nullptr;
};

Scene Build(int pooled) {
    Scene s;
    eng::AwakeBatch batch;
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::GameObject* floor = eng::CreateGameObject("Floor");
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<eng::BoxCollider>(Vec3(200, 1, 200));
    s.em = eng::CreateGameObject("EntityManager")->AddComponent<EntityManager>();
    s.em->entityConfigs = Types();
    s.bodies = eng::CreateGameObject("Ragdolls")->AddComponent<game::RagdollManager>();
    s.bodies->configs.push_back(
        {STUDENT, content::RagdollTemplateOf(content::StudentLook()), pooled});
    s.bodies->findClip = content::FindClip;
    eng::GameObject* cam = eng::CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(Vec3(0, 14, -24));
    s.player = eng::CreateGameObject("Player");
    auto* cc = s.player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    cc->center = Vec3(0, 0.9f, 0);
    static BenchSpeed speed;
    s.em->_cc = cc;
    s.em->_pt = &s.player->transform();
    s.em->actorCustomization = &speed;
    s.hand = s.player->AddComponent<game::IK>();
    eng::GameObject* grip = eng::CreateGameObject("Grip", &s.player->transform());
    grip->transform().SetLocalPosition(Vec3(0, 0.6f, 0.8f));
    s.hand->heldTransform = &grip->transform();
    return s;
}

void Kill(Scene& s, int slot, Vec3 at) {
    s.em->SpawnEntity(slot, STUDENT, 1, at, EntityState::Walk);
    s.em->KillEntity(slot, Vec3(0, 1, 3));
}

void TearDownScene() {
    eng::World::Reset();
    eng::Physics::ResetWorld();
    eng::PlayerLoop::Reset();
}

Vec3 Circle(int frame) {
    const float a = static_cast<float>(frame) * 0.01f;
    return Vec3(6 * std::sin(a), 0, 6 * std::cos(a));
}

void BM_DragAndSettle(benchmark::State& state) {
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform(1080, 1920, 1.0f / 60);
    Scene s = Build(3);
    s.player->transform().SetPosition(Circle(0));
    Kill(s, 2, Circle(0) + Vec3(0, 0, 1));
    Kill(s, 3, Vec3(-3, 0, 0));
    Kill(s, 4, Vec3(3, 0, 0));
    game::RagdollInstance* settling[2] = {s.bodies->listEntry(1).instance,
                                          s.bodies->listEntry(2).instance};
    for (game::RagdollInstance* r : settling) r->isHeld = true;  // their rest checks end
    s.hand->OnDragToggle();
    int frame = 0;
    auto step = [&] {
        s.player->transform().SetPosition(Circle(frame));
        if (frame % 90 == 0)
            for (game::RagdollInstance* r : settling)
                for (eng::Rigidbody* rb : r->bodies()) rb->SetVelocity(Vec3(0, 3, 1));
        eng::PlayerLoop::RunFrame(platform);
        ++frame;
    };
    for (int i = 0; i < 240; ++i) step();  // warm up: contacts made, pools grown

    alloc_counter::Start();
    for (auto _ : state) step();
    const uint64_t allocations = alloc_counter::Stop();
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["dragging"] = s.hand->grabbedBody ? 1 : 0;
    state.counters["baked"] = settling[0]->IsBaked() + settling[1]->IsBaked();
    TearDownScene();
}
BENCHMARK(BM_DragAndSettle)->Unit(benchmark::kMicrosecond);

void BM_BakedBodies(benchmark::State& state) {
    eng::Random::InitState(2);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform(1080, 1920, 1.0f / 60);
    const int baked = static_cast<int>(state.range(0));
    Scene s = Build(baked);
    for (int k = 0; k < baked; ++k) Kill(s, 50 + k, Vec3(2.0f * (k % 5), 0, 2.0f * (k / 5) + 10));
    for (int i = 0; i < 6 * 60; ++i) eng::PlayerLoop::RunFrame(platform);  // they settle, bake
    for (int i = 2; i < 32; ++i)
        s.em->SpawnEntity(i, STUDENT, 1, Vec3(-20 + i, 0, -15), EntityState::Walk);
    for (int i = 0; i < 60; ++i) eng::PlayerLoop::RunFrame(platform);

    alloc_counter::Start();
    for (auto _ : state) eng::PlayerLoop::RunFrame(platform);
    const uint64_t allocations = alloc_counter::Stop();
    int bakedNow = 0;
    for (int k = 0; k < s.bodies->listCount(); ++k)
        bakedNow += s.bodies->listEntry(k).instance->IsBaked() ? 1 : 0;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["baked"] = bakedNow;
    TearDownScene();
}
BENCHMARK(BM_BakedBodies)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
