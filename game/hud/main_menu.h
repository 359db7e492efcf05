// main_menu.h — the two buttons of the main menu scene.
//
// Continue loads the game level "gloam" at the end of the frame, replacing the main menu;
// SchoolDay loads the school day ("school") the same way; LangToggle switches between English
// and Russian. On a keyboard Enter presses Continue and Escape asks to quit (the desktop window
// closes; a web page stays). Needs no time manager. Depends on scene/scene, input/input,
// platform/quit_request and localization/loc.
#pragma once

#include "engine/scene/component.h"
#include "game/scene_names.h"  // Required for: the scenes it loads

namespace game {

class MainMenu : public eng::Component {
public:
    static constexpr const char* GAME_SCENE = GLOAM_SCENE;

    void Continue();
    void SchoolDay();
    void LangToggle();

protected:
    void Update() override;
};

}  // namespace game
