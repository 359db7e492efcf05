// school_hud.cpp — building the school HUD, its layout tables and the component that keeps the
// period line and the prompt's label current.
#include "content/hud/school_hud.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "content/hud/hud_art.h"        // Required for: HudIcon, HudIconSprite, ButtonDiscSprite
#include "content/hud/hud_layout.h"     // Required for: HudPlacement, At, Fill
#include "engine/core/time.h"           // Required for: Time
#include "engine/input/gamepad.h"       // Required for: Gamepad, PadButton
#include "engine/input/input.h"         // Required for: Input, Key
#include "engine/platform/platform.h"   // Required for: Screen
#include "engine/scene/game_object.h"   // Required for: GameObject, CreateGameObject
#include "engine/ui/canvas.h"           // Required for: Canvas
#include "engine/ui/widgets.h"          // Required for: Text, Image, Button
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/hud/hud_shortcuts.h"     // Required for: HudShortcuts
#include "game/hud/settings_menu_controller.h"     // Required for: SettingsMenuController
#include "game/interaction/exit_door.h"            // Required for: ExitDoor
#include "game/interaction/interaction_manager.h"  // Required for: InteractionManager
#include "game/interaction/interaction_ui.h"       // Required for: InteractionUI, MAX_CLEAR
#include "game/interaction/ragdoll_manager.h"      // Required for: RagdollManager
#include "game/localization/loc.h"                 // Required for: Loc
#include "game/localization/localized_text.h"      // Required for: LocalizedText
#include "game/player/dynamic_joystick.h"          // Required for: DynamicJoystick
#include "game/player/ik.h"                        // Required for: IK
#include "game/school/end_screen.h"                // Required for: EndScreen
#include "game/school/school_schedule.h"           // Required for: SchoolSchedule, SchoolPeriod

