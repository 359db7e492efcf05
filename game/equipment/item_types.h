// item_types.h — ranks, equipment slots and stat kinds.
//
// Flat kinds carry points; percent kinds carry percent units (12.5 = 12.5 %).
#pragma once

#include <cstdint>

namespace game {

enum class ItemRank : int32_t { F = 0, E = 1, D = 2, C = 3, B = 4, A = 5, S = 6 };

enum class EquipSlotType : int32_t { Weapon = 0, Head = 1, Finger = 2, Hand = 3, Body = 4, Feet = 5 };

enum class StatType : int32_t {
    Attack = 0,              // damage points
    Health = 1,              // hit points
    Defense = 2,             // armour points
    DamagePercent = 3,       // % of total damage
    HealthPercent = 4,       // % of total maximum health
    ArmorPercent = 5,        // % of total armour
    AttackSpeedFlat = 6,     // addend to the attack-speed factor (0.06 = +0.06x)
    AttackSpeedPercent = 7,  // % of attack speed
    CritChance = 8,          // % chance of a critical hit
    CritMultiplier = 9,      // % added to critical damage
    ArmorPenetration = 10,   // % of the target's armour ignored
    Evasion = 11,            // % chance to avoid a hit
    DamageReduction = 12,    // % of incoming damage removed
    Lifesteal = 13,          // % of dealt damage healed
    HealthRegenFlat = 14,    // hit points per second
    HealthRegenPercent = 15, // % of total maximum health per second
};

constexpr int STAT_TYPE_COUNT = 16;
constexpr int ITEM_RANK_COUNT = 7;
constexpr int EQUIP_SLOT_COUNT = 6;

// The rank's letter, "F".."S"; the number as text for a value outside 0..6 (that text lives in
// a per-thread buffer until the next out-of-range call).
const char* RankName(ItemRank rank);
// "Weapon", "Head", ...; the names data files use. "" outside 0..5.
const char* SlotName(EquipSlotType slot);
bool ParseSlotName(const char* name, EquipSlotType& out);

}  // namespace game
