// item_generator.cpp — rank rolls, forge levels and random equipment.
//
// The order of the draws is part of the behaviour: a seeded run must craft the same items. For
// one item: the main-stat factor, then per stat line its kind (except god-roll repeats) and its
// value, with the god-roll count drawn right after the first line.
#include "game/equipment/item_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"     // Required for: Log
#include "engine/core/mathf.h"   // Required for: RoundHalfToEven
#include "engine/core/random.h"  // Required for: Random

namespace game {

namespace {

// Value range of a stat line before the rank scaling, and how the result is rounded.
enum class Rounding : uint8_t { Whole, OneDecimal, TwoDecimals };

struct AffixRoll {
    bool rankScaled;    // scaled by the full rank multiplier, else by the damped one
    float low;          // lowest draw
    float high;         // highest draw
    Rounding rounding;  // how the scaled draw is stored
    bool isPercent;     // shown with a "%" sign
};

constexpr AffixRoll AFFIX_ROLLS[STAT_TYPE_COUNT] = {
    {true, 10.0f, 18.0f, Rounding::Whole, false},         // Attack
    {true, 15.0f, 28.0f, Rounding::Whole, false},         // Health
    {true, 2.5f, 4.5f, Rounding::Whole, false},           // Defense
    {false, 8.0f, 15.0f, Rounding::OneDecimal, true},     // DamagePercent
    {false, 10.0f, 16.0f, Rounding::OneDecimal, true},    // HealthPercent
    {false, 10.0f, 18.0f, Rounding::OneDecimal, true},    // ArmorPercent
    {false, 0.06f, 0.12f, Rounding::TwoDecimals, false},  // AttackSpeedFlat
    {false, 7.0f, 13.0f, Rounding::OneDecimal, true},     // AttackSpeedPercent
    {false, 4.0f, 8.0f, Rounding::OneDecimal, true},      // CritChance
    {false, 15.0f, 28.0f, Rounding::OneDecimal, true},    // CritMultiplier
    {false, 8.0f, 15.0f, Rounding::OneDecimal, true},     // ArmorPenetration
    {false, 3.0f, 6.0f, Rounding::OneDecimal, true},      // Evasion
    {false, 3.5f, 6.5f, Rounding::OneDecimal, true},      // DamageReduction
    {false, 1.0f, 2.0f, Rounding::OneDecimal, true},      // Lifesteal
    {true, 2.5f, 5.0f, Rounding::OneDecimal, false},      // HealthRegenFlat
    {false, 0.6f, 1.2f, Rounding::OneDecimal, true},      // HealthRegenPercent
};

// Nearest integer of a float32 value, halves to even.
int32_t R(float x) {
    return eng::RoundHalfToEven(static_cast<double>(x));
}

// Rounds to `scale` steps per unit (10: one decimal), all in float32, halves to even.
float RoundTo(float x, float scale) {
    return static_cast<float>(R(x * scale)) / scale;
}

float RankMultiplier(ItemRank rank) {
    // The float nearest to 1.3^rank (pow in double, then one rounding), so no error builds up
    // from rank to rank as repeated float multiplication would.
    return static_cast<float>(std::pow(1.3, static_cast<int32_t>(rank)));
}

void RollMainStats(EquipmentItem& item, float a) {
    switch (item.definition->slotType) {
        case EquipSlotType::Weapon:
            item.mainAttack = std::max(1, R(a * 38.0f));
            break;
        case EquipSlotType::Head:
            item.mainHealth = std::max(5, R(a * 25.0f));
            item.mainDefense = std::max(1, R(a * 2.0f));
            break;
        case EquipSlotType::Finger:
            item.mainAttack = std::max(1, R(a * 22.0f));
            break;
        case EquipSlotType::Hand:
            item.mainAttack = std::max(1, R(a * 16.0f));
            item.mainDefense = std::max(1, R(a * 2.0f));
            break;
        case EquipSlotType::Body:
            item.mainHealth = std::max(5, R(a * 35.0f));
            item.mainDefense = std::max(1, R(a * 3.0f));
            break;
        case EquipSlotType::Feet:
            item.mainHealth = std::max(5, R(a * 20.0f));
            item.mainDefense = std::max(1, R(a * 2.0f));
            break;
        default:
            break;  // no slot, no main stats
    }
}

StatType RandomKind() {
    return ItemGenerator::AllAffixPool[eng::Random::IntInclusive(0, STAT_TYPE_COUNT - 1)];
}

const ForgeLevelData& DefaultLevel() {
    static const ForgeLevelData level{};
    return level;
}

}  // namespace

const StatType ItemGenerator::AllAffixPool[STAT_TYPE_COUNT] = {
    StatType::Attack,           StatType::Health,
    StatType::Defense,          StatType::DamagePercent,
    StatType::HealthPercent,    StatType::ArmorPercent,
    StatType::AttackSpeedFlat,  StatType::AttackSpeedPercent,
    StatType::CritChance,       StatType::CritMultiplier,
    StatType::ArmorPenetration, StatType::Evasion,
    StatType::DamageReduction,  StatType::Lifesteal,
    StatType::HealthRegenFlat,  StatType::HealthRegenPercent,
};

ItemRank ForgeLevelData::RollRank() const {
    const float weights[ITEM_RANK_COUNT] = {weightF, weightE, weightD, weightC,
                                            weightB, weightA, weightS};
    float total = 0;
    for (float w : weights) total += w;
    float r = eng::Random::Range(0.0f, total);
    // F to A; whatever is left over (r landing exactly on the total) is S.
    for (int32_t rank = 0; rank < ITEM_RANK_COUNT - 1; ++rank) {
        if (r < weights[rank]) return static_cast<ItemRank>(rank);
        r -= weights[rank];
    }
    return ItemRank::S;
}

const ForgeLevelData& ForgeConfigSO::GetLevelData(int32_t currentLevel) const {
    if (levels.empty()) {
        // The loader refuses such a config; a hand-made one still must not read past the list.
        eng::Log::ErrorOnce("ForgeConfigSO: no forge levels; using the default rank weights");
        return DefaultLevel();
    }
    // 64-bit so that the lowest int32 level cannot overflow.
    const int64_t last = static_cast<int64_t>(levels.size()) - 1;
    const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(currentLevel) - 1, 0, last);
    return levels[static_cast<size_t>(index)];
}

