// game_assets.cpp — loading the data files once, all or nothing.
#include "content/game_assets.h"

#include "content/characters/clip_library.h"  // Required for: ClipNames

namespace content {

namespace {
GameAssets g_assets;
}

const char* DefaultAssetDir() {
    return MOONFORGE_ASSET_DIR;
}

bool LoadGameAssets(const std::string& dir, std::string& error) {
    GameAssets loaded;
    if (!game::LoadEntityConfigs(dir + "/entity_types.json", ClipNames(), loaded.entityTypes,
                                 error))
        return false;
    if (!game::LoadItemDefinitions(dir + "/items.json", loaded.items, error)) return false;
    if (!game::LoadForgeConfig(dir + "/forge.json", loaded.forge, error)) return false;
    // Moving the vectors hands over their buffers: the item addresses stay what they were.
    g_assets = std::move(loaded);
    return true;
}

const GameAssets& Assets() {
    return g_assets;
}

}  // namespace content
