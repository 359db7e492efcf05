#include "content/levels/forge_demo_level.h"

#include "content/characters/fixed_move_speed.h"  // Required for: FixedMoveSpeed
#include "content/game_assets.h"                  // Required for: Assets
#include "content/levels/level_geometry.h"        // Required for: MainCamera
#include "engine/animation/animator.h"            // Required for: Animator
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"              // Required for: BoxCollider
#include "engine/scene/game_object.h"             // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"                   // Required for: SceneManager
#include "game/bridge/telegram_bridge.h"          // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"            // Required for: EntityManager
#include "game/hud/time_manager.h"                // Required for: TimeManager

namespace content {

namespace {

EquipmentHud g_hud;

void BuildForgeDemo() {
    g_hud = EquipmentHud{};
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::CreateGameObject("TimeManager")->AddComponent<game::TimeManager>();
    // The crowd owner measures its levels of detail from the main camera; the demo draws
    // nothing, but a level without one is reported as broken.
    MainCamera(eng::Vec3(0, 3, -6), eng::Vec3(0, 1, 0));
    // The player stands on a floor: the crowd owner moves it and holds its base record.
    eng::GameObject* floor = eng::CreateGameObject("Floor");
    floor->transform().SetPosition(eng::Vec3(0, -0.5f, 0));
    floor->AddComponent<eng::BoxCollider>(eng::Vec3(10, 1, 10));
    eng::GameObject* player = eng::CreateGameObject("Player");
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    cc->center = eng::Vec3(0, 0.9f, 0);
    auto* em = eng::CreateGameObject("EntityManager")->AddComponent<game::EntityManager>();
    em->entityConfigs = Assets().entityTypes;
    em->_cc = cc;
    em->_pt = &player->transform();
    em->_animator = player->AddComponent<eng::Animator>();
    em->actorCustomization = player->AddComponent<FixedMoveSpeed>();

    eng::GameObject* canvas = eng::CreateGameObject("HUD");
    g_hud = BuildEquipmentHud(&canvas->transform());
}

}  // namespace

void RegisterForgeDemoLevel() {
    eng::SceneManager::Register(FORGE_DEMO_SCENE, BuildForgeDemo);
}

const EquipmentHud& CurrentForgeDemoHud() {
    return g_hud;
}

}  // namespace content
