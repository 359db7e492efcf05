// hud_panels.cpp — letting the highest-ranking panel keep the middle of the screen.
#include "game/hud/hud_panels.h"

#include "engine/scene/game_object.h"           // Required for: GameObject
#include "game/hud/death_overlay.h"             // Required for: DeathOverlay
#include "game/hud/hero_status_manager.h"       // Required for: HeroStatusManager
#include "game/hud/settings_menu_controller.h"  // Required for: SettingsMenuController
#include "game/hud/ui_item_compare_popup.h"     // Required for: UIItemComparePopup

namespace game {

void HudPanels::Arrange() {
    const bool dead = deathCard && deathCard->IsShown();
    if (dead && pauseMenu && pauseMenu->isMenuOpened()) pauseMenu->OnContinueClick();
    const bool paused = !dead && pauseMenu && pauseMenu->isMenuOpened();

    if (comparePopup) {
        eng::GameObject* popup = comparePopup->gameObject();
        if (dead) {
            comparePopup->Dismiss();
        } else if (comparePopup->IsOpen() && popup->activeSelf() == paused) {
            // Shown again the frame the menu closes, with the choice it held.
            popup->SetActive(!paused);
        }
    }
    const bool popupUp = comparePopup && comparePopup->IsOpen() && !dead;
    if (heroPanel && (dead || paused || popupUp)) heroPanel->ClosePanel();
}

}  // namespace game
