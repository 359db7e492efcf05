// game_layers.h — the physics layers the game's levels share with its code.
//
// "Wall" blocks waypoint edges and strikes, "Enviroment" is scenery that blocks strikes and the
// camera, "Door" marks the doors that stand on waypoints, "Player" is the player character.
#pragma once

namespace game {

struct GameLayers {
    int wall;        // "Wall"
    int enviroment;  // "Enviroment" (the name levels use)
    int door;        // "Door"
    int player;      // "Player"
};

// Defines the game's layers (idempotent) and returns their indices.
const GameLayers& DefineGameLayers();

}  // namespace game
