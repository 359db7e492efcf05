// gloam_level.h — the "gloam" scene: the arena.
//
// A walled floor around the boss spawn with scenery on "Enviroment", the two gates west and
// east, the player at the south end, the boss body, the follow camera, and the whole HUD as
// widget models: the floating joystick, the three attack buttons, auto-hunt, the forge with its
// slots, popup, tooltip and hero panel, the experience and health bars, the arena clock, the
// tutorial panel, the pause and speed buttons with the settings menu, the death overlay and
// the keyboard shortcuts (content/hud/arena_hud). ArenaHud hands a driver (a test, the
// autoplay) what a player touches and reads.
#pragma once

#include "content/hud/arena_hud.h"  // Required for: ArenaHud
#include "game/scene_names.h"  // Required for: GLOAM_SCENE

namespace content {

using game::GLOAM_SCENE;

void RegisterGloamLevel();
// The widgets of the loaded arena (all null before it is built).
const ArenaHud& CurrentArenaHud();

}  // namespace content
