// forge_demo_level.h — the "forgedemo" scene: the arena's equipment economy without the arena.
//
// The crowd owner (for the player's base record), the forge with the base items and levels of
// the assets, six equipment slot views, the compare popup with its two cards, the hero status
// panel and the time manager, wired as the HUD wires them. ForgeDemoHud hands a driver the
// widgets a player would touch and read. Depends on content/game_assets and the game's
// equipment and HUD components.
#pragma once

namespace eng {
class Button;
class GameObject;
class Text;
}  // namespace eng

namespace game {
class AnvilManager;
class UIItemComparePopup;
class HeroStatusManager;
}  // namespace game

namespace content {

constexpr const char* FORGE_DEMO_SCENE = "forgedemo";

struct ForgeDemoHud {
    game::AnvilManager* forge = nullptr;
    eng::GameObject* forgeButton = nullptr;  // tap: craft
    eng::Text* chargeCounter = nullptr;
    game::UIItemComparePopup* popup = nullptr;
    eng::GameObject* keepCard = nullptr;     // tap: keep the equipped item
    eng::GameObject* replaceCard = nullptr;  // tap: take the new item
    eng::Text* pendingTitle = nullptr;       // shows ▲ / ▼ against the equipped item
    eng::GameObject* heroButton = nullptr;   // tap: open or close the hero panel
    game::HeroStatusManager* hero = nullptr;
    eng::Text* offenseText = nullptr;
    eng::Text* defenseText = nullptr;
};

void RegisterForgeDemoLevel();
// The widgets of the loaded forge demo scene (all null before it is built).
const ForgeDemoHud& CurrentForgeDemoHud();

}  // namespace content
