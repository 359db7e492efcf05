// school_hud.h — the school day's HUD, built under one canvas object.
//
// The floating joystick (the camera turns by dragging the right half, as in the arena), the
// current period with its time left (the period names follow the language), the police
// countdown panel, the floating interaction prompt (its button uses the chosen interactable;
// E on a keyboard does the same; pinned to the screen's edge, clear of the top line and the
// action buttons, while its object is behind the camera or off screen), the stab button and the
// drag button reading "Grab" or "Release" (localized) and the end-of-day panel with the verdict,
// three grades and the continue button (fixed English texts); a pause button opening the pause
// menu (Continue, Restart Day, Main Menu, language and sound; Escape or a gamepad's Start
// does the same while the day is on); the exit's prompt asks to confirm while the rival lives
// or the knife exists (Enter or E leaves, Escape stays). Laid out for portrait and landscape.
#pragma once

#include "content/hud/school_hud_goal.h"  // Required for: SchoolGoalWidgets

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace game {
class DynamicJoystick;
class EndScreen;
class IK;
class InteractionManager;
class InteractionUI;
class SettingsMenuController;
}  // namespace game

namespace content {

struct SchoolHud {
    eng::GameObject* canvas = nullptr;
    game::DynamicJoystick* joystick = nullptr;
    eng::Text* periodText = nullptr;    // "Lesson", "Break", ...
    eng::Text* timeLeftText = nullptr;  // "2:41"
    eng::GameObject* policePanel = nullptr;
    eng::Text* policeText = nullptr;
    eng::GameObject* promptButton = nullptr;
    eng::Text* promptLabel = nullptr;
    game::InteractionUI* prompt = nullptr;
    game::EndScreen* endScreen = nullptr;
    eng::GameObject* endPanel = nullptr;
    eng::GameObject* continueButton = nullptr;
    eng::GameObject* stabButton = nullptr;   // the knife's attack
    eng::GameObject* dragButton = nullptr;   // grabs the nearest body or lets go
    eng::Text* dragLabel = nullptr;          // "Grab" or "Release"
    eng::GameObject* pauseButton = nullptr;  // opens and closes the pause menu
    eng::GameObject* menuPanel = nullptr;    // the pause menu, open while active
    game::SettingsMenuController* menu = nullptr;
    eng::GameObject* killFlash = nullptr;    // the screen's red flash on a kill
    eng::GameObject* exitConfirm = nullptr;  // "Leave now?" while leaving would lose the day
    eng::Text* exitConfirmText = nullptr;
    eng::GameObject* exitLeaveButton = nullptr;  // its "Leave"
    SchoolGoalWidgets goal;  // the opening card, the objective line, the marker and its arrow
};

// Builds the HUD under a new root object "HUD"; call inside a scene builder. `camera` turns the
// joystick's directions.
SchoolHud BuildSchoolHud(eng::Transform* camera);
// Hooks the prompt's button and the keyboard to the interaction selector, and the stab and drag
// buttons (Space and F on a keyboard) to the knife hand `hand`, when there is one.
void BindSchoolHud(const SchoolHud& hud, game::InteractionManager* interaction,
                   game::IK* hand = nullptr);
// The period's name key in the localization table.
const char* PeriodKey(int period);

}  // namespace content
