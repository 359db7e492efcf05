// equipment_data.cpp — loading the base items and the forge configuration.
#include "game/equipment/equipment_data.h"

#include <fmt/format.h>

#include <cmath>
#include <unordered_set>

#include "game/data/json_reader.h"  // Required for: JsonReader, Json, QuotedText

namespace game {

namespace {

// Bounds of the forge's experience figures: far above any real forge, and low enough that a
// level's threshold plus a craft's experience never leaves int range.
constexpr int MAX_XP_PER_CRAFT = 1000000;
// Even at both bounds a level's sum stays in range: 1,000,000,000 + 1,000,000 = 1,001,000,000,
// under the int32 limit of 2,147,483,647.
constexpr int MAX_XP_TO_NEXT_LEVEL = 1000000000;

// Whether a name shows nothing: empty, or only spaces and line breaks.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

struct Reader : JsonReader {
    bool Item(const Json& v, const std::string& path, ItemDefinitionSO& out) {
        if (!Object(v, path)) return false;
        if (!String(v, path, "itemId", out.itemId) || !String(v, path, "itemName", out.itemName))
            return false;
        if (out.itemId.empty()) return Fail(path + ".itemId", "must not be empty");
        // The name is what the panels and the compare popup show of the item.
        if (IsBlank(out.itemName)) return Fail(path + ".itemName", "must not be empty or blank");
        std::string slot;
        if (!String(v, path, "slotType", slot)) return false;
        if (!ParseSlotName(slot.c_str(), out.slotType))
            return Fail(path + ".slotType", "unknown slot " + QuotedText(slot));
        return true;
    }

    // Zero is allowed and gives the rank no share of the rolls.
    bool Weight(const Json& v, const std::string& path, const char* key, float& out) {
        if (!Number(v, path, key, out)) return false;
        if (out < 0) return Fail(path + "." + key, "must not be negative");
        return true;
    }

