/*
 * Registers four named physics layers and hands out their indices.
 */
#include "game/game_layers.h"

#include "engine/physics/layers.h"  // Required for: Layers

namespace game {

const GameLayers& DefineGameLayers() {
    // One shared record, refilled on every call, so references returned earlier stay valid.
    static GameLayers layers;
    layers.wall = eng::Layers::Define("Wall");
    layers.enviroment = eng::Layers::Define("Enviroment");
    layers.door = eng::Layers::Define("Door");
    layers.player = eng::Layers::Define("Player");
    return layers;
}

}  // namespace game
