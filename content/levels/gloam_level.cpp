#include "content/levels/gloam_level.h"

#include <functional>

#include "content/audio/sound_library.h"
#include "content/characters/boss_body.h"
#include "content/characters/fixed_move_speed.h"
#include "content/characters/player_character.h"
#include "content/game_assets.h"
#include "content/hud/arena_hud_layout.h"
#include "content/levels/gloam_props.h"
#include "content/levels/level_geometry.h"
#include "content/placeholder_art.h"
#include "engine/animation/animator.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/widgets.h"
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"
#include "game/arena/tutorial_quests.h"
#include "game/bridge/telegram_bridge.h"
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/game_layers.h"
#include "game/hud/damage_numbers_manager.h"
#include "game/hud/settings_menu_controller.h"
#include "game/hud/time_manager.h"
#include "game/localization/localized_text.h"
#include "game/player/camera_controller.h"
#include "game/player/dynamic_joystick.h"
#include "game/player/input_manager.h"
#include "game/player/interaction_button_manager.h"
#include "game/player/player_view.h"
#include "game/presentation/environment_manager.h"
#include "game/presentation/fps_counter.h"

namespace content {

using eng::Vec3;

namespace {

ArenaHud g_hud;

constexpr Vec3 PLAYER_START{-19.6f, 0.05f, -40.0f};

template <typename T>
T* Widget(const char* name, eng::Transform* parent) {
    return eng::CreateGameObject(name, parent)->AddComponent<T>();
}

eng::GameObject* ButtonObject(const char* name, eng::Transform* parent, std::function<void()> fn) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->AddComponent<eng::Image>();
    o->AddComponent<eng::Button>()->AddListener(std::move(fn));
    return o;
}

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
    follow->collisionMask =
        eng::Layers::MaskOf(layers.wall) | eng::Layers::MaskOf(layers.enviroment);
    return follow;
}

void BuildActionButtons(eng::Transform* canvas) {
    auto* buttons = eng::CreateGameObject("ActionButtons", canvas)
                        ->AddComponent<game::InteractionButtonManager>();
    g_hud.kickButton = ButtonObject("KickButton", canvas, [buttons] { buttons->OnKickPressed(); });
    g_hud.interactionButton =
        ButtonObject("AttackButton", canvas, [buttons] { buttons->OnInteractionButtonPressed(); });
    g_hud.heavyPunchButton =
        ButtonObject("HeavyPunchButton", canvas, [buttons] { buttons->OnHeavyPunchPressed(); });
    g_hud.autoHuntButton =
        ButtonObject("AutoHuntButton", canvas, [buttons] { buttons->OnAutoHuntPressed(); });
    buttons->buttonText = Widget<eng::Text>("Label", &g_hud.interactionButton->transform());
    buttons->autohuntImage = g_hud.autoHuntButton->GetComponent<eng::Image>();
    buttons->autohuntImageOn = &AutoHuntOnSprite();
    buttons->autohuntImageOff = &AutoHuntOffSprite();
    g_hud.autoHuntImage = buttons->autohuntImage;
    // The forge button of the equipment HUD goes through the same manager, as the scene wires it.
    g_hud.equipment.forgeButton->GetComponent<eng::Button>()->RemoveAllListeners();
    g_hud.equipment.forgeButton->GetComponent<eng::Button>()->AddListener(
        [buttons] { buttons->OnAnvilPressed(); });
}

