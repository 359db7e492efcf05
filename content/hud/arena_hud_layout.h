// arena_hud_layout.h — where the arena's HUD widgets sit, on a phone held either way and in a
// desktop window.
//
// One table for every screen: health and experience bars top left, the clock top centre, hero,
// speed and pause top right, the six equipment slots in a row beneath, the quest panel under
// the bars; the joystick's resting place bottom left; the three attacks, auto-hunt and the
// forge bottom right; the popup, tooltip, hero panel, settings menu and death overlay centred.
// On a landscape screen a second table reshapes the centred panels (two columns where they
// would be too tall). ApplyArenaHudLayout places the HUD for the
// screen's shape and keeps it matching when the shape changes (a window resized, a phone
// turned).
#pragma once

#include <span>
#include <vector>

#include "content/hud/hud_layout.h"  // Required for: HudPlacement

namespace eng {
class GameObject;
}

namespace content {

// The table for a portrait screen; every placement of the landscape table has its path here.
std::span<const HudPlacement> ArenaHudLayout();
// What changes on a landscape screen.
std::span<const HudPlacement> ArenaHudLandscapeLayout();
// The placements in force on a screen of this size: the portrait table with the landscape
// one's entries in place of their paths when the screen is wider than tall.
std::vector<HudPlacement> ArenaHudLayoutFor(eng::Vec2 screen);

// Places the HUD under `root` for the current screen and adds the component that re-places
// it when the screen turns between portrait and landscape.
void ApplyArenaHudLayout(eng::GameObject* root);

}  // namespace content
