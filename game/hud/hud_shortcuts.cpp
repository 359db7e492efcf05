// hud_shortcuts.cpp — which key clicks which button in each state of the HUD.
#include "game/hud/hud_shortcuts.h"

#include "engine/input/gamepad.h"      // Required for: eng::Gamepad, PadButton
#include "engine/input/input.h"        // Required for: eng::Input, Key
#include "engine/scene/game_object.h"  // Required for: GameObject::activeInHierarchy
#include "engine/ui/widgets.h"         // Required for: eng::Button::Click

namespace game {

namespace {

using eng::Input;
using eng::Key;

bool IsOpen(const eng::GameObject* obj) {
    return obj && obj->activeInHierarchy();
}

// Clicks `button` (as a tap does: nothing while it is not interactable or not shown) when `key`
// went down this frame.
void Press(Key key, eng::Button* button) {
    if (button && Input::GetKeyDown(key)) button->Click();
}

// The same for a gamepad button.
void Press(eng::PadButton pad, eng::Button* button) {
    if (button && eng::Gamepad::GetButtonDown(pad)) button->Click();
}

}  // namespace

void HudShortcuts::Update() {
    if (IsOpen(deathPanel)) {
        OnDeathOverlay();
    } else if (IsOpen(menuPanel)) {
        Press(Key::Escape, pauseButton);
        Press(eng::PadButton::Start, pauseButton);
    } else if (IsOpen(comparePopup)) {
        OnComparePopup();
    } else {
        InPlay();
    }
}

void HudShortcuts::OnDeathOverlay() {
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space)) {
        if (retryButton) retryButton->Click();
        return;
    }
    Press(Key::Escape, homeButton);
    Press(eng::PadButton::South, retryButton);
    Press(eng::PadButton::East, homeButton);
}

void HudShortcuts::OnComparePopup() {
    Press(Key::Num1, keepCardButton);
    Press(Key::Num2, replaceCardButton);
    Press(Key::Escape, pauseButton);
    Press(Key::Tab, heroButton);
    Press(Key::R, speedButton);
    Press(eng::PadButton::East, keepCardButton);
    Press(eng::PadButton::South, replaceCardButton);
    Press(eng::PadButton::Start, pauseButton);
}

void HudShortcuts::InPlay() {
    Press(Key::Num1, kickButton);
    if (Input::GetKeyDown(Key::Num2) || Input::GetKeyDown(Key::Space)) {
        if (attackButton) attackButton->Click();
    }
    Press(Key::Num3, heavyPunchButton);
    Press(Key::Q, autoHuntButton);
    Press(Key::F, forgeButton);
    Press(Key::F, dragButton);
    Press(Key::E, promptButton);
    Press(Key::Escape, pauseButton);
    Press(Key::Tab, heroButton);
    Press(Key::R, speedButton);
    Press(eng::PadButton::South, attackButton);
    Press(eng::PadButton::West, kickButton);
    Press(eng::PadButton::North, heavyPunchButton);
    Press(eng::PadButton::West, promptButton);
    Press(eng::PadButton::LeftShoulder, forgeButton);
    Press(eng::PadButton::LeftShoulder, dragButton);
    Press(eng::PadButton::RightShoulder, autoHuntButton);
    Press(eng::PadButton::Start, pauseButton);
}

}  // namespace game