void BuildSettingsMenu(eng::Transform* canvas) {
    auto* menu =
        eng::CreateGameObject("Settings", canvas)->AddComponent<game::SettingsMenuController>();
    g_hud.pauseButton = ButtonObject("PauseButton", canvas, [menu] { menu->OnPauseClick(); });
    g_hud.speedButton = ButtonObject("SpeedButton", canvas, [menu] { menu->OnSpeedClick(); });
    menu->pauseButtonImage = g_hud.pauseButton->GetComponent<eng::Image>();
    menu->speedIcon = g_hud.speedButton->GetComponent<eng::Image>();
    eng::GameObject* panel = eng::CreateGameObject("MenuPanel", canvas);
    menu->menuPanel = panel;
    g_hud.menuPanel = panel;
    eng::Transform* p = &panel->transform();
    auto option = [&](const char* name, eng::Text*& text, std::function<void()> fn) {
        text = Widget<eng::Text>("Label", &ButtonObject(name, p, std::move(fn))->transform());
    };
    option("FogButton", menu->fogButtonText, [menu] { menu->OnFogToggleClick(); });
    option("MuteButton", menu->muteButtonText, [menu] { menu->OnMuteClick(); });
    option("MsaaButton", menu->msaaButtonText, [menu] { menu->OnMSAAToggleClick(); });
    option("LqButton", menu->lqButtonText, [menu] { menu->OnLQToggleClick(); });
    option("DebugButton", menu->debugButtonText, [menu] { menu->OnDebugToggleClick(); });
    option("LanguageButton", menu->langButtonText, [menu] { menu->OnLanguageToggleClick(); });
    eng::GameObject* resume =
        ButtonObject("ContinueButton", p, [menu] { menu->OnContinueClick(); });
    eng::GameObject* resumeLabel = eng::CreateGameObject("Label", &resume->transform());
    resumeLabel->AddComponent<eng::Text>();
    resumeLabel->AddComponent<game::LocalizedText>("continue");
    eng::GameObject* debug = eng::CreateGameObject("DebugPanel", canvas);
    eng::GameObject* fps = eng::CreateGameObject("FPS", &debug->transform());
    fps->AddComponent<game::FPSCounter>()->text = fps->AddComponent<eng::Text>();
    debug->SetActive(false);
    menu->debugPanel = debug;
}

game::TutorialQuests* BuildTutorial(eng::Transform* canvas) {
    eng::GameObject* panel = eng::CreateGameObject("QuestPanel", canvas);
    auto* quests = eng::CreateGameObject("Tutorial")->AddComponent<game::TutorialQuests>();
    quests->questPanel = panel;
    quests->questTitleText = Widget<eng::Text>("QuestTitle", &panel->transform());
    quests->questProgressText = Widget<eng::Text>("QuestProgress", &panel->transform());
    g_hud.questTitle = quests->questTitleText;
    g_hud.questProgress = quests->questProgressText;
    return quests;
}

game::DynamicJoystick* BuildJoystick(eng::Transform* canvas, eng::Transform* camera) {
    eng::GameObject* base = eng::CreateGameObject("JoystickBase", canvas);
    base->AddComponent<eng::Image>();
    eng::GameObject* knob = eng::CreateGameObject("JoystickKnob", &base->transform());
    knob->AddComponent<eng::Image>();
    auto* stick = eng::CreateGameObject("Joystick", canvas)->AddComponent<game::DynamicJoystick>();
    stick->background = base;
    stick->stick = &knob->transform();
    stick->_ct = camera;
    return stick;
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
    g_hud.crowd = crowd;

    eng::GameObject* canvas = eng::CreateGameObject("HUD");
    eng::Transform* c = &canvas->transform();
    g_hud.equipment = BuildEquipmentHud(c);
    BuildActionButtons(c);
    BuildSettingsMenu(c);
    view->_image = Widget<eng::Image>("HealthBar", c);
    g_hud.healthBar = view->_image;

    auto* input = eng::CreateGameObject("Input")->AddComponent<game::InputManager>();
    input->playerAnimator = player->GetComponent<eng::Animator>();
    input->_joystick = BuildJoystick(c, &follow->transform());

    game::TutorialQuests* quests = BuildTutorial(c);
    g_hud.equipment.forge->tutorialQuests = quests;
    // The tutorial asks for five forge uses before any kill can pay a charge.
    g_hud.equipment.forge->currentCharges = quests->requiredForgeUses;
    g_hud.tutorial = quests;

    auto* ability = eng::CreateGameObject("Ability")->AddComponent<game::AbilityManager>();
    ability->entityManager = crowd;
    ability->expBarFill = Widget<eng::Image>("ExpBar", c);
    g_hud.expBar = ability->expBarFill;
    g_hud.ability = ability;

    eng::GameObject* boss = BuildBossBody();
    auto* arena = eng::CreateGameObject("Arena")->AddComponent<game::ArenaManager>();
    arena->timerText = Widget<eng::Text>("ArenaClock", c);
    arena->tutorialQuests = quests;
    arena->boss1 = boss;
    arena->boss1_animator = boss->GetComponent<eng::Animator>();
    g_hud.timerText = arena->timerText;
    g_hud.arena = arena;
    ApplyHudLayout(canvas, ArenaHudLayout());
}

}  // namespace

void RegisterGloamLevel() {
    eng::SceneManager::Register(GLOAM_SCENE, BuildGloam);
}

const ArenaHud& CurrentArenaHud() {
    return g_hud;
}

}  // namespace content
