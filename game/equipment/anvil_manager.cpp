// anvil_manager.cpp — the forge's crafting, experience and equipment totals.
#include "game/equipment/anvil_manager.h"

#include <algorithm>
#include <limits>

#include <string>
#include <utility>

#include "engine/core/log.h"     // Required for: Log
#include "engine/core/random.h"  // Required for: Random
#include "engine/ui/widgets.h"
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests::RegisterForgeUse
#include "game/equipment/item_generator.h"  // Required for: ForgeLevelData, ItemGenerator
#include "game/hud/hero_status_manager.h"   // Required for: HeroStatusManager
#include "game/hud/ui_item_compare_popup.h"
#include "game/hud/ui_slot_view.h"    // Required for: UISlotView
#include "game/player/player_view.h"  // Required for: PlayerView::RefreshEquipmentStats
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

// Where each stat kind goes, in StatType order: flat kinds as they are (divisor 1), percent
// kinds as fractions (divisor 100).
struct StatField {
    float EquipmentStats::*field;  // the sum the kind adds to
    float divisor;                 // 1 for points, 100 for percent units
};
constexpr StatField STAT_FIELDS[STAT_TYPE_COUNT] = {
    {&EquipmentStats::flatDamage, 1},         {&EquipmentStats::flatHealth, 1},
    {&EquipmentStats::flatArmor, 1},          {&EquipmentStats::damagePercent, 100},
    {&EquipmentStats::healthPercent, 100},    {&EquipmentStats::armorPercent, 100},
    {&EquipmentStats::attackSpeedFlat, 1},    {&EquipmentStats::attackSpeedPercent, 100},
    {&EquipmentStats::critChance, 100},       {&EquipmentStats::critMultiplier, 100},
    {&EquipmentStats::armorPenetration, 100}, {&EquipmentStats::evasionChance, 100},
    {&EquipmentStats::damageReduction, 100},  {&EquipmentStats::lifesteal, 100},
    {&EquipmentStats::healthRegenFlat, 1},    {&EquipmentStats::healthRegenPercent, 100},
};

void AddAffix(EquipmentStats& s, const ItemAffix& affix) {
    const int kind = static_cast<int>(affix.statType);
    if (kind < 0 || kind >= STAT_TYPE_COUNT) return;  // an unknown kind adds nothing
    const StatField& f = STAT_FIELDS[kind];
    s.*f.field += affix.value / f.divisor;
}

void AddItem(EquipmentStats& s, const EquipmentItem& item) {
    s.flatArmor += static_cast<float>(item.mainDefense);
    s.flatHealth += static_cast<float>(item.mainHealth);
    s.flatDamage += static_cast<float>(item.mainAttack);
    for (const ItemAffix& affix : item.affixes) AddAffix(s, affix);
}

}  // namespace

void AnvilManager::Awake() {
    instance_ = this;
}

void AnvilManager::Start() {
    UpdateCounterUI();
    RecalculateTotalStats();
}

void AnvilManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

bool AnvilManager::CanCraft() const {
    if (currentCharges <= 0) return false;
    if (!itemDatabase || itemDatabase->empty() || !forgeConfig) return false;
    if (forgeConfig->levels.empty()) {
        // Rank weights and thresholds come from the levels; without one nothing can be rolled.
        eng::Log::ErrorOnce("AnvilManager: forgeConfig has no levels!");
        return false;
    }
    // The open popup holds the only reference to its crafted item: a new pair would lose it.
    return !(comparePopup && comparePopup->IsOpen());
}

void AnvilManager::CraftRandomItem() {
    if (!CanCraft()) return;

    currentCharges -= 1;
    UpdateCounterUI();
    AddForgeXP(forgeConfig->xpPerCraft);
    if (SoundManager* sounds = SoundManager::Instance) sounds->PlaySound2D("AnvilHit");
    if (tutorialQuests) tutorialQuests->RegisterForgeUse();

    const int32_t count = static_cast<int32_t>(itemDatabase->size());
    const ItemDefinitionSO& def = (*itemDatabase)[eng::Random::IntInclusive(0, count - 1)];
    const ItemRank rank = forgeConfig->GetLevelData(currentLevel).RollRank();
    EquipmentItemPtr item = ItemGenerator::Generate(&def, rank);
    SoundManager::PlayFlat(rank >= ItemRank::A ? "ItemRankGreat" : "ItemRank");

    // No view for this slot: the item is lost, the charge and experience stay spent.
    if (UISlotView* slot = FindSlot(def.slotType)) EquipOrCompare(slot, std::move(item));
}

