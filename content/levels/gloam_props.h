// gloam_props.h — the look of the arena "gloam": ground, wall trim, gates, the dais, props.
//
// The floor gets a flagstone plaza around the boss's dais, moss and gravel; the walls
// buttresses and merlons; the west and east gates an arch, a barred door and braziers; the two
// pillars and two rocks of the arena dressed as a column and a boulder cluster. Every drawn
// piece that stands off the floor collides as the box around its own vertices: the wall trim
// on "Wall", the rest on "Enviroment"; the floor's flat dressing is only drawn.
// Static pieces are merged into one mesh per material and cell of a grid over the arena, what
// stands apart from what lies flat on the floor, made once (no random numbers: the layout is
// the same in every run); the floor collides as one box and is drawn in tiles.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3

namespace game {
struct GameLayers;
}

namespace content {

// Floor, walls, gates, the boss's dais and the props, with their colliders.
void BuildGloamArena(const game::GameLayers& layers, eng::Vec3 bossSpawn);

}  // namespace content
