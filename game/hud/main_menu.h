// main_menu.h — the buttons of the main menu scene.
//
// Continue loads the game level "gloam" at the end of the frame, replacing the main menu, and
// has it continue the stored arena run (a new run when there is none); NewRun starts the arena
// afresh, but while a run is stored its first press only asks (its label turns to the question)
// and the second throws the run away; SchoolDay loads the school day ("school") the same way;
// LangToggle switches between English and Russian. On a keyboard Enter presses Continue and
// Escape asks to quit (the desktop window closes; a web page stays). Needs no time manager.
#pragma once

#include "engine/scene/component.h"  // Required for: Component
#include "game/scene_names.h"  // Required for: the scenes it loads

namespace game {

class LocalizedText;

class MainMenu : public eng::Component {
public:
    static constexpr const char* GAME_SCENE = GLOAM_SCENE;
    static constexpr const char* NEW_RUN_KEY = "new_run";
    static constexpr const char* NEW_RUN_CONFIRM_KEY = "new_run_confirm";

    LocalizedText* newRunLabel = nullptr;  // New Run's label; shows the question (may be none)

    void Continue();
    void NewRun();
    void SchoolDay();
    void LangToggle();
    bool IsAskingToDiscard() const { return _asking; }

protected:
    void Update() override;

private:
    void ShowNewRunLabel(const char* key);
    bool _asking = false;  // New Run was pressed once while a run is stored
};

}  // namespace game
