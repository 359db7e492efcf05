// fuzz_data_files.cpp — every data-file loader on the same bytes.
//
// The entity types, the base items and the forge configuration each read the input as their
// file. Whatever the bytes, a loader returns: true with a usable result, or false with one
// message "<file>: $<path>: <problem>" and an empty result; a usable result has an Idle entry
// in every type, no two types of one name, forge levels numbered from 1 and no blank item
// name. Anything else (a crash, an escaped
// exception, a sanitizer report) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/characters/clip_library.h"  // Required for: ClipNames
#include "game/crowd/entity_config.h"         // Required for: EntityConfigSO, REQUIRED_TYPES
#include "game/equipment/equipment_data.h"  // Required for: ParseItemDefinitions, ParseForgeConfig

namespace {

void Check(bool ok, const std::string& error, bool empty, const char* file) {
    const std::string prefix = std::string(file) + ": $";
    const bool good = ok ? error.empty()
                         : error.compare(0, prefix.size(), prefix) == 0 && empty &&
                               error.find('\n') == std::string::npos;
    if (good) return;
    std::fprintf(stderr, "%s: %s, error '%s'\n", file, ok ? "taken" : "refused", error.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static const std::vector<std::string> clips = content::ClipNames();

    std::vector<game::EntityConfigSO> types;
    std::string error;
    bool ok = game::ParseEntityConfigs(text, "entity_types.json", clips, types, error);
    Check(ok, error, types.empty(), "entity_types.json");
    if (ok && types.size() < static_cast<size_t>(game::REQUIRED_TYPES)) std::abort();
    for (size_t t = 0; t < types.size(); ++t) {
        if (types[t].stateAnimations.empty()) std::abort();
        // Every state without a clip of its own plays the Idle entry, so one must be there.
        if (types[t].GetAnimationForState(game::EntityState::Idle).state != game::EntityState::Idle)
            std::abort();
        for (size_t u = 0; u < t; ++u)
            if (types[u].name == types[t].name) std::abort();
    }

    std::vector<game::ItemDefinitionSO> items;
    error.clear();
    ok = game::ParseItemDefinitions(text, "items.json", items, error);
    Check(ok, error, items.empty(), "items.json");
    for (const game::ItemDefinitionSO& item : items)
        if (item.itemName.find_first_not_of(" \t\r\n\f\v") == std::string::npos) std::abort();

    game::ForgeConfigSO forge;
    error.clear();
    ok = game::ParseForgeConfig(text, "forge.json", forge, error);
    Check(ok, error, forge.levels.empty(), "forge.json");
    if (ok) {
        if (forge.levels.empty() || forge.xpPerCraft < 0) std::abort();
        for (size_t l = 0; l < forge.levels.size(); ++l)
            if (forge.levels[l].level != static_cast<int>(l) + 1) std::abort();
        for (int i = 0; i < 64; ++i) forge.GetLevelData(1).RollRank();
    }
    return 0;
}
