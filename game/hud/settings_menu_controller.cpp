// settings_menu_controller.cpp — the pause menu's button handlers and its text refresh.
#include "game/hud/settings_menu_controller.h"

#include <fmt/format.h>

#include "engine/core/color.h"              // Required for: Color
#include "engine/core/log.h"                // Required for: Log
#include "engine/render/render_settings.h"  // Required for: QualitySettings
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"            // Required for: Scene, SceneManager
#include "engine/ui/widgets.h"             // Required for: Text
#include "game/hud/hero_status_manager.h"  // Required for: HeroStatusManager
#include "game/hud/settings.h"             // Required for: Settings
#include "game/hud/time_manager.h"         // Required for: TimeManager
#include "game/localization/loc.h"         // Required for: Loc

namespace game {

namespace {

constexpr eng::Color MENU_OPEN_COLOR = eng::Color::FromBytes(75, 48, 217);
constexpr eng::Color MENU_CLOSED_COLOR = eng::Color::FromBytes(72, 72, 72);
constexpr const char* MISSING_PAUSE_IMAGE = "SettingsMenuController: pauseButtonImage missing!";

// A null widget is skipped, so a scene may leave out any label. The key is looked up on each call,
// which is why a language change only needs UpdateUI to run again.
void SetKeyedText(eng::Text* text, bool on, const char* onKey, const char* offKey) {
    if (text) text->SetText(Loc::Get(on ? onKey : offKey));
}

// Any sample count above 0 reads as on. If the project starts at 4, the first toggle writes 0 and
// the next writes 2, so the 4 does not come back.
bool MsaaIsOn() {
    return eng::QualitySettings::antiAliasing > 0;
}

}  // namespace

// Paired with OnDisable, so notices arrive only while this component is enabled. A language change
// missed in between is made up for when OpenMenu refreshes the labels.
void SettingsMenuController::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&SettingsMenuController::UpdateUI>(this);
}

void SettingsMenuController::OnDisable() {
    Loc::OnLanguageChanged.Unsubscribe<&SettingsMenuController::UpdateUI>(this);
}

void SettingsMenuController::Start() {
    if (menuPanel) {
        menuPanel->SetActive(false);
        if (!pauseButtonImage) eng::Log::ErrorOnce(MISSING_PAUSE_IMAGE);
    }
    UpdateUI();
    ShowSpeed();
}

void SettingsMenuController::OnPauseClick() {
    if (_isMenuOpened) {
        OnContinueClick();
        return;
    }
    OpenMenu();
}

void SettingsMenuController::OpenMenu() {
    // Leaves before anything is paused: without a panel there would be no menu to continue from.
    if (!menuPanel) return;
    // One panel at a time: the pause menu replaces the hero panel.
    if (HeroStatusManager* hero = HeroStatusManager::Instance()) hero->ClosePanel();
    menuPanel->SetActive(true);
    ColorPauseButton(MENU_OPEN_COLOR);
    // Fog and anti-aliasing live in engine settings that other code can change, so the labels are
    // read afresh at each opening.
    UpdateUI();
    _isMenuOpened = true;
    if (TimeManager* tm = TimeManager::Instance()) tm->SetPaused(true);
}

void SettingsMenuController::OnContinueClick() {
    if (!menuPanel) return;
    ColorPauseButton(MENU_CLOSED_COLOR);
    menuPanel->SetActive(false);
    // Clears only the pause flag. The time manager then picks the scale again: 0.3 with the forge
    // popup open, else 2 in fast-forward, else 1 by default.
    if (TimeManager* tm = TimeManager::Instance()) tm->SetPaused(false);
    _isMenuOpened = false;
}

void SettingsMenuController::OnSpeedClick() {
    TimeManager* tm = TimeManager::Instance();
    if (!tm) return;
    const bool fast = tm->ToggleFastForward();
    if (speedIcon) speedIcon->color = fast ? eng::GREEN : eng::WHITE;
    ShowSpeed();
}

// The label names the factor the game runs at when nothing pauses or slows it.
void SettingsMenuController::ShowSpeed() {
    const TimeManager* tm = TimeManager::Instance();
    const float factor = tm && tm->IsFastForward() ? tm->fastSpeedMultiplier : 1.0f;
    if (speedLabel) speedLabel->SetText(fmt::format("×{:g}", factor));
}

void SettingsMenuController::OnFogToggleClick() {
    Settings::SetFog(!Settings::IsFogEnabled());
    UpdateUI();
}

void SettingsMenuController::OnDebugToggleClick() {
    Settings::SetDebug(!Settings::isDebugEnabled());
    if (debugPanel) debugPanel->SetActive(Settings::isDebugEnabled());
    UpdateUI();
}

void SettingsMenuController::OnMuteClick() {
    Settings::SetMute(!Settings::IsMuted());
    UpdateUI();
}

void SettingsMenuController::OnMSAAToggleClick() {
    Settings::SetMSAA(!MsaaIsOn());
    UpdateUI();
}

void SettingsMenuController::OnLQToggleClick() {
    Settings::SetOnlyLQ(!Settings::UseOnlyLQ());
    UpdateUI();
}

// The texts follow through the language-change notice this menu listens to.
void SettingsMenuController::OnLanguageToggleClick() {
    Loc::ToggleLanguage();
}

void SettingsMenuController::OnShakeToggleClick() {
    // Before any choice the stored value is -1, and the getter first settles it from the system's
    // wish. With reduced motion it becomes 0, so this click turns the shake on.
    Settings::SetCameraShake(!Settings::IsCameraShakeOn());
    UpdateUI();
}

// Both load at the end of the frame; the time scale comes back before, so nothing of the scene
// being left runs on paused.
void SettingsMenuController::OnRestartClick() {
    const eng::Scene* scene = eng::SceneManager::ActiveScene();
    if (!scene) return;
    LeaveMenu();
    eng::SceneManager::LoadScene(scene->name());
}

void SettingsMenuController::OnMainMenuClick() {
    LeaveMenu();
    eng::SceneManager::LoadScene(HOME_SCENE);
}

void SettingsMenuController::LeaveMenu() {
    OnContinueClick();
    if (TimeManager* tm = TimeManager::Instance()) tm->SetPaused(false);
}

void SettingsMenuController::OnMarkersToggleClick() {
    Settings::SetMarkers(!Settings::AreMarkersOn());
    UpdateUI();
}

void SettingsMenuController::UpdateUI() {
    SetKeyedText(fogButtonText, Settings::IsFogEnabled(), "fog_on", "fog_off");
    SetKeyedText(muteButtonText, Settings::IsMuted(), "mute_on", "mute_off");
    SetKeyedText(msaaButtonText, MsaaIsOn(), "msaa_on", "msaa_off");
    SetKeyedText(lqButtonText, Settings::UseOnlyLQ(), "lq_on", "lq_off");
    SetKeyedText(debugButtonText, Settings::isDebugEnabled(), "debug_on", "debug_off");
    SetKeyedText(langButtonText, true, "lang_btn", "lang_btn");
    SetKeyedText(shakeButtonText, Settings::IsCameraShakeOn(), "shake_on", "shake_off");
    SetKeyedText(markersButtonText, Settings::AreMarkersOn(), "markers_on", "markers_off");
}

// The pause button must show the menu state whenever there is a menu; a scene that forgot to
// set it gets one error line and a menu that still works.
void SettingsMenuController::ColorPauseButton(const eng::Color& color) {
    if (!pauseButtonImage) {
        eng::Log::ErrorOnce(MISSING_PAUSE_IMAGE);
        return;
    }
    pauseButtonImage->color = color;
}

}  // namespace game
