// arena_hud_layout.h — where the arena's HUD widgets sit on a phone held upright.
//
// Bars, quest and clock along the top; the equipment slots in a row beneath; pause, speed and
// the hero button in the top right; the joystick's resting place bottom left; the attack,
// auto-hunt and forge buttons bottom right; the popup, tooltip, hero panel and settings menu
// centred. Depends on content/hud/hud_layout.
#pragma once

#include <span>

#include "content/hud/hud_layout.h"

namespace content {

std::span<const HudPlacement> ArenaHudLayout();

}  // namespace content
