// arena_hud.cpp — building the arena's HUD: action buttons, settings menu, tutorial panel,
// joystick, bars, clock, death overlay and shortcuts, on top of the forge HUD.
#include "content/hud/arena_hud.h"

#include <functional>
#include <string>

#include "content/hud/arena_hud_layout.h"  // Required for: ApplyArenaHudLayout
#include "content/hud/edge_arrow.h"      // Required for: EdgeArrow, BuildEdgeArrow, PointEdgeArrow
#include "content/hud/hud_art.h"         // Required for: HudIcon, HudIconSprite, ButtonDiscSprite
#include "engine/render/camera.h"        // Required for: Camera
#include "engine/scene/game_object.h"    // Required for: GameObject, CreateGameObject
#include "engine/ui/canvas.h"            // Required for: Canvas
#include "engine/ui/widgets.h"           // Required for: Text, Image, Button
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests
#include "game/crowd/entity_manager.h"   // Required for: EntityManager
#include "game/equipment/anvil_manager.h"
#include "game/hud/boss_hud.h"                  // Required for: BossHud
#include "game/hud/death_overlay.h"             // Required for: DeathOverlay
#include "game/hud/hud_panels.h"                // Required for: HudPanels
#include "game/hud/hud_shortcuts.h"             // Required for: HudShortcuts
#include "game/hud/level_badge.h"               // Required for: LevelBadge
#include "game/hud/low_health_vignette.h"       // Required for: LowHealthVignette
#include "game/hud/settings_menu_controller.h"  // Required for: SettingsMenuController
#include "game/hud/ui_item_compare_popup.h"
#include "game/localization/localized_text.h"        // Required for: LocalizedText
#include "game/player/dynamic_joystick.h"            // Required for: DynamicJoystick
#include "game/player/interaction_button_manager.h"  // Required for: InteractionButtonManager
#include "game/player/player_view.h"
#include "game/presentation/fps_counter.h"  // Required for: FPSCounter

