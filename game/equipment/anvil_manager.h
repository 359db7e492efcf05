// anvil_manager.h — the forge: charges, crafting, forge levels and the equipment totals.
//
// One use spends a charge, earns forge experience and crafts a random item for the slot of a
// random base item. An empty slot takes the item at once; an occupied one asks the compare
// popup, and the player's choice equips one item and scraps the other for experience. The slot
// views are the equipment: RecalculateTotalStats sums what they show into CachedStats, which
// combat and the hero panel read. While the popup is open a craft does nothing, so the pair the
// player is looking at is never replaced and lost. The last forge to wake is Instance.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"          // Required for: Component
#include "game/equipment/equipment_item.h"   // Required for: ItemDefinitionSO, EquipmentItemPtr
#include "game/equipment/equipment_stats.h"  // Required for: EquipmentStats

namespace eng {
class Text;
}

namespace game {

class TutorialQuests;
struct ForgeConfigSO;
class UISlotView;
class UIItemComparePopup;

class AnvilManager : public eng::Component {
public:
    using ItemDatabase = std::vector<ItemDefinitionSO>;

    static AnvilManager* Instance() { return instance_; }

    // Set in the scene.
    TutorialQuests* tutorialQuests = nullptr;    // told about each use; may be none
    int32_t currentCharges = 3;                  // forge uses available
    eng::Text* anvilCounterText = nullptr;       // shows the charges; may be none
    const ForgeConfigSO* forgeConfig = nullptr;  // levels, weights, xp per craft
    int32_t currentLevel = 1;                    // forge level, 1-based
    int32_t currentXP = 0;                       // experience within the level
    std::vector<UISlotView*> slots;              // the equipment, one view a slot
    const ItemDatabase* itemDatabase = nullptr;  // the craftable base items
    UIItemComparePopup* comparePopup = nullptr;  // keep-or-replace; may be none

    const EquipmentStats& CachedStats() const { return cachedStats_; }
    int32_t CurrentCharges() const { return currentCharges; }
    int32_t CurrentLevel() const { return currentLevel; }
    int32_t CurrentXP() const { return currentXP; }

    // One forge use (the forge button).
    void CraftRandomItem();
    // Adds charges; zero and negative amounts are ignored.
    void AppendCharges(int32_t amount);
    // A stored run's forge level, charges and experience; the counter shows them at once.
    void RestoreForge(int32_t level, int32_t charges, int32_t xp);
    // Sums the slot views' items into CachedStats, then tells the player view and hero panel.
    void RecalculateTotalStats();

    float GetTotalMaxHealth(float baseEntityMaxHealth) const;
    float GetTotalAttack(float baseEntityDamage) const;
    float GetTotalArmor(float baseEntityArmor) const;
    float GetFinalAttackSpeed(float baseSpeed) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool CanCraft() const;
    UISlotView* FindSlot(EquipSlotType slotType) const;
    void EquipOrCompare(UISlotView* slot, EquipmentItemPtr item);
    void AddForgeXP(int32_t amount);
    void UpdateCounterUI();

    static inline AnvilManager* instance_ = nullptr;
    EquipmentStats cachedStats_;  // rebuilt by RecalculateTotalStats
};

}  // namespace game
