// forge_demo_level.h — the "forgedemo" scene: the arena's equipment economy without the arena.
//
// The crowd owner (for the player's base record), the forge with the base items and levels of
// the assets, six equipment slot views, the compare popup with its two cards, the hero status
// panel and the time manager, wired as the HUD wires them.
#pragma once

#include "content/hud/equipment_hud.h"  // Required for: EquipmentHud
#include "game/scene_names.h"  // Required for: FORGE_DEMO_SCENE

namespace content {

using game::FORGE_DEMO_SCENE;

void RegisterForgeDemoLevel();
// The widgets of the loaded forge demo scene (all null before it is built).
const EquipmentHud& CurrentForgeDemoHud();

}  // namespace content