namespace content {

namespace {

using eng::Color;
using eng::Vec2;

constexpr Vec2 TOP{0.5f, 1}, CENTER{0.5f, 0.5f}, BOTTOM_LEFT{0, 0};
constexpr Vec2 BOTTOM_RIGHT{1, 0}, TOP_RIGHT{1, 1};
constexpr Color STAB_FACE{0.86f, 0.28f, 0.30f, 0.95f};
constexpr Color DRAG_FACE{0.93f, 0.93f, 0.96f, 0.95f};
constexpr Color LABEL{0.14f, 0.15f, 0.22f, 0.85f};
constexpr Color POLICE{0.62f, 0.10f, 0.14f, 0.92f};
constexpr Color PROMPT{0.98f, 0.84f, 0.30f, 0.97f};
constexpr Color SHADE{0, 0, 0, 0.62f};
constexpr Color KILL_FLASH{0.85f, 0.05f, 0.08f, 0.45f};  // at its start; it fades out
constexpr float KILL_FLASH_SECONDS = 0.3f;
constexpr Color CARD{1, 1, 1, 1};  // the panel picture's own dark blue
constexpr Color TITLE_GOLD{0.95f, 0.78f, 0.35f, 1};
constexpr Color CARD_TEXT{0.92f, 0.92f, 0.96f, 1};
constexpr Color CAPTION{0.66f, 0.68f, 0.80f, 1};
constexpr Color CONTINUE{0.30f, 0.66f, 0.36f, 1};
constexpr Color INK{0.12f, 0.12f, 0.18f, 1};
constexpr Color DARK_FACE{0.30f, 0.31f, 0.38f, 0.95f};  // the pause button at rest
constexpr Color MENU_BUTTON{0.34f, 0.33f, 0.52f, 1};    // as the arena menu's
constexpr Color NATURAL{1, 1, 1, 1};

// One line of the pause menu, 146 units apart from the top, 132 tall as the arena's.
constexpr HudPlacement MenuLine(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(0, -140.0f - 146.0f * i), Vec2(600, 132), MENU_BUTTON);
}
// In landscape: two columns of three.
constexpr HudPlacement MenuCell(const char* name, int i) {
    return At(name, TOP, TOP, Vec2(i < 3 ? -320.0f : 320.0f, -130.0f - 146.0f * (i % 3)),
              Vec2(580, 132), MENU_BUTTON);
}
// A prompt pinned to the screen's edge keeps off the top line (the period and the police
// panel and the objective line reach 354 units down) and the action buttons (the drag
// button's top is 468 up).
constexpr float PINNED_CLEAR_ABOVE = 360;
constexpr float PINNED_CLEAR_BELOW = 470;

constexpr HudPlacement COMMON[] = {
    // The joystick is the arena's: a ring of 260 units at the finger and its knob; without a
    // rect of its own the base would stretch over the whole view.
    At("JoystickBase", BOTTOM_LEFT, CENTER, Vec2(250, 300), Vec2(260), {1, 1, 1, 0.7f}),
    At("JoystickBase/JoystickKnob", CENTER, CENTER, Vec2(0), Vec2(116), {1, 1, 1, 0.9f}),
    At("Period", TOP, TOP, Vec2(0, -40), Vec2(520, 120), LABEL),
    At("Period/Name", TOP, TOP, Vec2(0, -8), Vec2(500, 60), {}, 44, true),
    At("Period/TimeLeft", TOP, TOP, Vec2(0, -64), Vec2(500, 50), {}, 38, true),
    At("PolicePanel", TOP, TOP, Vec2(0, -180), Vec2(700, 90), POLICE),
    Fill("PolicePanel/Text", 8, {}, 42, true),
    At("Prompt", BOTTOM_LEFT, CENTER, Vec2(0), Vec2(300, 136), PROMPT),
    Fill("Prompt/Label", 6, {}, 44, true),
    At("StabButton", BOTTOM_RIGHT, CENTER, Vec2(-170, 190), Vec2(230), STAB_FACE),
    At("StabButton/Icon", CENTER, CENTER, Vec2(0), Vec2(130)),
    At("DragButton", BOTTOM_RIGHT, CENTER, Vec2(-190, 400), Vec2(300, 136), DRAG_FACE),
    Fill("DragButton/Label", 6, {}, 44, true),
    Fill("KillFlash", 0, KILL_FLASH),
    At("Objective", TOP, TOP, Vec2(0, -284), Vec2(760, 70), LABEL),
    Fill("Objective/Text", 4, {}, 36, true),
    Fill("GoalCard", 0, SHADE),
    At("GoalCard/Card", CENTER, CENTER, Vec2(0), Vec2(940, 1120), CARD),
    At("GoalCard/Card/Title", TOP, TOP, Vec2(0, -50), Vec2(860, 110), {}, 72, true),
    At("GoalCard/Card/Rival", TOP, TOP, Vec2(0, -170), Vec2(840, 230), {}, 40, true),
    At("GoalCard/Card/Step1", TOP, TOP, Vec2(0, -420), Vec2(840, 100), {}, 40, true),
    At("GoalCard/Card/Step2", TOP, TOP, Vec2(0, -530), Vec2(840, 100), {}, 40, true),
    At("GoalCard/Card/Step3", TOP, TOP, Vec2(0, -640), Vec2(840, 100), {}, 40, true),
    At("GoalCard/Card/Step4", TOP, TOP, Vec2(0, -750), Vec2(840, 100), {}, 40, true),
    At("GoalCard/Card/Tap", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 70), Vec2(840, 100), {}, 48,
       true),
    Fill("ExitConfirm", 0, SHADE),
    At("ExitConfirm/Card", CENTER, CENTER, Vec2(0), Vec2(900, 520), CARD),
    At("ExitConfirm/Card/Message", TOP, TOP, Vec2(0, -40), Vec2(820, 230), {}, 40, true),
    At("ExitConfirm/Card/LeaveButton", Vec2(0.5f, 0), CENTER, Vec2(-210, 120), Vec2(360, 132),
       POLICE),
    Fill("ExitConfirm/Card/LeaveButton/Label", 0, {}, 44, true),
    At("ExitConfirm/Card/StayButton", Vec2(0.5f, 0), CENTER, Vec2(210, 120), Vec2(360, 132),
       CONTINUE),
    Fill("ExitConfirm/Card/StayButton/Label", 0, {}, 44, true),
    At("PauseButton", TOP_RIGHT, TOP_RIGHT, Vec2(-16, -24), Vec2(132), DARK_FACE),
    Fill("PauseButton/Icon", 22, NATURAL),
    At("MenuPanel", CENTER, CENTER, Vec2(0), Vec2(700, 1046), NATURAL),
    At("MenuPanel/Icon", TOP, TOP, Vec2(0, -24), Vec2(100), NATURAL),
    MenuLine("MenuPanel/ContinueButton", 0),
    MenuLine("MenuPanel/RestartButton", 1),
    MenuLine("MenuPanel/HomeButton", 2),
    MenuLine("MenuPanel/LanguageButton", 3),
    MenuLine("MenuPanel/MuteButton", 4),
    MenuLine("MenuPanel/MarkersButton", 5),
    Fill("MenuPanel/MarkersButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/ContinueButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/RestartButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/HomeButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/LanguageButton/Label", 0, {}, 40, true),
    Fill("MenuPanel/MuteButton/Label", 0, {}, 40, true),
    Fill("EndPanel", 0, SHADE),
    At("EndPanel/Card", CENTER, CENTER, Vec2(0), Vec2(900, 1000), CARD),
    At("EndPanel/Card/Title", TOP, TOP, Vec2(0, -50), Vec2(820, 130), {}, 96, true),
    At("EndPanel/Card/Message", TOP, TOP, Vec2(0, -200), Vec2(800, 260), {}, 38, true),
    At("EndPanel/Card/TimeCaption", TOP, TOP, Vec2(-260, -500), Vec2(260, 60), {}, 36, true),
    At("EndPanel/Card/AccuracyCaption", TOP, TOP, Vec2(0, -500), Vec2(260, 60), {}, 36, true),
    At("EndPanel/Card/PanicCaption", TOP, TOP, Vec2(260, -500), Vec2(260, 60), {}, 36, true),
    At("EndPanel/Card/TimeGrade", TOP, TOP, Vec2(-260, -570), Vec2(200, 150), {}, 120, true),
    At("EndPanel/Card/AccuracyGrade", TOP, TOP, Vec2(0, -570), Vec2(200, 150), {}, 120, true),
    At("EndPanel/Card/PanicGrade", TOP, TOP, Vec2(260, -570), Vec2(200, 150), {}, 120, true),
    At("EndPanel/Card/ContinueButton", Vec2(0.5f, 0), CENTER, Vec2(0, 110), Vec2(520, 136),
       CONTINUE),
    Fill("EndPanel/Card/ContinueButton/Label", 0, {}, 52, true),
};
// In landscape the card is shorter and the grades sit higher.
constexpr HudPlacement LANDSCAPE[] = {
    At("MenuPanel", CENTER, CENTER, Vec2(0), Vec2(1300, 600), NATURAL),
    MenuCell("MenuPanel/ContinueButton", 0),
    MenuCell("MenuPanel/RestartButton", 1),
    MenuCell("MenuPanel/HomeButton", 2),
    MenuCell("MenuPanel/LanguageButton", 3),
    MenuCell("MenuPanel/MuteButton", 4),
    MenuCell("MenuPanel/MarkersButton", 5),
    At("GoalCard/Card", CENTER, CENTER, Vec2(0), Vec2(1500, 860), CARD),
    At("GoalCard/Card/Title", TOP, TOP, Vec2(0, -36), Vec2(1400, 100), {}, 64, true),
    At("GoalCard/Card/Rival", TOP, TOP, Vec2(0, -140), Vec2(1400, 150), {}, 38, true),
    At("GoalCard/Card/Step1", TOP, TOP, Vec2(0, -300), Vec2(1400, 80), {}, 38, true),
    At("GoalCard/Card/Step2", TOP, TOP, Vec2(0, -385), Vec2(1400, 80), {}, 38, true),
    At("GoalCard/Card/Step3", TOP, TOP, Vec2(0, -470), Vec2(1400, 80), {}, 38, true),
    At("GoalCard/Card/Step4", TOP, TOP, Vec2(0, -555), Vec2(1400, 80), {}, 38, true),
    At("GoalCard/Card/Tap", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 50), Vec2(1400, 90), {}, 44,
       true),
    At("EndPanel/Card", CENTER, CENTER, Vec2(0), Vec2(1000, 820), CARD),
    At("EndPanel/Card/Message", TOP, TOP, Vec2(0, -180), Vec2(900, 200), {}, 34, true),
    At("EndPanel/Card/TimeCaption", TOP, TOP, Vec2(-280, -400), Vec2(260, 60), {}, 34, true),
    At("EndPanel/Card/AccuracyCaption", TOP, TOP, Vec2(0, -400), Vec2(260, 60), {}, 34, true),
    At("EndPanel/Card/PanicCaption", TOP, TOP, Vec2(280, -400), Vec2(260, 60), {}, 34, true),
    At("EndPanel/Card/TimeGrade", TOP, TOP, Vec2(-280, -460), Vec2(200, 140), {}, 110, true),
    At("EndPanel/Card/AccuracyGrade", TOP, TOP, Vec2(0, -460), Vec2(200, 140), {}, 110, true),
    At("EndPanel/Card/PanicGrade", TOP, TOP, Vec2(280, -460), Vec2(200, 140), {}, 110, true),
    At("EndPanel/Card/ContinueButton", Vec2(0.5f, 0), CENTER, Vec2(0, 90), Vec2(480, 136),
       CONTINUE),
};