    // `expected` is the level's number, its place in the list from 1: the forge counts levels
    // by that place and shows the number, so the two must agree.
    bool Level(const Json& v, const std::string& path, int expected, ForgeLevelData& out) {
        if (!Object(v, path)) return false;
        // A threshold of 0 or less marks the last reachable level.
        if (!Integer(v, path, "level", out.level)) return false;
        if (out.level != expected)
            return Fail(path + ".level",
                        fmt::format("must be {} (its place in the list)", expected));
        if (!Integer(v, path, "xpToNextLevel", out.xpToNextLevel, -1, MAX_XP_TO_NEXT_LEVEL))
            return false;
        if (!Weight(v, path, "weightF", out.weightF) || !Weight(v, path, "weightE", out.weightE) ||
            !Weight(v, path, "weightD", out.weightD) || !Weight(v, path, "weightC", out.weightC) ||
            !Weight(v, path, "weightB", out.weightB) || !Weight(v, path, "weightA", out.weightA) ||
            !Weight(v, path, "weightS", out.weightS))
            return false;
        const float total = out.weightF + out.weightE + out.weightD + out.weightC + out.weightB +
                            out.weightA + out.weightS;
        if (total == 0) return Fail(path, "rank weights must not all be 0");
        if (!std::isfinite(total)) return Fail(path, "rank weights are too large");
        return true;
    }
};

// A slot without a base item could never be filled by the forge.
void RequireEverySlot(Reader& r, const std::vector<ItemDefinitionSO>& items) {
    // Relies on the slot values running from 0 to EQUIP_SLOT_COUNT - 1. Several items may share a
    // slot; the first slot without one ends the check.
    for (int s = 0; s < EQUIP_SLOT_COUNT; ++s) {
        const auto slot = static_cast<EquipSlotType>(s);
        bool found = false;
        for (const ItemDefinitionSO& item : items) found = found || item.slotType == slot;
        if (!found) {
            r.Fail("$.items", fmt::format("no base item for the slot \"{}\"", SlotName(slot)));
            return;
        }
    }
}

std::string WithSource(const std::string& sourceName, const std::string& problem) {
    return sourceName + ": " + problem;
}

// Runs a read step; a JSON library exception (none is expected after the type checks) becomes a
// refusal of the document instead of escaping the loader.
template <typename Fn>
void Guarded(Reader& r, Fn&& step) {
    try {
        step();
    } catch (const Json::exception& e) {
        r.Fail("$", e.what());
    }
}

}  // namespace

bool ParseItemDefinitions(const std::string& text, const std::string& sourceName,
                          std::vector<ItemDefinitionSO>& out, std::string& error) {
    // Emptied before anything can fail, so a refused document leaves no items from an earlier
    // load.
    out.clear();
    Json doc;
    if (!ParseJsonText(text, sourceName, doc, error)) return false;
    Reader r;
    std::vector<ItemDefinitionSO> items;
    Guarded(r, [&] {
        const Json* list = r.Object(doc, "$") ? r.Array(doc, "$", "items") : nullptr;
        if (list && list->empty()) r.Fail("$.items", "must not be empty");
        // An empty list is not null but has already recorded its error, so both conditions are
        // needed.
        if (!list || !r.error.empty()) return;
        // Sized once: the forge and every crafted piece point into this list.
        items.resize(list->size());
        std::unordered_set<std::string> ids;
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string path = fmt::format("$.items[{}]", i);
            if (!r.Item((*list)[i], path, items[i])) return;
            // insert reports false for an id already in the set: with ids a, b, a the error names
            // $.items[2].itemId.
            if (!ids.insert(items[i].itemId).second) {
                r.Fail(path + ".itemId", "duplicate id " + QuotedText(items[i].itemId));
                return;
            }
        }
        RequireEverySlot(r, items);
    });
    if (!r.error.empty()) {
        error = WithSource(sourceName, r.error);
        return false;
    }
    // The move hands over the list's buffer, so the elements keep their addresses. Loading into
    // the same list again destroys them, so no crafted item may still point there.
    out = std::move(items);
    return true;
}

bool ParseForgeConfig(const std::string& text, const std::string& sourceName, ForgeConfigSO& out,
                      std::string& error) {
    out = ForgeConfigSO{};
    Json doc;
    if (!ParseJsonText(text, sourceName, doc, error)) return false;
    Reader r;
    ForgeConfigSO config;
    Guarded(r, [&] {
        if (!r.Object(doc, "$") ||
            !r.Integer(doc, "$", "xpPerCraft", config.xpPerCraft, 0, MAX_XP_PER_CRAFT))
            return;
        const Json* list = r.error.empty() ? r.Array(doc, "$", "levels") : nullptr;
        if (list && list->empty()) r.Fail("$.levels", "must not be empty");
        if (!list || !r.error.empty()) return;
        config.levels.resize(list->size());
        for (size_t l = 0; l < config.levels.size(); ++l)
            if (!r.Level((*list)[l], fmt::format("$.levels[{}]", l), static_cast<int>(l) + 1,
                         config.levels[l]))
                return;
    });
    if (!r.error.empty()) {
        error = WithSource(sourceName, r.error);
        return false;
    }
    out = std::move(config);
    return true;
}

bool LoadItemDefinitions(const std::string& path, std::vector<ItemDefinitionSO>& out,
                         std::string& error) {
    // Cleared here too, because a failed file read skips the parser and its own clearing.
    out.clear();
    std::string text;
    return ReadTextFile(path, text, error) && ParseItemDefinitions(text, path, out, error);
}

bool LoadForgeConfig(const std::string& path, ForgeConfigSO& out, std::string& error) {
    out = ForgeConfigSO{};
    std::string text;
    // The path doubles as the source name that starts the parser's messages.
    return ReadTextFile(path, text, error) && ParseForgeConfig(text, path, out, error);
}

}  // namespace game
