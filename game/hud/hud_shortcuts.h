// hud_shortcuts.h — desktop keys and gamepad buttons for the HUD's buttons, arena and school.
//
// Each frame reads eng::Input's key presses and clicks the button a finger would tap, so a key
// does exactly what the tap does. What the keys press depends on what is open:
//   the death overlay  Enter or Space: try again; Escape: main menu
//   the pause menu     Escape: continue (the pause button's second press)
//   the compare popup  1: keep the equipped item; 2: take the new one; Escape, Tab, R as below
//   otherwise          1: punch (the fist button); 2 or Space: the main attack; 3: kick;
//                      Q: auto-hunt; F: forge; Escape: pause menu; Tab: hero panel; R: speed;
//                      in the school Space stabs (the attack button), E uses the prompt and F
//                      grabs or lets go of a body
// A gamepad presses the same buttons: south (A) the main attack, west (X) punch, north (Y) kick,
// the left shoulder the forge (the school: grab and release), the right auto-hunt, west also
// the school's prompt, start the pause menu (and back); in the
// compare popup south takes the new item and east (B) keeps the equipped one; on the death
// overlay south tries again and east goes to the main menu.
// Movement stays with the "Move" action (W, A, S, D and the arrows) and the left stick; the
// right stick turns the camera. Every button may be absent: its key then does nothing. A
// level wires only the buttons it has, so a key shared by the two modes (F, west, the left
// shoulder) never presses two buttons.
#pragma once

#include "engine/scene/component.h"  // Required for: eng::Component

namespace eng {
class Button;
class GameObject;
}  // namespace eng

namespace game {

class HudShortcuts : public eng::Component {
public:
    // Set in the scene; each may be none.
    eng::Button* kickButton = nullptr;         // 1: "Punch"
    eng::Button* attackButton = nullptr;       // 2, Space: "HeavyPunch", the main attack
    eng::Button* heavyPunchButton = nullptr;   // 3: "Kick"
    eng::Button* autoHuntButton = nullptr;     // Q
    eng::Button* forgeButton = nullptr;        // F
    eng::Button* pauseButton = nullptr;        // Escape
    eng::Button* heroButton = nullptr;         // Tab
    eng::Button* speedButton = nullptr;        // R
    eng::Button* promptButton = nullptr;       // E: the school's interaction prompt
    eng::Button* dragButton = nullptr;         // F: the school's grab / release
    eng::Button* keepCardButton = nullptr;     // 1 while the compare popup is open
    eng::Button* replaceCardButton = nullptr;  // 2 while the compare popup is open
    eng::Button* retryButton = nullptr;        // Enter, Space on the death overlay
    eng::Button* homeButton = nullptr;         // Escape on the death overlay
    eng::GameObject* comparePopup = nullptr;   // open while active
    eng::GameObject* menuPanel = nullptr;      // the pause menu, open while active
    eng::GameObject* deathPanel = nullptr;     // the death overlay, shown while active

protected:
    void Update() override;

private:
    void OnDeathOverlay();
    void OnComparePopup();
    void InPlay();
};

}  // namespace game
