// settings_menu_controller.h — the in-game pause menu.
//
// The pause button opens the menu and pauses the game (a second press closes it as continue
// does); the option buttons toggle fog, anti-aliasing, low quality, mute, debug, the camera
// shake and the language; the speed button toggles fast-forward. The six button texts show the live
// state in the current language and are rewritten when the language changes. Every scene reference
// may be absent: the step that needs it is skipped. Restart loads the scene being played afresh
// (the arena run or the school day from its start) and Main Menu loads the home scene; both
// lift the pause first, so the scene that follows starts at normal speed. Without a TimeManager the
// menu still opens and closes, but nothing pauses or speeds up.
#pragma once

#include "engine/scene/component.h"  // Required for: Component
#include "game/scene_names.h"  // Required for: the scenes it loads

namespace eng {
class GameObject;
class Image;
class Text;
struct Color;
}  // namespace eng

namespace game {

class SettingsMenuController : public eng::Component {
public:
    eng::Image* pauseButtonImage = nullptr;  // recoloured to show whether the menu is open
    eng::Image* speedIcon = nullptr;         // green while fast-forward is on, else white
    eng::Text* speedLabel = nullptr;         // the speed factor: "×1", "×2"
    eng::GameObject* menuPanel = nullptr;    // the menu, shown and hidden as a whole
    eng::GameObject* debugPanel = nullptr;   // shown only while debug is on
    eng::Text* fogButtonText = nullptr;      // "Fog: On" / "Fog: Off"
    eng::Text* msaaButtonText = nullptr;     // "MSAA: On" / "MSAA: Off"
    eng::Text* lqButtonText = nullptr;       // "LQ: On" / "LQ: Off"
    eng::Text* muteButtonText = nullptr;     // "Mute: On" / "Mute: Off"
    eng::Text* debugButtonText = nullptr;    // "Debug: On" / "Debug: Off"
    eng::Text* langButtonText = nullptr;     // names the current language
    eng::Text* shakeButtonText = nullptr;    // "Shake: On" / "Shake: Off"
    eng::Text* markersButtonText = nullptr;  // "Markers: On" / "Markers: Off"

    void OnPauseClick();
    void OnContinueClick();
    void OnSpeedClick();
    void OnFogToggleClick();
    void OnDebugToggleClick();
    void OnMuteClick();
    void OnMSAAToggleClick();
    void OnLQToggleClick();
    void OnLanguageToggleClick();
    void OnShakeToggleClick();
    void OnMarkersToggleClick();
    void OnRestartClick();
    void OnMainMenuClick();

    bool isMenuOpened() const { return _isMenuOpened; }

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void UpdateUI();
    void ShowSpeed();
    void OpenMenu();
    void LeaveMenu();  // closes the menu and lifts the pause before a scene load
    void ColorPauseButton(const eng::Color& color);

    bool _isMenuOpened = false;  // the menu panel is shown and the game paused
};

}  // namespace game