template <typename T>
T* Widget(const char* name, eng::Transform* parent) {
    return eng::CreateGameObject(name, parent)->AddComponent<T>();
}

// Sets only the words and the colour; size, position, font size and centring come from the layout
// row whose path ends in this name.
eng::Text* Label(const char* name, eng::Transform* parent, const char* text, Color color) {
    auto* t = Widget<eng::Text>(name, parent);
    t->SetText(text);
    t->color = color;
    return t;
}

// The prompt's word for what the chosen object does now.
const char* PromptName(const game::IInteractable* item) {
    return item ? item->GetInteractionName() : "USE";
}

// Whether leaving now would throw the day away: the rival still lives or the knife still
// exists. The exit then asks first.
bool LeavingLosesTheDay() {
    const game::IK* hand = game::IK::Instance();
    if (hand && !hand->isKnifeDestroyed) return true;
    const game::EntityManager* crowd = game::EntityManager::Instance();
    if (!crowd || crowd->rivalId < 1 || crowd->rivalId >= game::MAX_ENTITIES) return false;
    return game::IsAlive(crowd->GetPool()[crowd->rivalId].state);
}

// The prompt's tap: the chosen object's use, except that the exit asks to confirm while
// leaving would lose the day.
void UsePrompt(game::InteractionManager* interaction, eng::GameObject* confirm,
               eng::Text* confirmText) {
    if (!interaction) return;
    const bool exit = dynamic_cast<const game::ExitDoor*>(interaction->current()) != nullptr;
    if (exit && confirm && LeavingLosesTheDay()) {
        const game::IK* hand = game::IK::Instance();
        if (confirmText)
            confirmText->SetText(game::Loc::Get(
                hand && !hand->isKnifeDestroyed ? "exit_confirm_knife" : "exit_confirm_rival"));
        confirm->SetActive(true);
        return;
    }
    interaction->ExecuteInteraction();
}