namespace content {

namespace {

// Adds a child object carrying one component and returns the component, not the object. The name
// matters as much as the parent: the layout places widgets by path, so a "Label" under
// "AttackButton" is found by the entry "AttackButton/Label", and a renamed widget misses its
// entry.
template <typename T>
T* Widget(const char* name, eng::Transform* parent) {
    return eng::CreateGameObject(name, parent)->AddComponent<T>();
}

// A button: its face (an image the layout tints) and its click.
eng::GameObject* ButtonObject(const char* name, eng::Transform* parent, std::function<void()> fn,
                              const eng::Sprite* face = &ButtonDiscSprite()) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->AddComponent<eng::Image>()->sprite = face;
    // The handlers passed in here capture raw component pointers by value, so the component behind
    // a button has to live as long as the button can be tapped.
    o->AddComponent<eng::Button>()->AddListener(std::move(fn));
    return o;
}

// A picture on top of a widget, named "Icon" for the layout.
eng::Image* IconOn(eng::GameObject* obj, HudIcon icon) {
    auto* image = Widget<eng::Image>("Icon", &obj->transform());
    image->sprite = &HudIconSprite(icon);
    return image;
}

// A null object gives a null button, so callers can pass on HUD fields that were not filled.
eng::Button* ButtonOf(eng::GameObject* obj) {
    return obj ? obj->GetComponent<eng::Button>() : nullptr;
}

// Puts the manager on an object of its own and sends each button's click to it. Needs
// hud.equipment filled beforehand, because the forge button made there is rewired at the end.
void BuildActionButtons(eng::Transform* canvas, ArenaHud& hud) {
    auto* buttons = eng::CreateGameObject("ActionButtons", canvas)
                        ->AddComponent<game::InteractionButtonManager>();
    hud.kickButton = ButtonObject("KickButton", canvas, [buttons] { buttons->OnKickPressed(); });
    IconOn(hud.kickButton, HudIcon::Fist);
    hud.interactionButton =
        ButtonObject("AttackButton", canvas, [buttons] { buttons->OnInteractionButtonPressed(); });
    IconOn(hud.interactionButton, HudIcon::Sword);
    hud.heavyPunchButton =
        ButtonObject("HeavyPunchButton", canvas, [buttons] { buttons->OnHeavyPunchPressed(); });
    IconOn(hud.heavyPunchButton, HudIcon::Kick);
    hud.autoHuntButton =
        ButtonObject("AutoHuntButton", canvas, [buttons] { buttons->OnAutoHuntPressed(); });
    buttons->buttonText = Widget<eng::Text>("Label", &hud.interactionButton->transform());
    // The picture starts as the off state. The manager holds this image and both sprites, so it
    // can swap them without knowing the HUD's objects.
    buttons->autohuntImage = IconOn(hud.autoHuntButton, HudIcon::HuntOff);
    buttons->autohuntImageOn = &HudIconSprite(HudIcon::HuntOn);
    buttons->autohuntImageOff = &HudIconSprite(HudIcon::HuntOff);
    hud.autoHuntImage = buttons->autohuntImage;
    // The forge button of the equipment HUD goes through the same manager, as the scene wires it.
    eng::Button* forge = ButtonOf(hud.equipment.forgeButton);
    // Listeners add up, so anything already attached would run beside the manager's handler and
    // one tap would act twice.
    forge->RemoveAllListeners();
    forge->AddListener([buttons] { buttons->OnAnvilPressed(); });
}

void BuildSettingsMenu(eng::Transform* canvas, ArenaHud& hud) {
    auto* menu =
        eng::CreateGameObject("Settings", canvas)->AddComponent<game::SettingsMenuController>();
    hud.pauseButton = ButtonObject("PauseButton", canvas, [menu] { menu->OnPauseClick(); });
    IconOn(hud.pauseButton, HudIcon::Pause);
    hud.speedButton = ButtonObject("SpeedButton", canvas, [menu] { menu->OnSpeedClick(); });
    menu->pauseButtonImage = hud.pauseButton->GetComponent<eng::Image>();
    menu->speedIcon = IconOn(hud.speedButton, HudIcon::Speed);
    menu->speedLabel = Widget<eng::Text>("Label", &hud.speedButton->transform());
    menu->speedLabel->bold = true;
    eng::GameObject* panel = eng::CreateGameObject("MenuPanel", canvas);
    panel->AddComponent<eng::Image>()->sprite = &PanelSprite();
    panel->AddComponent<eng::Button>();  // takes the touches between its buttons
    IconOn(panel, HudIcon::Gear);
    menu->menuPanel = panel;
    hud.menuPanel = panel;
    hud.pauseMenu = menu;
    eng::Transform* p = &panel->transform();
    auto option = [&](const char* name, eng::Text*& text, std::function<void()> fn) {
        text = Widget<eng::Text>("Label",
                                 &ButtonObject(name, p, std::move(fn), &PillSprite())->transform());
    };
    option("FogButton", menu->fogButtonText, [menu] { menu->OnFogToggleClick(); });
    option("MuteButton", menu->muteButtonText, [menu] { menu->OnMuteClick(); });
    option("MsaaButton", menu->msaaButtonText, [menu] { menu->OnMSAAToggleClick(); });
    option("LqButton", menu->lqButtonText, [menu] { menu->OnLQToggleClick(); });
    option("DebugButton", menu->debugButtonText, [menu] { menu->OnDebugToggleClick(); });
    option("LanguageButton", menu->langButtonText, [menu] { menu->OnLanguageToggleClick(); });
    option("ShakeButton", menu->shakeButtonText, [menu] { menu->OnShakeToggleClick(); });
    eng::GameObject* resume = ButtonObject(
        "ContinueButton", p, [menu] { menu->OnContinueClick(); }, &PillSprite());
    eng::GameObject* resumeLabel = eng::CreateGameObject("Label", &resume->transform());
    resumeLabel->AddComponent<eng::Text>();
    resumeLabel->AddComponent<game::LocalizedText>("continue");
    auto way = [&](const char* name, const char* key, std::function<void()> fn) {
        eng::GameObject* label = eng::CreateGameObject(
            "Label", &ButtonObject(name, p, std::move(fn), &PillSprite())->transform());
        label->AddComponent<eng::Text>();
        label->AddComponent<game::LocalizedText>(key);
    };
    way("RestartButton", "restart_run", [menu] { menu->OnRestartClick(); });
    way("HomeButton", "main_menu", [menu] { menu->OnMainMenuClick(); });
    eng::GameObject* debug = eng::CreateGameObject("DebugPanel", canvas);
    debug->AddComponent<eng::Image>()->sprite = &PillSprite();
    eng::GameObject* fps = eng::CreateGameObject("FPS", &debug->transform());
    fps->AddComponent<game::FPSCounter>()->text = fps->AddComponent<eng::Text>();
    debug->SetActive(false);
    menu->debugPanel = debug;
}

// Only the panel hangs under the canvas. The quest component gets an object without a parent, so
// hiding the panel leaves it running, and removing the canvas does not remove it. The caller needs
// the returned pointer to link the forge.
game::TutorialQuests* BuildTutorial(eng::Transform* canvas, ArenaHud& hud) {
    eng::GameObject* panel = eng::CreateGameObject("QuestPanel", canvas);
    panel->AddComponent<eng::Image>()->sprite = &PanelSprite();
    IconOn(panel, HudIcon::Quest);
    auto* quests = eng::CreateGameObject("Tutorial")->AddComponent<game::TutorialQuests>();
    quests->questPanel = panel;
    quests->questTitleText = Widget<eng::Text>("QuestTitle", &panel->transform());
    quests->questProgressText = Widget<eng::Text>("QuestProgress", &panel->transform());
    hud.questTitle = quests->questTitleText;
    hud.questProgress = quests->questProgressText;
    return quests;
}

// The knob is a child of the base and moves with it, while the component sits on a third object,
// so it does not depend on the base being active.
game::DynamicJoystick* BuildJoystick(eng::Transform* canvas, eng::Transform* camera) {
    eng::GameObject* base = eng::CreateGameObject("JoystickBase", canvas);
    base->AddComponent<eng::Image>()->sprite = &JoystickBaseSprite();
    eng::GameObject* knob = eng::CreateGameObject("JoystickKnob", &base->transform());
    knob->AddComponent<eng::Image>()->sprite = &JoystickKnobSprite();
    auto* stick = eng::CreateGameObject("Joystick", canvas)->AddComponent<game::DynamicJoystick>();
    stick->background = base;
    stick->stick = &knob->transform();
    stick->_ct = camera;
    // The layout makes the base 260 and the knob 116 across, so their edges meet at (260 - 116) /
    // 2 = 72 from the centre. Changing either size calls for a new range here.
    stick->moveRange = 75;  // the knob reaches the base's rim at a full deflection
    return stick;
}

// A bar: a dark track, the fill the game writes into, and a picture at its left end.
eng::Image* BuildBar(const char* name, eng::Transform* canvas, HudIcon icon) {
    // Returns the fill, since that is what changes during play; the track is reached as its
    // parent. The icon is added after the fill and so draws over its left end.
    eng::GameObject* track = eng::CreateGameObject(name, canvas);
    track->AddComponent<eng::Image>()->sprite = &BarSprite();
    auto* fill = Widget<eng::Image>("Fill", &track->transform());
    fill->sprite = &BarSprite();
    IconOn(track, icon);
    return fill;
}

void BuildDeathOverlay(eng::Transform* canvas, ArenaHud& hud) {
    // A full-screen shade that takes every touch while it is shown, the card on top of it.
    eng::GameObject* panel = eng::CreateGameObject("DeathPanel", canvas);
    panel->AddComponent<eng::Image>();
    panel->AddComponent<eng::Button>();
    eng::GameObject* card = eng::CreateGameObject("Card", &panel->transform());
    card->AddComponent<eng::Image>()->sprite = &PanelSprite();
    IconOn(card, HudIcon::Skull);
    auto* overlay =
        eng::CreateGameObject("DeathOverlay", canvas)->AddComponent<game::DeathOverlay>();
    overlay->panel = panel;
    overlay->titleText = Widget<eng::Text>("Title", &card->transform());
    overlay->statsText = Widget<eng::Text>("Stats", &card->transform());
    overlay->recordsText = Widget<eng::Text>("Records", &card->transform());
    eng::Transform* c = &card->transform();
    hud.retryButton = ButtonObject(
        "RetryButton", c, [overlay] { overlay->OnRetryClick(); }, &PillSprite());
    overlay->retryButtonText = Widget<eng::Text>("Label", &hud.retryButton->transform());
    hud.homeButton = ButtonObject(
        "HomeButton", c, [overlay] { overlay->OnHomeClick(); }, &PillSprite());
    overlay->homeButtonText = Widget<eng::Text>("Label", &hud.homeButton->transform());
    hud.deathOverlay = overlay;
    hud.deathPanel = panel;
}

// The boss's plate (name over a bar) under the equipment row, and the banner below it.
void BuildBossHud(eng::Transform* canvas, ArenaHud& hud) {
    auto* boss = eng::CreateGameObject("BossHud", canvas)->AddComponent<game::BossHud>();
    eng::GameObject* plate = eng::CreateGameObject("BossPlate", canvas);
    plate->AddComponent<eng::Image>()->sprite = &PillSprite();
    boss->plate = plate;
    boss->nameText = Widget<eng::Text>("Name", &plate->transform());
    boss->nameText->bold = true;
    boss->healthFill = BuildBar("Bar", &plate->transform(), HudIcon::Skull);
    eng::GameObject* banner = eng::CreateGameObject("BossBanner", canvas);
    banner->AddComponent<eng::Image>()->sprite = &PillSprite();
    boss->banner = banner;
    boss->bannerText = banner->AddComponent<eng::Text>();
    boss->bannerText->bold = true;
    boss->bannerText->color = eng::Color{1.0f, 0.84f, 0.36f, 1};
    plate->SetActive(false);
    banner->SetActive(false);
    hud.bossPlate = plate;
    hud.bossBanner = banner;
}

// Copies the pointers as they are at this moment, so it has to run after the builders that fill
// them: a button created later would stay null here and have no key.
void BuildShortcuts(eng::Transform* canvas, ArenaHud& hud) {
    auto* keys = eng::CreateGameObject("Shortcuts", canvas)->AddComponent<game::HudShortcuts>();
    keys->kickButton = ButtonOf(hud.kickButton);
    keys->attackButton = ButtonOf(hud.interactionButton);
    keys->heavyPunchButton = ButtonOf(hud.heavyPunchButton);
    keys->autoHuntButton = ButtonOf(hud.autoHuntButton);
    keys->forgeButton = ButtonOf(hud.equipment.forgeButton);
    keys->pauseButton = ButtonOf(hud.pauseButton);
    keys->heroButton = ButtonOf(hud.equipment.heroButton);
    keys->speedButton = ButtonOf(hud.speedButton);
    keys->keepCardButton = ButtonOf(hud.equipment.keepCard);
    keys->replaceCardButton = ButtonOf(hud.equipment.replaceCard);
    keys->retryButton = ButtonOf(hud.retryButton);
    keys->homeButton = ButtonOf(hud.homeButton);
    // The shortcuts take the popup's object rather than its component, and null when there is no
    // popup.
    keys->comparePopup = hud.equipment.popup ? hud.equipment.popup->gameObject() : nullptr;
    keys->menuPanel = hud.menuPanel;
    keys->deathPanel = hud.deathPanel;
    hud.shortcuts = keys;
}

// While the tutorial asks for the training dummy's death and the dummy stands out of view (off
// screen or behind the camera), an arrow at the screen's edge points to it.
class DummyArrow : public eng::Component {
public:
    static constexpr float CLEAR_TOP = 440;    // the bars, the slots and the quest panel
    static constexpr float AIM_HEIGHT = 1.2f;  // metres above its feet: its chest

