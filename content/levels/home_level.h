// home_level.h — the "home" scene: the main menu.
//
// The game's title under an anvil emblem over the backdrop (the protagonist idling in a lit
// corner of the arena, home_level_backdrop), a Continue button that loads the arena, a School
// Day button that loads the school, a language button that switches English and Russian and a
// store button that opens the game's store page (game/bridge/link_opener) and, once a run has
// ended, the arena's records under the title, all in the chosen language and laid out so they
// fit portrait and landscape screens.
#pragma once

#include "content/levels/home_level_backdrop.h"  // Required for: MenuBackdrop
#include "game/scene_names.h"                    // Required for: HOME_SCENE

namespace eng {
class GameObject;
}

namespace content {

using game::HOME_SCENE;

struct HomeHud {
    eng::GameObject* continueButton = nullptr;  // goes on with the stored arena run
    eng::GameObject* newRunButton = nullptr;    // a fresh arena run (asks first while one is kept)
    eng::GameObject* schoolButton = nullptr;    // the school day
    eng::GameObject* languageButton = nullptr;
    eng::GameObject* storeButton = nullptr;  // opens the game's store page
    eng::GameObject* title = nullptr;
    eng::GameObject* records = nullptr;  // the arena's records, hidden while there are none
    MenuBackdrop backdrop;               // the camera and the heroine behind the buttons
};

void RegisterHomeLevel();
const HomeHud& CurrentHomeHud();

}  // namespace content