// Keeps the period line, the prompt's label and the layout current.
class SchoolHudView : public eng::Component {
public:
    SchoolHud hud;
    game::InteractionManager* interaction = nullptr;
    game::IK* hand = nullptr;
    game::HudShortcuts* keys = nullptr;  // the day's keys, idle while the opening card shows

protected:
    void Start() override { Relayout(); }
    void Update() override {
        // The opening card goes at a tap or at Enter, Space, E or Escape; the play keys wait
        // until it has gone, so the key that dismisses it does nothing else.
        const bool card = hud.goal.card && hud.goal.card->activeSelf();
        if (card) {
            for (const eng::Key k :
                 {eng::Key::Enter, eng::Key::Space, eng::Key::E, eng::Key::Escape})
                if (eng::Input::GetKeyDown(k)) hud.goal.card->SetActive(false);
            if (eng::Gamepad::GetButtonDown(eng::PadButton::South) ||
                eng::Gamepad::GetButtonDown(eng::PadButton::Start))
                hud.goal.card->SetActive(false);
        }
        // While the exit asks, Enter or E leaves and Escape stays; the play keys wait.
        const bool asking = hud.exitConfirm && hud.exitConfirm->activeSelf();
        if (asking && !card) {
            if (eng::Input::GetKeyDown(eng::Key::Enter) || eng::Input::GetKeyDown(eng::Key::E)) {
                hud.exitConfirm->SetActive(false);
                if (interaction) interaction->ExecuteInteraction();
            } else if (eng::Input::GetKeyDown(eng::Key::Escape)) {
                hud.exitConfirm->SetActive(false);
            }
        }
        if (keys) keys->SetEnabled(!card && !asking);
        RefreshPeriod();
        RefreshPrompt();
        RefreshDrag();
        FlashOnKill();
        const bool landscape = eng::Screen::width() > eng::Screen::height();
        if (landscape != landscape_) Relayout();
    }

private:
    // COMMON goes first even in landscape, since LANDSCAPE lists only the rows that differ.
    // Turning back to portrait works because every path in LANDSCAPE is also in COMMON; one listed
    // in LANDSCAPE alone would keep its landscape place. Each pass also rewrites the listed image
    // colours, so a tint set elsewhere on those images is lost when the screen turns.
    void Relayout() {
        landscape_ = eng::Screen::width() > eng::Screen::height();
        ApplyHudLayout(hud.canvas, COMMON);
        if (landscape_) ApplyHudLayout(hud.canvas, LANDSCAPE);
    }
    void RefreshPeriod() {
        const game::SchoolSchedule* schedule = game::SchoolSchedule::Instance();
        if (!schedule) return;
        const int period = static_cast<int>(schedule->CurrentPeriod());
        // Rounded up so the clock reaches 0:00 only when no time is left: 0.2 seconds still reads
        // 0:01, and 61.2 becomes 62 and reads 1:02.
        const int seconds = static_cast<int>(std::ceil(schedule->TimeLeftInPeriod()));
        const int lang = static_cast<int>(game::Loc::Current());
        // The name is looked up only when it changes; the clock is written into the text's own
        // storage, so the per-second refresh allocates nothing.
        if ((period != period_ || lang != lang_) && hud.periodText)
            hud.periodText->SetText(game::Loc::Get(PeriodKey(period)));
        // Worked out before the stored values are overwritten, or it would always be true. The
        // period takes part because entering Closing must blank the clock even when the seconds
        // happen to match; the language does not, as the digits are the same in each.
        const bool sameClock = seconds == seconds_ && period == period_;
        period_ = period;
        lang_ = lang;
        seconds_ = seconds;
        if (sameClock) return;
        if (hud.timeLeftText) {
            char line[16];
            std::snprintf(line, sizeof line, "%d:%02d", seconds / 60, seconds % 60);
            // The closing period shows no countdown, so its text is emptied.
            hud.timeLeftText->SetText(
                period == static_cast<int>(game::SchoolPeriod::Closing) ? "" : line);
        }
    }
    void RefreshPrompt() {
        if (!interaction || !hud.promptLabel) return;
        const char* name = PromptName(interaction->current());
        // Compares addresses, not letters, which is enough to skip the usual unchanged frame. It
        // relies on each name staying in its own fixed storage: new words written into the same
        // buffer would go unnoticed, while equal words at another address only cost one more
        // SetText.
        if (name == promptName_) return;
        promptName_ = name;
        hud.promptLabel->SetText(name);
    }

