// hud_panels.h — one panel at a time in the middle of the arena's screen.
//
// The hero panel, the compare popup, the pause menu and the death card all sit in the middle of
// the screen. Late in each frame, after every tap and every Update, the highest-ranking one
// that is up stays and the others give way: the death card over the pause menu over the
// compare popup over the hero panel. The hero panel closes. The pause menu closes (as Continue)
// under the death card. The compare popup, a choice still to be made, hides while the pause
// menu covers it and comes back when the menu closes; under the death card it is dismissed,
// the run being over. Each panel may be none.
#pragma once

#include "engine/scene/component.h"  // Required for: Component

namespace game {

class DeathOverlay;
class HeroStatusManager;
class SettingsMenuController;
class UIItemComparePopup;

class HudPanels : public eng::Component {
public:
    // Set in the scene.
    HeroStatusManager* heroPanel = nullptr;
    UIItemComparePopup* comparePopup = nullptr;
    SettingsMenuController* pauseMenu = nullptr;
    DeathOverlay* deathCard = nullptr;

    // Enforces the rule now; LateUpdate calls it every frame.
    void Arrange();

protected:
    void LateUpdate() override { Arrange(); }
};

}  // namespace game