UISlotView* AnvilManager::FindSlot(EquipSlotType slotType) const {
    for (UISlotView* slot : slots)
        if (slot && slot->slotType == slotType) return slot;
    return nullptr;
}

void AnvilManager::EquipOrCompare(UISlotView* slot, EquipmentItemPtr item) {
    if (!slot->CurrentItem()) {
        slot->SetItem(std::move(item));
        RecalculateTotalStats();
        return;
    }
    if (!comparePopup) return;  // nobody to ask: the new item is dropped
    comparePopup->Open(slot->CurrentItem(), std::move(item),
                       [this, slot](EquipmentItemPtr chosen, EquipmentItemPtr scrapped) {
                           slot->SetItem(std::move(chosen));
                           RecalculateTotalStats();
                           if (scrapped) AddForgeXP(scrapped->ScrapXP());
                       });
}

void AnvilManager::AddForgeXP(int32_t amount) {
    if (!forgeConfig || forgeConfig->levels.empty()) return;
    // Saturates: at the last level experience only piles up, and must not wrap negative.
    const int64_t sum = static_cast<int64_t>(currentXP) + amount;
    currentXP = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), INT32_MAX));
    const ForgeLevelData* data = &forgeConfig->GetLevelData(currentLevel);
    while (data->xpToNextLevel > 0 && currentXP >= data->xpToNextLevel &&
           currentLevel < forgeConfig->MaxLevel()) {
        currentXP -= data->xpToNextLevel;
        currentLevel += 1;
        data = &forgeConfig->GetLevelData(currentLevel);
        eng::Log::Info("<color=green>Anvil got new level: {0}!</color>", currentLevel);
        SoundManager::PlayFlat("ForgeLevelUp");
    }
}

void AnvilManager::AppendCharges(int32_t amount) {
    if (amount <= 0) return;
    currentCharges += amount;
    UpdateCounterUI();
}

void AnvilManager::RestoreForge(int32_t level, int32_t charges, int32_t xp) {
    currentLevel = level;
    currentCharges = charges;
    currentXP = xp;
    UpdateCounterUI();
}

void AnvilManager::UpdateCounterUI() {
    // The badge holds three glyphs: past 99 charges it reads "99+" instead of wrapping.
    if (anvilCounterText)
        anvilCounterText->SetText(currentCharges > 99 ? std::string("99+")
                                                      : std::to_string(currentCharges));
}

void AnvilManager::RecalculateTotalStats() {
    EquipmentStats sums;
    for (const UISlotView* slot : slots)
        if (slot && slot->CurrentItem()) AddItem(sums, *slot->CurrentItem());
    cachedStats_ = sums;

    if (PlayerView* view = PlayerView::Instance()) view->RefreshEquipmentStats();
    if (HeroStatusManager* hero = HeroStatusManager::Instance()) hero->RefreshUI();
}

float AnvilManager::GetTotalMaxHealth(float baseEntityMaxHealth) const {
    return (cachedStats_.flatHealth + baseEntityMaxHealth) * (1.0f + cachedStats_.healthPercent);
}

float AnvilManager::GetTotalAttack(float baseEntityDamage) const {
    return (cachedStats_.flatDamage + baseEntityDamage) * (1.0f + cachedStats_.damagePercent);
}

float AnvilManager::GetTotalArmor(float baseEntityArmor) const {
    return (cachedStats_.flatArmor + baseEntityArmor) * (1.0f + cachedStats_.armorPercent);
}

float AnvilManager::GetFinalAttackSpeed(float baseSpeed) const {
    return (cachedStats_.attackSpeedFlat + baseSpeed) * (1.0f + cachedStats_.attackSpeedPercent);
}

}  // namespace game