    // The drag button reads what a tap would do: grab while the hand is free, release while it
    // holds a body; looked up only when that or the language changes.
    void RefreshDrag() {
        // The drag button shows only while a tap on it would do something: a body held, or one
        // within the hand's reach; the knife's button goes with the knife.
        const int holding = hand && hand->grabbedRagdoll ? 1 : 0;
        bool reachable = holding;
        if (!reachable && hand)
            if (const game::RagdollManager* bodies = game::RagdollManager::Instance())
                reachable =
                    bodies->GetClosestToPoint(hand->transform().position(), hand->grabRange);
        SetShown(hud.dragButton, reachable);
        SetShown(hud.stabButton, !(hand && hand->isKnifeDestroyed));
        if (!hud.dragLabel) return;
        const int lang = static_cast<int>(game::Loc::Current());
        if (holding == dragHolding_ && lang == dragLang_) return;
        dragHolding_ = holding;
        dragLang_ = lang;
        hud.dragLabel->SetText(game::Loc::Get(holding ? "release" : "grab"));
    }

    // A kill by the knife flashes the screen red for a moment (real time: a pause freezes it).
    void FlashOnKill() {
        if (!hud.killFlash) return;
        const int kills = hand ? hand->knifeKills() : 0;
        if (kills > kills_) flashLeft_ = KILL_FLASH_SECONDS;
        kills_ = kills;
        flashLeft_ = std::fmax(flashLeft_ - eng::Time::UnscaledDeltaTime(), 0.0f);
        const bool on = flashLeft_ > 0;
        SetShown(hud.killFlash, on);
        if (on)
            if (auto* image = hud.killFlash->GetComponent<eng::Image>())
                image->color.a = KILL_FLASH.a * flashLeft_ / KILL_FLASH_SECONDS;
    }
    static void SetShown(eng::GameObject* obj, bool on) {
        if (obj && obj->activeSelf() != on) obj->SetActive(on);
    }

