// equipment_stats.h — the raw sums of everything the equipped items add.
//
// Sixteen floats, filled by the forge from the items its slot views show and read by combat and
// the hero panel as a copy. Flat fields are points (attack speed flat is an addend to the speed
// factor, regeneration flat hit points per second); the others are fractions (0.1 = +10 %).
// Nothing is capped here: every reader applies its own caps and bases.
#pragma once

namespace game {

struct EquipmentStats {
    float flatDamage = 0;          // main attack + Attack lines, damage points
    float flatHealth = 0;          // main health + Health lines, hit points
    float flatArmor = 0;           // main defense + Defense lines, armour points
    float damagePercent = 0;       // fraction of total damage
    float healthPercent = 0;       // fraction of total maximum health
    float armorPercent = 0;        // fraction of total armour
    float attackSpeedFlat = 0;     // addend to the attack-speed factor, as rolled
    float attackSpeedPercent = 0;  // fraction of attack speed
    float critChance = 0;          // probability of a critical hit
    float critMultiplier = 0;      // fraction added to critical damage
    float armorPenetration = 0;    // fraction of the target's armour ignored
    float evasionChance = 0;       // probability of avoiding a hit
    float damageReduction = 0;     // fraction of incoming damage removed
    float lifesteal = 0;           // fraction of dealt damage healed
    float healthRegenFlat = 0;     // hit points per second, as rolled
    float healthRegenPercent = 0;  // fraction of total maximum health per second
};

}  // namespace game
