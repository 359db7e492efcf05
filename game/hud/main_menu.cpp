// main_menu.cpp — the main menu's button handlers and keys. Depends on scene/scene,
// input/input, platform/quit_request and localization/loc.
#include "game/hud/main_menu.h"

#include "engine/input/input.h"
#include "engine/platform/quit_request.h"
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

void MainMenu::Update() {
    if (eng::Input::GetKeyDown(eng::Key::Enter))
        Continue();
    else if (eng::Input::GetKeyDown(eng::Key::Escape))
        eng::QuitRequest::Ask();
}

void MainMenu::LangToggle() {
    Loc::ToggleLanguage();
}

}  // namespace game
