#include "content/levels/gloam_level.h"

#include "content/audio/sound_library.h"          // Required for: SoundScene, BuildSoundManager
#include "content/characters/boss_body.h"         // Required for: BuildBossCharacter
#include "content/characters/fixed_move_speed.h"  // Required for: FixedMoveSpeed
#include "content/characters/player_character.h"  // Required for: BuildPlayerCharacter
#include "content/game_assets.h"                  // Required for: Assets
#include "content/levels/gloam_props.h"           // Required for: BuildGloamArena
#include "content/levels/level_geometry.h"        // Required for: MainCamera
#include "content/placeholder_art.h"              // Required for: QuadMesh, DamageNumbersMaterial
#include "engine/animation/animator.h"            // Required for: Animator
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"
#include "engine/render/camera.h"        // Required for: Camera
#include "engine/scene/game_object.h"    // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"          // Required for: SceneManager
#include "engine/ui/font_atlas.h"        // Required for: FontAtlas
#include "game/arena/ability_manager.h"  // Required for: AbilityManager
#include "game/arena/arena_manager.h"    // Required for: ArenaManager
#include "game/arena/arena_run.h"        // Required for: ArenaRun
#include "game/arena/tutorial_quests.h"
#include "game/bridge/telegram_bridge.h"  // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"    // Required for: EntityManager
#include "game/equipment/anvil_manager.h"
#include "game/game_layers.h"                       // Required for: GameLayers, DefineGameLayers
#include "game/hud/damage_numbers_manager.h"        // Required for: DamageNumbersManager
#include "game/hud/time_manager.h"                  // Required for: TimeManager
#include "game/player/camera_controller.h"          // Required for: CameraController
#include "game/player/input_manager.h"              // Required for: InputManager
#include "game/player/player_view.h"                // Required for: PlayerView
#include "game/presentation/environment_manager.h"  // Required for: EnvironmentManager

namespace content {

using eng::Vec3;

namespace {

ArenaHud g_hud;

constexpr Vec3 PLAYER_START{-19.6f, 0.05f, -40.0f};

// The arena: floor, walls on "Wall", the gates at x = -34.78 and -3.28 in front of the west
// and east walls, the boss's dais, pillars, rocks and braziers on "Enviroment".
void BuildArena(const game::GameLayers& layers) {
    BuildGloamArena(layers, game::ArenaManager::BOSS_SPAWN);
}

// The training dummy's and the bosses' body: it mirrors slot 1 (hidden until it is spawned).
eng::GameObject* BuildBossBody() {
    return BuildBossCharacter(game::ArenaManager::BOSS_SPAWN);
}

game::CameraController* BuildCamera(const game::GameLayers& layers) {
    eng::Camera* cam = MainCamera(PLAYER_START + Vec3(0, 1.4f, -3.5f), PLAYER_START);
    auto* follow = cam->gameObject()->AddComponent<game::CameraController>();
    // The floor too: a camera turned to look up would otherwise sink under it.
    follow->collisionMask = eng::Layers::MaskOf(layers.wall) |
                            eng::Layers::MaskOf(layers.enviroment) |
                            eng::Layers::MaskOf(eng::Layers::NameToLayer("Default"));
    return follow;
}

void BuildGloam() {
    g_hud = ArenaHud{};
    // The HUD's font first: its files are read and packed while little else is on the heap.
    eng::FontAtlas::EnsureBuilt();
    const game::GameLayers& layers = game::DefineGameLayers();
    eng::CreateGameObject("TelegramBridge")->AddComponent<game::TelegramBridge>();
    eng::CreateGameObject("TimeManager")->AddComponent<game::TimeManager>();
    BuildSoundManager(SoundScene::Arena);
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

    // Last: it starts after the rest of the level, so a stored run goes over the fresh one.
    auto* run = eng::CreateGameObject("ArenaRun")->AddComponent<game::ArenaRun>();
    run->arena = arena;
    run->ability = ability;
    run->forge = g_hud.equipment.forge;
    run->tutorial = g_hud.tutorial;
    run->crowd = crowd;
    run->deathOverlay = g_hud.deathOverlay;
    g_hud.run = run;
}

}  // namespace

void RegisterGloamLevel() {
    eng::SceneManager::Register(GLOAM_SCENE, BuildGloam);
}

const ArenaHud& CurrentArenaHud() {
    return g_hud;
}

}  // namespace content