    int period_ = -1, seconds_ = -1, lang_ = -1;
    int dragHolding_ = -1, dragLang_ = -1;
    int kills_ = 0;
    float flashLeft_ = 0;
    const char* promptName_ = nullptr;
    bool landscape_ = false;
};

eng::GameObject* PillButton(const char* name, eng::Transform* parent, std::function<void()> fn) {
    eng::GameObject* b = eng::CreateGameObject(name, parent);
    b->AddComponent<eng::Image>()->sprite = &PillSprite();
    b->AddComponent<eng::Button>()->AddListener(std::move(fn));
    return b;
}

// The pause button and its menu: the ways out first, then the language and the sound.
void BuildPauseMenu(eng::Transform* canvas, SchoolHud& hud) {
    auto* menu =
        eng::CreateGameObject("Settings", canvas)->AddComponent<game::SettingsMenuController>();
    hud.pauseButton = eng::CreateGameObject("PauseButton", canvas);
    menu->pauseButtonImage = hud.pauseButton->AddComponent<eng::Image>();
    menu->pauseButtonImage->sprite = &ButtonDiscSprite();
    hud.pauseButton->AddComponent<eng::Button>()->AddListener([menu] { menu->OnPauseClick(); });
    Widget<eng::Image>("Icon", &hud.pauseButton->transform())->sprite =
        &HudIconSprite(HudIcon::Pause);
    eng::GameObject* panel = eng::CreateGameObject("MenuPanel", canvas);
    panel->AddComponent<eng::Image>()->sprite = &PanelSprite();
    panel->AddComponent<eng::Button>();  // takes the touches between its buttons
    Widget<eng::Image>("Icon", &panel->transform())->sprite = &HudIconSprite(HudIcon::Gear);
    eng::Transform* p = &panel->transform();
    auto keyed = [&](const char* name, const char* key, std::function<void()> fn) {
        eng::GameObject* label =
            eng::CreateGameObject("Label", &PillButton(name, p, std::move(fn))->transform());
        label->AddComponent<eng::Text>()->color = eng::WHITE;
        label->AddComponent<game::LocalizedText>(key);
    };
    keyed("ContinueButton", "continue", [menu] { menu->OnContinueClick(); });
    keyed("RestartButton", "restart_day", [menu] { menu->OnRestartClick(); });
    keyed("HomeButton", "main_menu", [menu] { menu->OnMainMenuClick(); });
    menu->langButtonText = Label(
        "Label",
        &PillButton("LanguageButton", p, [menu] { menu->OnLanguageToggleClick(); })->transform(),
        "", eng::WHITE);
    menu->muteButtonText =
        Label("Label", &PillButton("MuteButton", p, [menu] { menu->OnMuteClick(); })->transform(),
              "", eng::WHITE);
    menu->markersButtonText = Label(
        "Label",
        &PillButton("MarkersButton", p, [menu] { menu->OnMarkersToggleClick(); })->transform(), "",
        eng::WHITE);
    menu->menuPanel = panel;
    hud.menuPanel = panel;
    hud.menu = menu;
}

// Asked at the exit while leaving would lose the day: a line saying why, Leave and Stay.
void BuildExitConfirm(eng::Transform* canvas, SchoolHud& hud) {
    eng::GameObject* shade = eng::CreateGameObject("ExitConfirm", canvas);
    shade->AddComponent<eng::Image>();
    shade->AddComponent<eng::Button>();  // takes every touch while shown
    eng::GameObject* card = eng::CreateGameObject("Card", &shade->transform());
    card->AddComponent<eng::Image>()->sprite = &PanelSprite();
    eng::Transform* c = &card->transform();
    hud.exitConfirmText = Label("Message", c, "", CARD_TEXT);
    auto keyed = [&](const char* name, const char* key) {
        eng::GameObject* button = PillButton(name, c, [shade] { shade->SetActive(false); });
        eng::GameObject* label = eng::CreateGameObject("Label", &button->transform());
        label->AddComponent<eng::Text>()->color = eng::WHITE;
        label->GetComponent<eng::Text>()->bold = true;
        label->AddComponent<game::LocalizedText>(key);
        return button;
    };
    hud.exitConfirm = shade;
    hud.exitLeaveButton = keyed("LeaveButton", "exit_leave");  // leaves once bound
    keyed("StayButton", "exit_stay");
    shade->SetActive(false);
}

