// autoplay.h — the arena played by an autopilot, headless, from the command line.
//
// The autopilot uses only what a player can do through the HUD: it taps the forge button five
// times, turns auto-hunt on when the training dummy appears (auto-battle then walks to the
// nearest enemy and attacks), taps the forge whenever a charge is there and, in the compare
// popup, takes the new item when its title shows ▲, else keeps the equipped one. It prints one
// line per game minute (the clock, the player's level and health, kills, forge level and
// charges, the equipped items by rank) and the events as they happen (dummy placed, first wave,
// boss spawned and killed, player death). Same seed, same output. Depends on the gloam level.
#pragma once

#include <cstdio>

#include "app/command_line.h"

namespace app {

int RunAutoplay(const RunOptions& options, std::FILE* out);

}  // namespace app
