// chase_arena.h — the crowd benchmarks' scene: the player on a floor, a main camera, the
// crowd owner with two plain entity types, and a component that keeps the whole crowd chasing.
//
//   BenchSpeed        the player's move speed (5 m/s) in place of her appearance.
//   RingPoint(slot)   where an enemy that came too close is put back: a ring of 20 m for the
//                     game's 100 slots, on a disc of the same density for larger pools.
//   KeepChasing       each frame puts enemies within TooClose() of the player back on the ring,
//                     so all keep turning, walking and separating instead of striking.
//   BuildChaseArena   creates the scene and returns its crowd owner (nothing spawned yet).
#pragma once

#include <cmath>
#include <vector>

#include "engine/physics/character_controller.h"    // Required for: CharacterController
#include "engine/physics/collider.h"                // Required for: BoxCollider
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"                     // Required for: AwakeBatch
#include "game/bridge/telegram_bridge.h"            // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"              // Required for: EntityManager
#include "game/presentation/actor_customization.h"  // Required for: MoveSpeedSource

namespace bench {

inline float CrowdScale() {
    return std::sqrt(static_cast<float>(game::MAX_ENTITIES) / 100.0f);
}
inline float RingRadius() {
    return 20.0f * CrowdScale();
}
inline float TooClose() {
    return 6.0f * CrowdScale();
}

struct BenchSpeed : game::MoveSpeedSource {
    float CurrentMoveSpeed() const override { return 5.0f; }
};

inline eng::Vec3 RingPoint(int slot) {
    const float a = static_cast<float>(slot) * 2.39996f;  // the golden angle spreads them
    return eng::Vec3(RingRadius() * std::sin(a), 0, RingRadius() * std::cos(a));
}

class KeepChasing : public eng::Component {
protected:
    void Update() override {
        game::EntityManager* em = game::EntityManager::Instance();
        const eng::Vec3 player = em->GetPool()[0].position;
        const float tooCloseSq = TooClose() * TooClose();
        for (int i = 1; i < game::MAX_ENTITIES; ++i) {
            game::HotData& h = em->GetPool()[i];
            const eng::Vec3 d = h.position - player;
            if (d.x * d.x + d.z * d.z < tooCloseSq) h.position = player + RingPoint(i);
        }
    }
};

inline std::vector<game::EntityConfigSO> ChaseTypes() {
    using game::EntityState;
    std::vector<game::EntityConfigSO> types(2);
    for (auto& t : types)
        t.stateAnimations = {{EntityState::Idle, 0, 0.5f, 2.0f, ""},
                             {EntityState::Walk, 0.5f, 0.5f, 1.0f, ""},
                             {EntityState::Death, 1.0f, 0.5f, 1.5f, ""},
                             {EntityState::Attack, 1.5f, 0.5f, 0.8f, ""}};
    return types;
}

inline game::EntityManager* BuildChaseArena(BenchSpeed* speed) {
    eng::AwakeBatch batch;
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::GameObject* cam = eng::CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition(eng::Vec3(0, 14, -24));
    eng::GameObject* floor = eng::CreateGameObject("Floor");
    floor->transform().SetPosition(eng::Vec3(0, -0.5f, 0));
    floor->AddComponent<eng::BoxCollider>(eng::Vec3(4000, 1, 4000));
    eng::GameObject* player = eng::CreateGameObject("Player");
    player->transform().SetPosition(eng::Vec3(0, 0.02f, 0));
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    cc->center = eng::Vec3(0, 0.9f, 0);
    auto* em = eng::CreateGameObject("EntityManager")->AddComponent<game::EntityManager>();
    em->entityConfigs = ChaseTypes();
    em->_cc = cc;
    em->_pt = &player->transform();
    em->actorCustomization = speed;
    eng::CreateGameObject("KeepChasing")->AddComponent<KeepChasing>();
    return em;
}

}  // namespace bench