// Builds the result card under a full-screen shade, wires its texts into the EndScreen component
// and leaves the panel hidden. The object names here are the ones the EndPanel rows of both layout
// tables look up.
void BuildEndPanel(eng::Transform* canvas, SchoolHud& hud) {
    eng::GameObject* panel = eng::CreateGameObject("EndPanel", canvas);
    panel->AddComponent<eng::Image>();
    panel->AddComponent<eng::Button>();  // takes every touch while shown
    eng::GameObject* card = eng::CreateGameObject("Card", &panel->transform());
    card->AddComponent<eng::Image>()->sprite = &PanelSprite();
    eng::Transform* c = &card->transform();
    // EndScreen sits on its own object beside the panel, not inside it, so switching the panel off
    // does not switch off the object that runs the screen.
    auto* end = eng::CreateGameObject("EndScreen", canvas)->AddComponent<game::EndScreen>();
    end->canvas = panel;
    end->titleText = Label("Title", c, "", TITLE_GOLD);
    end->titleText->bold = true;
    end->defeatText = Label("Message", c, "", CARD_TEXT);
    Label("TimeCaption", c, "Time", CAPTION);
    Label("AccuracyCaption", c, "Accuracy", CAPTION);
    Label("PanicCaption", c, "Panic", CAPTION);
    end->timeGradeText = Label("TimeGrade", c, "", TITLE_GOLD);
    end->accuracyGradeText = Label("AccuracyGrade", c, "", TITLE_GOLD);
    end->panicGradeText = Label("PanicGrade", c, "", TITLE_GOLD);
    for (eng::Text* t : {end->timeGradeText, end->accuracyGradeText, end->panicGradeText})
        t->bold = true;
    hud.continueButton = eng::CreateGameObject("ContinueButton", c);
    hud.continueButton->AddComponent<eng::Image>()->sprite = &PillSprite();
    // The listener keeps a bare pointer to EndScreen, so that component has to live as long as the
    // button; both hang under the same canvas.
    hud.continueButton->AddComponent<eng::Button>()->AddListener([end] { end->OnContinueClick(); });
    Label("Label", &hud.continueButton->transform(), "Continue", eng::WHITE)->bold = true;
    panel->SetActive(false);
    hud.endScreen = end;
    hud.endPanel = panel;
}

}  // namespace

// Takes the period as the plain number RefreshPeriod compares, so the cases must follow the order
// of game::SchoolPeriod. Any number other than 0, 1 or 2 gives the closing key.
const char* PeriodKey(int period) {
    switch (period) {
        case 0:
            return "period_opening";
        case 1:
            return "period_class";
        case 2:
            return "period_break";
        default:
            return "period_closing";
    }
}

