// item_generator.h — random equipment, and the forge configuration that ranks it.
//
// The forge's level gives rank weights (ForgeLevelData::RollRank); Generate rolls the slot's
// main stats and the rank's stat lines, everything scaled by 1.3 to the power of the rank. A
// god-roll charge makes the next ranked item repeat its first stat line. All draws use the
// engine's global generator.
#pragma once

#include <cstdint>
#include <vector>

#include "game/equipment/equipment_item.h"  // Required for: ItemDefinitionSO, ItemAffix

namespace game {

struct ForgeLevelData {
    int32_t level = 0;          // label only
    int32_t xpToNextLevel = 0;  // experience to leave this level; <= 0: the last reachable
    float weightF = 70;
    float weightE = 25;
    float weightD = 5;
    float weightC = 0;
    float weightB = 0;
    float weightA = 0;
    float weightS = 0;

    ItemRank RollRank() const;
};

struct ForgeConfigSO {
    int32_t xpPerCraft = 15;               // forge experience per crafted item
    std::vector<ForgeLevelData> levels;    // entry 0 is level 1; never empty once loaded

    // The entry of a 1-based level, clamped to the list. Loaded configs have at least one entry;
    // an empty list gives the default level and logs one error.
    const ForgeLevelData& GetLevelData(int32_t currentLevel) const;
    int32_t MaxLevel() const { return static_cast<int32_t>(levels.size()); }
};

class ItemGenerator {
public:
    static inline int32_t GodRollCharges = 0;  // god rolls left; reset when a level starts
    static const StatType AllAffixPool[STAT_TYPE_COUNT];

    // A new item of `def` at `rank`. A null `def` gives no item (null) and logs one error.
    static EquipmentItemPtr Generate(const ItemDefinitionSO* def, ItemRank rank);

private:
    static ItemAffix RollAffix(StatType statType, float rankMultiplier);
};

}  // namespace game
