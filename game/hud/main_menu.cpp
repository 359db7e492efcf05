// main_menu.cpp — the main menu's button handlers. Depends on scene/scene and localization/loc.
#include "game/hud/main_menu.h"

#include "engine/scene/scene.h"
#include "game/localization/loc.h"

namespace game {

// An unknown scene is refused by the scene manager with an error line; the menu stays.
void MainMenu::Continue() {
    eng::SceneManager::LoadScene(GAME_SCENE);
}

void MainMenu::SchoolDay() {
    eng::SceneManager::LoadScene(SCHOOL_SCENE);
}

void MainMenu::LangToggle() {
    Loc::ToggleLanguage();
}

}  // namespace game
