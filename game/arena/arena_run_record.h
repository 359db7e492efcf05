// arena_run_record.h — an arena run as it is stored between starts of the game.
//
// Everything the run needs to go on where it stopped: the arena clock and whether a boss (or the
// training dummy) stands, the tutorial's progress, the player's level, experience and health,
// the forge, the equipped items with every stat line, the kills so far and the random
// generator's state. The crowd itself is not stored: the arena rebuilds it at the stored clock.
// Encoded as one versioned JSON text; decoding checks every field and refuses the whole record
// (with the reason) rather than hand back part of it.
#pragma once

#include <cstdint>      // Required for: int32_t, uint32_t
#include <optional>     // Required for: DecodeArenaRun's result
#include <string>       // Required for: std::string
#include <string_view>  // Required for: the text decoded
#include <vector>       // Required for: the items and their stat lines

namespace game {

struct SavedAffix {
    int32_t statType = 0;    // StatType
    float value = 0;         // in the unit of the kind
    bool isPercent = false;  // shown with a "%" sign

    bool operator==(const SavedAffix&) const = default;
};

struct SavedItem {
    int32_t slot = 0;    // EquipSlotType of the slot view holding it
    std::string itemId;  // the base item's id in the item database
    int32_t rank = 0;    // ItemRank
    int32_t mainAttack = 0;
    int32_t mainHealth = 0;
    int32_t mainDefense = 0;
    std::vector<SavedAffix> affixes;  // in rolled order

    bool operator==(const SavedItem&) const = default;
};

struct ArenaRunRecord {
    static constexpr int32_t VERSION = 1;  // raised whenever a field changes meaning

    float arenaSeconds = 0;    // the arena clock
    bool bossAlive = false;    // slot 1 holds the dummy (tutorial) or a boss (after it)
    float bossHealth = 0;      // its hit points left
    int32_t tutorialStep = 0;  // TutorialQuests::TutorialStep
    int32_t forgeUses = 0;     // forge uses counted by the tutorial's first quest
    int32_t playerLevel = 1;   // AbilityManager
    float playerXP = 0;
    float xpToNextLevel = 110;
    float health = 0;  // slot 0's record
    float healthMax = 0;
    int32_t armor = 0;
    int32_t damage = 0;
    int32_t forgeLevel = 1;  // AnvilManager
    int32_t forgeCharges = 0;
    int32_t forgeXP = 0;
    int32_t godRollCharges = 0;    // ItemGenerator
    int32_t kills = 0;             // enemies killed this run
    uint32_t rng[4] = {};          // the global generator's state
    std::vector<SavedItem> items;  // one per filled slot

    bool operator==(const ArenaRunRecord&) const = default;
};

std::string EncodeArenaRun(const ArenaRunRecord& record);
// The record in `text`; nullopt with `why` set when the text is not a whole, valid record of
// this version.
std::optional<ArenaRunRecord> DecodeArenaRun(std::string_view text, std::string& why);

}  // namespace game