    EdgeArrow arrow;
    game::TutorialQuests* tutorial = nullptr;
    eng::GameObject* canvasObject = nullptr;  // the HUD, a canvas once laid out

protected:
    void Update() override {
        const eng::Camera* camera = eng::Camera::main();
        game::EntityManager* crowd = game::EntityManager::Instance();
        const game::HotData* dummy = crowd ? &crowd->GetPool()[1] : nullptr;
        // Its death animation is no target any more.
        const bool standing = dummy && game::IsAlive(dummy->state) &&
                              dummy->state != game::EntityState::Death &&
                              crowd->GetDataPool()[1].health > 0;
        const bool wanted =
            camera && standing && tutorial &&
            tutorial->CurrentStep() == game::TutorialQuests::TutorialStep::KillDummy;
        if (!wanted) {
            if (arrow.root && arrow.root->activeSelf()) arrow.root->SetActive(false);
            return;
        }
        const eng::Canvas* canvas =
            canvasObject ? canvasObject->GetComponent<eng::Canvas>() : nullptr;
        eng::Vec2 seenAt;
        PointEdgeArrow(arrow, *camera, dummy->position + eng::Vec3(0, AIM_HEIGHT, 0), canvas,
                       CLEAR_TOP, seenAt);
    }
};

void BuildDummyArrow(eng::Transform* canvas, ArenaHud& hud) {
    auto* view = eng::CreateGameObject("DummyArrowView", canvas)->AddComponent<DummyArrow>();
    view->arrow = BuildEdgeArrow(canvas, "DummyArrow");
    view->tutorial = hud.tutorial;
    view->canvasObject = canvas->gameObject();
    hud.dummyArrow = view->arrow.root;
}

// Moves a panel to the end of the canvas's children: the centred panels draw over the buttons
// along the edges and take the touches first.
void RaiseToTop(eng::Transform* canvas, const char* name) {
    eng::Transform* t = canvas->Find(name);
    // A name that is not on the canvas is skipped without a message.
    if (!t) return;
    t->SetParent(nullptr, false);
    t->SetParent(canvas, false);
}

}  // namespace

