// equipment_hud.h — the forge's part of the HUD, as every level with a forge builds it.
//
// The forge (with the assets' base items and levels), its button and charge counter, one
// equipment slot view per slot type, the compare popup with its two cards, the item tooltip and
// the hero status button and panel, all as widget models under a canvas object. EquipmentHud
// hands a driver (a test, the autoplay) the widgets a player would touch and read. Faces and
// pictures come from the HUD atlas (hud_art); the charge counter is a badge on the forge button.
#pragma once

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace game {
class AnvilManager;
class HeroStatusManager;
class UIItemComparePopup;
}  // namespace game

namespace content {

struct EquipmentHud {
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

// Builds the forge HUD under `canvas`; call inside a scene builder.
EquipmentHud BuildEquipmentHud(eng::Transform* canvas);

}  // namespace content
