// fuzz_data_files.cpp — every data-file loader on the same bytes.
//
// The entity types, the base items and the forge configuration each read the input as their
// file. Whatever the bytes, a loader returns: true with a usable result, or false with one
// message "<file>: $<path>: <problem>" and an empty result. Anything else (a crash, an escaped
// exception, a sanitizer report) is a finding. Depends on the loaders and the clip names.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/characters/clip_library.h"
#include "game/crowd/entity_config.h"
#include "game/equipment/equipment_data.h"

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
    for (const game::EntityConfigSO& t : types)
        if (t.stateAnimations.empty()) std::abort();

    std::vector<game::ItemDefinitionSO> items;
    error.clear();
    ok = game::ParseItemDefinitions(text, "items.json", items, error);
    Check(ok, error, items.empty(), "items.json");

    game::ForgeConfigSO forge;
    error.clear();
    ok = game::ParseForgeConfig(text, "forge.json", forge, error);
    Check(ok, error, forge.levels.empty(), "forge.json");
    if (ok) {
        if (forge.levels.empty() || forge.xpPerCraft < 0) std::abort();
        for (int i = 0; i < 64; ++i) forge.GetLevelData(1).RollRank();
    }
    return 0;
}