EquipmentItemPtr ItemGenerator::Generate(const ItemDefinitionSO* def, ItemRank rank) {
    if (!def) {
        eng::Log::ErrorOnce("ItemGenerator: Generate needs a base item; no item made");
        return nullptr;
    }
    auto item = std::make_shared<EquipmentItem>();
    item->definition = def;
    item->rank = rank;

    const float m = RankMultiplier(rank);
    const float a = m * eng::Random::Range(0.9f, 1.1f);
    RollMainStats(*item, a);

    const int32_t n = static_cast<int32_t>(rank);
    if (n <= 0) return item;  // F items carry main stats only

    const StatType first = RandomKind();
    item->affixes.push_back(RollAffix(first, m));

    int32_t repeats = 0;
    if (GodRollCharges >= 1) {
        --GodRollCharges;
        repeats = eng::Random::IntInclusive(1, n);
        for (int32_t i = 0; i < repeats; ++i) item->affixes.push_back(RollAffix(first, m));
    }
    for (int32_t i = 0; i < n - 1 - repeats; ++i)
        item->affixes.push_back(RollAffix(RandomKind(), m));
    return item;
}

ItemAffix ItemGenerator::RollAffix(StatType statType, float rankMultiplier) {
    ItemAffix affix;
    affix.statType = statType;
    const int32_t kind = static_cast<int32_t>(statType);
    if (kind < 0 || kind >= STAT_TYPE_COUNT) {
        // The pool never yields such a kind; give it a fixed, visible value.
        affix.value = 5.0f;
        affix.isPercent = true;
        return affix;
    }
    const AffixRoll& roll = AFFIX_ROLLS[kind];
    // Secondary stats grow with the rank at 22 % of its rate, so high ranks stay in bounds.
    const float damped = (rankMultiplier - 1.0f) * 0.22f + 1.0f;
    const float base = roll.rankScaled ? rankMultiplier : damped;
    const float value = base * eng::Random::Range(roll.low, roll.high);
    switch (roll.rounding) {
        case Rounding::Whole:
            affix.value = static_cast<float>(std::max(1, R(value)));
            break;
        case Rounding::OneDecimal:
            affix.value = RoundTo(value, 10.0f);
            break;
        case Rounding::TwoDecimals:
            affix.value = RoundTo(value, 100.0f);
            break;
    }
    affix.isPercent = roll.isPercent;
    return affix;
}

}  // namespace game
