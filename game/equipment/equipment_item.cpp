// equipment_item.cpp — names, texts, power score and scrap value of items.
#include "game/equipment/equipment_item.h"

#include <fmt/format.h>

#include "engine/core/number_format.h"  // Required for: FormatZeroHash, FormatZeroPointZeroZero
#include "game/localization/loc.h"      // Required for: Loc

namespace game {

namespace {

// Localization key of each stat kind's name. Kinds that differ only by "%" share a key.
constexpr const char* STAT_NAME_KEYS[STAT_TYPE_COUNT] = {
    "stat_damage",       // Attack
    "stat_health",       // Health
    "stat_armor",        // Defense
    "stat_damage",       // DamagePercent
    "stat_max_health",   // HealthPercent
    "stat_armor",        // ArmorPercent
    "stat_atk_speed",    // AttackSpeedFlat
    "stat_atk_speed",    // AttackSpeedPercent
    "stat_crit_chance",  // CritChance
    "stat_crit_dmg",     // CritMultiplier
    "stat_armor_pen",    // ArmorPenetration
    "stat_evasion",      // Evasion
    "stat_dmg_resist",   // DamageReduction
    "stat_lifesteal",    // Lifesteal
    "stat_hp_regen",     // HealthRegenFlat
    "stat_hp_regen",     // HealthRegenPercent
};

// Power-score weight of one unit of each kind: roughly what the unit is worth in a fight.
constexpr float POWER_WEIGHTS[STAT_TYPE_COUNT] = {
    2.5f,    // Attack
    0.5f,    // Health
    2.0f,    // Defense
    3.0f,    // DamagePercent
    2.5f,    // HealthPercent
    2.2f,    // ArmorPercent
    250.0f,  // AttackSpeedFlat
    3.0f,    // AttackSpeedPercent
    3.8f,    // CritChance
    1.1f,    // CritMultiplier
    2.0f,    // ArmorPenetration
    3.5f,    // Evasion
    4.2f,    // DamageReduction
    14.0f,   // Lifesteal
    5.0f,    // HealthRegenFlat
    22.0f,   // HealthRegenPercent
};

bool IsKnownStat(StatType type) {
    const int32_t t = static_cast<int32_t>(type);
    return t >= 0 && t < STAT_TYPE_COUNT;
}

void AppendLine(std::string& out, const std::string& line) {
    if (!out.empty()) out += '\n';
    out += line;
}

std::string MainStatLine(StatType type, int32_t value) {
    return fmt::format("{}: +{}", ItemAffix::GetStatName(type), value);
}

}  // namespace

std::string ItemDefinitionSO::LocalizedName() const {
    if (!itemId.empty()) {
        std::string localized = Loc::Get(itemId);
        if (localized != itemId) return localized;
    }
    return itemName;
}

std::string ItemAffix::GetStatName(StatType type) {
    if (!IsKnownStat(type)) return std::to_string(static_cast<int32_t>(type));
    return Loc::Get(STAT_NAME_KEYS[static_cast<int32_t>(type)]);
}

std::string ItemAffix::GetDisplayText() const {
    // Negative zero counts as zero: "+0", never "-0" or "+-0".
    const double v = value == 0 ? 0.0 : static_cast<double>(value);
    const std::string number = statType == StatType::AttackSpeedFlat
                                   ? eng::FormatZeroPointZeroZero(v)
                                   : eng::FormatZeroHash(v);
    std::string text = GetStatName(statType);
    text += ": ";
    if (v >= 0) text += '+';
    text += number;
    if (isPercent) text += '%';
    return text;
}

int32_t EquipmentItem::ScrapXP() const {
    switch (rank) {
        case ItemRank::E:
            return 20;
        case ItemRank::D:
            return 40;
        case ItemRank::C:
            return 80;
        case ItemRank::B:
            return 150;
        case ItemRank::A:
            return 300;
        case ItemRank::S:
            return 600;
        default:
            return 10;  // F and any value outside the ranks
    }
}

float EquipmentItem::ExactPowerScore() const {
    float score = static_cast<float>(mainAttack) * 2.5f + static_cast<float>(mainDefense) * 2.0f +
                  static_cast<float>(mainHealth) * 0.5f;
    for (const ItemAffix& a : affixes) {
        const float weight =
            IsKnownStat(a.statType) ? POWER_WEIGHTS[static_cast<int32_t>(a.statType)] : 1.0f;
        score += a.value * weight;
    }
    return score;
}

std::string EquipmentItem::GetStatsDescription() const {
    // Attack, then armour, then health: the order players compare items in.
    std::string out;
    if (mainAttack > 0) AppendLine(out, MainStatLine(StatType::Attack, mainAttack));
    if (mainDefense > 0) AppendLine(out, MainStatLine(StatType::Defense, mainDefense));
    if (mainHealth > 0) AppendLine(out, MainStatLine(StatType::Health, mainHealth));
    for (const ItemAffix& a : affixes) AppendLine(out, a.GetDisplayText());
    return out;
}

}  // namespace game