SchoolHud BuildSchoolHud(eng::Transform* camera) {
    SchoolHud hud;
    hud.canvas = eng::CreateGameObject("HUD");
    eng::Transform* c = &hud.canvas->transform();

    BuildSchoolGoalPlates(c, hud.goal);
    eng::GameObject* base = eng::CreateGameObject("JoystickBase", c);
    base->AddComponent<eng::Image>()->sprite = &JoystickBaseSprite();
    eng::GameObject* knob = eng::CreateGameObject("JoystickKnob", &base->transform());
    knob->AddComponent<eng::Image>()->sprite = &JoystickKnobSprite();
    auto* stick = Widget<game::DynamicJoystick>("Joystick", c);
    stick->background = base;
    stick->stick = &knob->transform();
    stick->_ct = camera;
    stick->moveRange = 75;  // the knob reaches the base's rim at a full deflection
    hud.joystick = stick;

    hud.killFlash = eng::CreateGameObject("KillFlash", c);
    hud.killFlash->AddComponent<eng::Image>();
    hud.killFlash->SetActive(false);

    eng::GameObject* period = eng::CreateGameObject("Period", c);
    period->AddComponent<eng::Image>()->sprite = &PillSprite();
    hud.periodText = Label("Name", &period->transform(), "", eng::WHITE);
    hud.periodText->bold = true;
    hud.timeLeftText = Label("TimeLeft", &period->transform(), "", eng::WHITE);

    hud.policePanel = eng::CreateGameObject("PolicePanel", c);
    hud.policePanel->AddComponent<eng::Image>()->sprite = &PillSprite();
    hud.policeText = Label("Text", &hud.policePanel->transform(), "", eng::WHITE);
    hud.policeText->bold = true;

    hud.promptButton = eng::CreateGameObject("Prompt", c);
    hud.promptButton->AddComponent<eng::Image>()->sprite = &PillSprite();
    hud.promptButton->AddComponent<eng::Button>();
    hud.promptLabel = Label("Label", &hud.promptButton->transform(), "", INK);
    hud.promptLabel->bold = true;
    hud.prompt = Widget<game::InteractionUI>("InteractionUI", c);
    hud.prompt->uiButton = hud.promptButton;
    hud.prompt->pinnedClearAbove = PINNED_CLEAR_ABOVE;
    hud.prompt->pinnedClearBelow = PINNED_CLEAR_BELOW;

    hud.stabButton = eng::CreateGameObject("StabButton", c);
    hud.stabButton->AddComponent<eng::Image>()->sprite = &ButtonDiscSprite();
    hud.stabButton->AddComponent<eng::Button>();
    Widget<eng::Image>("Icon", &hud.stabButton->transform())->sprite =
        &HudIconSprite(HudIcon::Knife);
    hud.dragButton = eng::CreateGameObject("DragButton", c);
    hud.dragButton->AddComponent<eng::Image>()->sprite = &PillSprite();
    hud.dragButton->AddComponent<eng::Button>();
    hud.dragLabel = Label("Label", &hud.dragButton->transform(), "", INK);
    hud.dragLabel->bold = true;

    BuildSchoolGoal(c, hud.goal);
    BuildPauseMenu(c, hud);
    // The floating prompt never covers a button or the top line.
    eng::GameObject* clear[] = {hud.stabButton, hud.dragButton,         hud.pauseButton,
                                period,         hud.goal.objectiveLine, hud.policePanel};
    for (int k = 0; k < game::InteractionUI::MAX_CLEAR; ++k) hud.prompt->keepClearOf[k] = clear[k];
    BuildExitConfirm(c, hud);
    BuildEndPanel(c, hud);
    ApplyHudLayout(hud.canvas, COMMON);
    hud.prompt->canvas = hud.canvas->GetComponent<eng::Canvas>();
    return hud;
}

namespace {

// The keys and gamepad buttons press the HUD's buttons, as in the arena: Escape and Start the
// pause button (nothing while the end card shows: the game is not paused behind it), E the
// prompt, Space the knife, F the drag button; the play keys idle while the menu is open.
game::HudShortcuts* BindSchoolKeys(const SchoolHud& hud) {
    auto button = [](eng::GameObject* obj) {
        return obj ? obj->GetComponent<eng::Button>() : nullptr;
    };
    auto* keys = hud.canvas->AddComponent<game::HudShortcuts>();
    keys->attackButton = button(hud.stabButton);
    keys->dragButton = button(hud.dragButton);
    keys->promptButton = button(hud.promptButton);
    keys->pauseButton = button(hud.pauseButton);
    keys->menuPanel = hud.menuPanel;
    keys->deathPanel = hud.endPanel;
    return keys;
}

}  // namespace

void BindSchoolHud(const SchoolHud& hud, game::InteractionManager* interaction, game::IK* hand) {
    if (hud.promptButton && interaction)
        hud.promptButton->GetComponent<eng::Button>()->AddListener(
            [interaction, confirm = hud.exitConfirm, text = hud.exitConfirmText] {
                UsePrompt(interaction, confirm, text);
            });
    if (hud.exitLeaveButton && interaction)
        hud.exitLeaveButton->GetComponent<eng::Button>()->AddListener(
            [interaction] { interaction->ExecuteInteraction(); });
    if (hand && hud.stabButton)
        hud.stabButton->GetComponent<eng::Button>()->AddListener(
            [hand] { hand->OnAttackToggle(); });
    if (hand && hud.dragButton)
        hud.dragButton->GetComponent<eng::Button>()->AddListener([hand] { hand->OnDragToggle(); });
    auto* view = eng::CreateGameObject("SchoolHudView", &hud.canvas->transform())
                     ->AddComponent<SchoolHudView>();
    view->hud = hud;
    view->interaction = interaction;
    view->hand = hand;
    view->keys = BindSchoolKeys(hud);
}

}  // namespace content
