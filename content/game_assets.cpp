#include "content/game_assets.h"

namespace content {

namespace {
GameAssets g_assets;
}

const char* DefaultAssetDir() {
    return MOONFORGE_ASSET_DIR;
}

bool LoadGameAssets(const std::string& dir, std::string& error) {
    GameAssets loaded;
    if (!game::LoadEntityConfigs(dir + "/entity_types.json", loaded.entityTypes, error))
        return false;
    g_assets = std::move(loaded);
    return true;
}

const GameAssets& Assets() {
    return g_assets;
}

}  // namespace content
