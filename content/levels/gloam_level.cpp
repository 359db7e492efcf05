#include "content/levels/gloam_level.h"

#include "content/audio/sound_library.h"
#include "content/characters/fixed_move_speed.h"
#include "content/characters/player_character.h"
#include "content/game_assets.h"
#include "content/levels/level_geometry.h"
#include "content/placeholder_art.h"
#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"
#include "game/arena/tutorial_quests.h"
#include "game/bridge/telegram_bridge.h"
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/game_layers.h"
#include "game/hud/damage_numbers_manager.h"
#include "game/hud/time_manager.h"
#include "game/player/camera_controller.h"
#include "game/player/input_manager.h"
#include "game/player/player_view.h"
#include "game/presentation/environment_manager.h"

namespace content {

using eng::Vec3;

namespace {

ArenaHud g_hud;

constexpr Vec3 PLAYER_START{-19.6f, 0.05f, -40.0f};

// The arena: floor, walls on "Wall", rocks and pillars on "Enviroment". The gates at x = -34.78
// and -3.28 lie inside the west and east walls.
void BuildArena(const game::GameLayers& layers) {
    SolidBox("Floor", Vec3(-19, -0.5f, -48), Vec3(60, 1, 50), 0, &FloorMaterial());
    const float h = 4.0f;
    SolidBox("Wall North", Vec3(-19, h / 2, -27.5f), Vec3(42, h, 1), layers.wall, &WallMaterial());
    SolidBox("Wall South", Vec3(-19, h / 2, -68.5f), Vec3(42, h, 1), layers.wall, &WallMaterial());
    SolidBox("Wall West", Vec3(-38.5f, h / 2, -48), Vec3(1, h, 42), layers.wall, &WallMaterial());
    SolidBox("Wall East", Vec3(0.5f, h / 2, -48), Vec3(1, h, 42), layers.wall, &WallMaterial());
    SolidBox("Pillar", Vec3(-27, 1.5f, -38), Vec3(1.5f, 3, 1.5f), layers.enviroment,
             &RockMaterial());
    SolidBox("Pillar", Vec3(-11, 1.5f, -38), Vec3(1.5f, 3, 1.5f), layers.enviroment,
             &RockMaterial());
    SolidBox("Rock", Vec3(-26, 0.6f, -60), Vec3(3, 1.2f, 2), layers.enviroment, &RockMaterial());
    SolidBox("Rock", Vec3(-9, 0.6f, -58), Vec3(2.5f, 1.2f, 2.5f), layers.enviroment,
             &RockMaterial());
}

eng::GameObject* BuildBossBody() {
    eng::GameObject* boss = eng::CreateGameObject("Boss");
    boss->transform().SetPosition(game::ArenaManager::BOSS_SPAWN);
    boss->AddComponent<eng::Animator>();
    VisibleBox("BossBody", &boss->transform(), Vec3(0, 1.5f, 0), Vec3(1.6f, 3.0f, 1.2f),
               &BossMaterial());
    boss->SetActive(false);  // shown while slot 1 holds the dummy or a boss
    return boss;
}

game::CameraController* BuildCamera(const game::GameLayers& layers) {
    eng::Camera* cam = MainCamera(PLAYER_START + Vec3(0, 1.4f, -3.5f), PLAYER_START);
    auto* follow = cam->gameObject()->AddComponent<game::CameraController>();
    follow->collisionMask =
        eng::Layers::MaskOf(layers.wall) | eng::Layers::MaskOf(layers.enviroment);
    return follow;
}

void BuildGloam() {
    g_hud = ArenaHud{};
    const game::GameLayers& layers = game::DefineGameLayers();
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::CreateGameObject("TimeManager")->AddComponent<game::TimeManager>();
    BuildSoundManager();
    BuildArena(layers);

    eng::GameObject* player = BuildPlayerCharacter(PLAYER_START, layers.player);
    auto* view = player->GetComponent<game::PlayerView>();
    game::CameraController* follow = BuildCamera(layers);
    // The look of the level, before the arena asks for its first mood.
    auto* env = eng::CreateGameObject("Environment")->AddComponent<game::EnvironmentManager>();
    env->npcMaterials = {&CrowdMaterial()};

    auto* numbers =
        eng::CreateGameObject("DamageNumbers")->AddComponent<game::DamageNumbersManager>();
    numbers->quadMesh = &QuadMesh();
    numbers->damageMat = &DamageNumbersMaterial();

    auto* crowd = eng::CreateGameObject("EntityManager")->AddComponent<game::EntityManager>();
    crowd->entityConfigs = Assets().entityTypes;
    WireCrowdArt(*crowd);
    crowd->_cc = player->GetComponent<eng::CharacterController>();
    crowd->_pt = &player->transform();
    crowd->_animator = player->GetComponent<eng::Animator>();
    crowd->actorCustomization = player->GetComponent<FixedMoveSpeed>();
    crowd->DamageNumbersManager = numbers;
    follow->manager = crowd;

    g_hud = BuildArenaHud({view, &follow->transform()});
    g_hud.crowd = crowd;

    auto* input = eng::CreateGameObject("Input")->AddComponent<game::InputManager>();
    input->playerAnimator = player->GetComponent<eng::Animator>();
    input->_joystick = g_hud.joystick;

    auto* ability = eng::CreateGameObject("Ability")->AddComponent<game::AbilityManager>();
    ability->entityManager = crowd;
    ability->expBarFill = g_hud.expBar;
    g_hud.ability = ability;

    eng::GameObject* boss = BuildBossBody();
    auto* arena = eng::CreateGameObject("Arena")->AddComponent<game::ArenaManager>();
    arena->timerText = g_hud.timerText;
    arena->tutorialQuests = g_hud.tutorial;
    arena->boss1 = boss;
    arena->boss1_animator = boss->GetComponent<eng::Animator>();
    g_hud.arena = arena;
}

}  // namespace

void RegisterGloamLevel() {
    eng::SceneManager::Register(GLOAM_SCENE, BuildGloam);
}

const ArenaHud& CurrentArenaHud() {
    return g_hud;
}

}  // namespace content