// Red edges while health is low: three nested rings of four bars, the outer one strongest.
void BuildLowHealthVignette(eng::Transform* canvas) {
    eng::GameObject* root = eng::CreateGameObject("LowHealth", canvas);
    // On the canvas, which stays active while the edges are hidden.
    auto* vignette = canvas->gameObject()->AddComponent<game::LowHealthVignette>();
    vignette->root = root;
    // Indexed by ring, counted from the screen's edge. Each ring is 70 thick in the layout, so
    // ring 2 covers 140 to 210. Another ring needs a value here, a higher loop limit and a
    // VIGNETTE_RING entry in the layout.
    constexpr float ALPHA[] = {0.5f, 0.3f, 0.15f};
    for (int ring = 0; ring < 3; ++ring) {
        for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
            // Gives "Top0" to "Right2", the names the layout entries under "LowHealth" use.
            const std::string name = std::string(side) + std::to_string(ring);
            eng::Image* bar = Widget<eng::Image>(name.c_str(), &root->transform());
            vignette->layers.push_back(bar);
            // Runs parallel to layers, one alpha for each bar: index 5 is "Bottom1" with 0.3. Both
            // lists must grow together.
            vignette->fullAlpha.push_back(ALPHA[ring]);
        }
    }
    root->SetActive(false);
}

