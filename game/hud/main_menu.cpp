// main_menu.cpp — the main menu's button handlers and keys.
#include "game/hud/main_menu.h"

#include "engine/input/input.h"            // Required for: Input, Key
#include "engine/platform/quit_request.h"  // Required for: QuitRequest
#include "engine/scene/scene.h"            // Required for: SceneManager
#include "game/arena/arena_run.h"          // Required for: ArenaRun
#include "game/localization/loc.h"         // Required for: Loc
#include "game/localization/localized_text.h"

namespace game {

// An unknown scene is refused by the scene manager with an error line; the menu stays.
void MainMenu::Continue() {
    ArenaRun::EnterFromMenu(true);
    eng::SceneManager::LoadScene(GAME_SCENE);
}

void MainMenu::NewRun() {
    if (ArenaRun::HasStoredRun() && !_asking) {
        _asking = true;  // asked once; the next press means it
        ShowNewRunLabel(NEW_RUN_CONFIRM_KEY);
        return;
    }
    _asking = false;
    ShowNewRunLabel(NEW_RUN_KEY);
    ArenaRun::DiscardStoredRun();
    ArenaRun::EnterFromMenu(false);
    eng::SceneManager::LoadScene(GAME_SCENE);
}

void MainMenu::ShowNewRunLabel(const char* key) {
    if (!newRunLabel) return;
    newRunLabel->key = key;
    newRunLabel->Refresh();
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
