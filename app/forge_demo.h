// forge_demo.h — the arena's equipment economy, run headless from the command line.
//
// Loads the forge demo scene and plays the forge as a player would through its HUD: taps the
// forge button (granting a charge when the forge runs dry, as a level-up would), and in the
// compare popup taps the new item's card when its title shows ▲ (a better power score), else
// the equipped card. Prints each craft (rank, slot, name, power, kept or scrapped), then the
// forge level and the hero panel's two texts.
#pragma once

#include <cstdio>

#include "app/command_line.h"  // Required for: RunOptions

namespace app {

int RunForgeDemo(const RunOptions& options, std::FILE* out);

}  // namespace app