ArenaHud BuildArenaHud(const ArenaHudTargets& targets) {
    ArenaHud hud;
    eng::GameObject* canvas = eng::CreateGameObject("HUD");
    eng::Transform* c = &canvas->transform();
    BuildLowHealthVignette(c);  // first: under every button and panel
    hud.equipment = BuildEquipmentHud(c);
    BuildActionButtons(c, hud);
    BuildSettingsMenu(c, hud);
    hud.healthBar = BuildBar("HealthBar", c, HudIcon::Heart);
    if (targets.playerView) targets.playerView->_image = hud.healthBar;
    hud.joystick = BuildJoystick(c, targets.camera);

    hud.tutorial = BuildTutorial(c, hud);
    hud.equipment.forge->tutorialQuests = hud.tutorial;
    // The tutorial asks for five forge uses before any kill can pay a charge.
    hud.equipment.forge->currentCharges = hud.tutorial->requiredForgeUses;

    hud.expBar = BuildBar("ExpBar", c, HudIcon::Star);
    // The level, a number on the star at the bar's left end.
    eng::Transform* star = hud.expBar->gameObject()->transform().parent()->Find("Icon");
    auto* level = Widget<eng::Text>("Level", star);
    level->bold = true;
    // Near black: at least 4.5:1 against the star's darkest gold under the digits.
    level->color = eng::Color{0.06f, 0.04f, 0.01f, 1};
    eng::CreateGameObject("LevelBadge", c)->AddComponent<game::LevelBadge>()->levelText = level;
    eng::GameObject* clock = eng::CreateGameObject("ArenaClock", c);
    clock->AddComponent<eng::Image>()->sprite = &PillSprite();
    hud.timerText = clock->AddComponent<eng::Text>("00:00");
    BuildBossHud(c, hud);
    BuildDummyArrow(c, hud);
    BuildDeathOverlay(c, hud);
    BuildShortcuts(c, hud);
    auto* panels = canvas->AddComponent<game::HudPanels>();
    panels->heroPanel = hud.equipment.hero;
    panels->comparePopup = hud.equipment.popup;
    panels->pauseMenu = hud.pauseMenu;
    panels->deathCard = hud.deathOverlay;
    for (const char* panel : {"HeroPanel", "ComparePopup", "Tooltip", "MenuPanel", "DeathPanel"})
        RaiseToTop(c, panel);
    ApplyArenaHudLayout(canvas);
    return hud;
}

}  // namespace content
