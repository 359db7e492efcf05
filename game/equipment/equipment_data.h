// equipment_data.h — the base items and the forge configuration as data files.
//
// assets/items.json lists the base items (id, fallback name, slot); assets/forge.json the forge
// levels with their experience thresholds and rank weights. A bad file is refused with one
// message "<file>: <json path>: <problem>", so the game can stop before its first frame; a
// forge without levels, a level whose "level" is not its place in the list (1, 2, ...), a
// slot without a base item, an empty or blank item name and experience figures beyond their
// bounds are refused here, not found out in play.
#pragma once

#include <string>
#include <vector>

#include "game/equipment/item_generator.h"  // Required for: ForgeConfigSO

namespace game {

bool ParseItemDefinitions(const std::string& text, const std::string& sourceName,
                          std::vector<ItemDefinitionSO>& out, std::string& error);
bool ParseForgeConfig(const std::string& text, const std::string& sourceName, ForgeConfigSO& out,
                      std::string& error);
bool LoadItemDefinitions(const std::string& path, std::vector<ItemDefinitionSO>& out,
                         std::string& error);
bool LoadForgeConfig(const std::string& path, ForgeConfigSO& out, std::string& error);

}  // namespace game
