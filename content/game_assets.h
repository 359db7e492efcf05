// game_assets.h — the data files the levels are built from.
//
// Loaded once before the first frame from the asset folder; a bad file stops the start with one
// message naming the file, the place in it and the problem. Depends on crowd/entity_config.
#pragma once

#include <string>
#include <vector>

#include "game/crowd/entity_config.h"

namespace content {

struct GameAssets {
    std::vector<game::EntityConfigSO> entityTypes;  // assets/entity_types.json
};

// The folder the build was configured with (the repository's assets/).
const char* DefaultAssetDir();
// Loads every data file from `dir`; false with `error` set on the first bad one.
bool LoadGameAssets(const std::string& dir, std::string& error);
const GameAssets& Assets();

}  // namespace content
