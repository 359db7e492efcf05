// equipment_item.h — base items, crafted pieces and their stat lines.
//
// An ItemDefinitionSO is a base item (id, fallback name, slot, icon); an EquipmentItem a crafted
// piece of one: rank, up to three main stats and the stat lines rolled for it. Items are shared
// by whoever holds them (a slot view, the compare popup); a scrapped item is simply dropped.
// Texts: one line per stat, the localized stat names, the invariant number formats.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/equipment/item_types.h"  // Required for: ItemRank, EquipSlotType, StatType

namespace eng {
struct Sprite;
}

namespace game {

struct ItemDefinitionSO {
    std::string itemId;                 // id and localization key of the name
    std::string itemName;               // name when the id has no localized text
    EquipSlotType slotType = EquipSlotType::Weapon;
    const eng::Sprite* icon = nullptr;  // may be none

    std::string LocalizedName() const;
};

struct ItemAffix {
    StatType statType = StatType::Attack;
    float value = 0;         // in the unit of the kind
    bool isPercent = false;  // shown with a "%" sign

    // The localized name of the kind; the enumeration value as text outside 0..15.
    static std::string GetStatName(StatType type);
    // "Damage: +14", "Crit Chance: +6.5%", "Attack Speed: +0.10".
    std::string GetDisplayText() const;
};

struct EquipmentItem {
    const ItemDefinitionSO* definition = nullptr;  // shared, never owned
    ItemRank rank = ItemRank::F;
    int32_t mainAttack = 0;
    int32_t mainHealth = 0;
    int32_t mainDefense = 0;
    std::vector<ItemAffix> affixes;  // in rolled order

    int32_t ScrapXP() const;
    float ExactPowerScore() const;
    // Main stats (attack, armour, health) then the stat lines, one per line, no trailing break.
    std::string GetStatsDescription() const;
};

using EquipmentItemPtr = std::shared_ptr<EquipmentItem>;

}  // namespace game
