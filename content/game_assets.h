// game_assets.h — the data files the levels are built from.
//
// Loaded once before the first frame from the asset folder; a bad file stops the start with one
// message naming the file, the place in it and the problem. The base items are loaded into a
// list that is never resized afterwards, so crafted pieces may point at them for the whole run.
#pragma once

#include <string>
#include <vector>

#include "game/crowd/entity_config.h"  // Required for: EntityConfigSO
#include "game/equipment/equipment_data.h"

namespace content {

struct GameAssets {
    std::vector<game::EntityConfigSO> entityTypes;  // assets/entity_types.json
    std::vector<game::ItemDefinitionSO> items;      // assets/items.json; filled once, never resized
    game::ForgeConfigSO forge;                      // assets/forge.json; at least one level
};

// The folder the build was configured with (the repository's assets/).
const char* DefaultAssetDir();
// Loads entity_types.json, items.json and forge.json from `dir`, in that order; false with
// `error` set on the first bad one, the previously loaded assets then stay as they were.
// A successful reload replaces the items: pieces made from the old ones must be dropped first.
bool LoadGameAssets(const std::string& dir, std::string& error);
const GameAssets& Assets();

}  // namespace content
