// autoplay.h — the arena played by an autopilot, headless, from the command line.
//
// The autopilot (app/arena_autopilot) uses only what a player can do through the HUD. It prints
// one line per game minute (the clock, the player's level and health, kills, forge level and
// charges, the equipped items by rank) and the events as they happen (dummy placed, first wave,
// boss spawned and killed, player death). Same seed, same output. With --screenshots DIR it
// also writes DIR/minute-<n>.png at each minute line (and names it on the next line), with
// --screenshot PATH the last frame; both are drawn offscreen on request, so the game runs the
// same with and without them.
#pragma once

#include <cstdio>

#include "app/command_line.h"  // Required for: RunOptions

namespace app {

int RunAutoplay(const RunOptions& options, std::FILE* out);

}  // namespace app
