// forge_test_support.h — items built by hand, slot views, the compare popup and a clean forge
// state for the forge, item view and hero panel tests.
//
//   Affix(kind, value)   a stat line, shown with "%" exactly for the percent kinds.
//   MakeItem(...)        an item with exact numbers (no generator involved).
//   TestItemDefs()       base items: a sword with an icon, a helm without one, a cuirass.
//   ForgeTest            GameTest plus language English, English number format, memory prefs,
//                        no god rolls, no sound or player view registered, time scale 1.
//   MakeSlot/MakePopup   scene objects wired the way the HUD wires them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"                 // Required for: Time
#include "engine/platform/prefs.h"            // Required for: Prefs
#include "engine/platform/system_language.h"  // Required for: OverrideSystemLanguage
#include "engine/ui/sprite.h"                 // Required for: Sprite
#include "engine/ui/widgets.h"                // Required for: Text, Image, Button
#include "game/equipment/anvil_manager.h"
#include "game/equipment/item_generator.h"   // Required for: ForgeLevelData, ForgeConfigSO
#include "game/hud/ui_item_compare_popup.h"  // Required for: UIItemComparePopup
#include "game/hud/ui_slot_view.h"           // Required for: UISlotView
#include "game/localization/loc.h"           // Required for: Loc
#include "game_fixture.h"                    // Required for: GameTest
#include "manager_doubles.h"

namespace game {

inline bool IsPercentKind(StatType t) {
    return t != StatType::Attack && t != StatType::Health && t != StatType::Defense &&
           t != StatType::AttackSpeedFlat && t != StatType::HealthRegenFlat;
}

inline ItemAffix Affix(StatType kind, float value) {
    return {kind, value, IsPercentKind(kind)};
}

inline EquipmentItemPtr MakeItem(const ItemDefinitionSO* def, ItemRank rank, int32_t attack = 0,
                                 int32_t health = 0, int32_t defense = 0,
                                 std::vector<ItemAffix> affixes = {}) {
    auto item = std::make_shared<EquipmentItem>();
    item->definition = def;
    item->rank = rank;
    item->mainAttack = attack;
    item->mainHealth = health;
    item->mainDefense = defense;
    item->affixes = std::move(affixes);
    return item;
}

inline const eng::Sprite SWORD_ICON{"sword_icon", 64, 64};

// 0: "simple_sword" weapon with an icon; 1: "simple_helmet" head without an icon;
// 2: "simple_armor" body with an icon.
inline const std::vector<ItemDefinitionSO>& TestItemDefs() {
    static const std::vector<ItemDefinitionSO> defs = {
        {"simple_sword", "Sword", EquipSlotType::Weapon, &SWORD_ICON},
        {"simple_helmet", "Helm", EquipSlotType::Head, nullptr},
        {"simple_armor", "Armor", EquipSlotType::Body, &SWORD_ICON},
    };
    return defs;
}
inline const ItemDefinitionSO* SwordDef() {
    return &TestItemDefs()[0];
}
inline const ItemDefinitionSO* HelmDef() {
    return &TestItemDefs()[1];
}
inline const ItemDefinitionSO* ArmorDef() {
    return &TestItemDefs()[2];
}

// Reaches the popup's pair and its choice handlers, as the card buttons do.
class UIItemComparePopupTestAccess {
public:
    static const EquipmentItemPtr& Equipped(const UIItemComparePopup& p) { return p._equippedItem; }
    static const EquipmentItemPtr& Pending(const UIItemComparePopup& p) { return p._pendingItem; }
    static void ChooseEquipped(UIItemComparePopup& p) { p.ChooseEquipped(); }
    static void ChoosePending(UIItemComparePopup& p) { p.ChoosePending(); }
};

// The widgets of one popup card, each on its own object under the card.
struct CardWidgets {
    eng::GameObject* card = nullptr;  // carries the button and the background
    eng::Button* button = nullptr;
    eng::Image* background = nullptr;
    eng::Image* icon = nullptr;
    eng::Text* title = nullptr;
    eng::Text* stats = nullptr;
    eng::Text* hint = nullptr;
};

struct PopupWidgets {
    UIItemComparePopup* popup = nullptr;
    CardWidgets equipped;
    CardWidgets pending;
};

class ForgeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ResetStatics();
    }
    void TearDown() override {
        GameTest::TearDown();
        ResetStatics();
        eng::OverrideSystemLanguage("");
        eng::OverrideNumericLocale("");
    }

    static void ResetStatics() {
        eng::Prefs::UseMemory();
        eng::OverrideSystemLanguage("en");
        eng::OverrideNumericLocale("en_US.UTF-8");
        Loc::ResetForTests();
        ItemGenerator::GodRollCharges = 0;
        eng::Time::SetTimeScale(1.0f);
    }

    static UISlotView* MakeSlot(EquipSlotType type, bool withWidgets = true) {
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("Slot");
        auto* slot = obj->AddComponent<UISlotView>();
        slot->slotType = type;
        if (withWidgets) {
            slot->frameBackground = obj->AddComponent<eng::Image>();
            slot->iconImage =
                eng::CreateGameObject("Icon", &obj->transform())->AddComponent<eng::Image>();
        }
        return slot;
    }

    static CardWidgets MakeCard(eng::GameObject* popupObj, const char* name) {
        CardWidgets w;
        w.card = eng::CreateGameObject(name, &popupObj->transform());
        w.button = w.card->AddComponent<eng::Button>();
        w.background = w.card->AddComponent<eng::Image>();
        eng::Transform* parent = &w.card->transform();
        w.icon = eng::CreateGameObject("Icon", parent)->AddComponent<eng::Image>();
        w.title = eng::CreateGameObject("Title", parent)->AddComponent<eng::Text>();
        w.stats = eng::CreateGameObject("Stats", parent)->AddComponent<eng::Text>();
        w.hint = eng::CreateGameObject("Hint", parent)->AddComponent<eng::Text>();
        return w;
    }

    // A popup as the scene leaves it: wired, and its object inactive until the first Open.
    static PopupWidgets MakePopup(bool withWidgets = true) {
        PopupWidgets w;
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("ComparePopup");
        obj->SetActive(false);
        w.popup = obj->AddComponent<UIItemComparePopup>();
        if (!withWidgets) return w;
        w.equipped = MakeCard(obj, "EquippedCard");
        w.pending = MakeCard(obj, "PendingCard");
        UIItemComparePopup& p = *w.popup;
        p.equippedCardButton = w.equipped.button;
        p.equippedBackground = w.equipped.background;
        p.equippedIcon = w.equipped.icon;
        p.equippedTitle = w.equipped.title;
        p.equippedStats = w.equipped.stats;
        p.equippedScrapHint = w.equipped.hint;
        p.pendingCardButton = w.pending.button;
        p.pendingBackground = w.pending.background;
        p.pendingIcon = w.pending.icon;
        p.pendingTitle = w.pending.title;
        p.pendingStats = w.pending.stats;
        p.pendingScrapHint = w.pending.hint;
        return w;
    }

    // A forge config of the given level thresholds (the last entry is the last level), every
    // roll landing on `rank`.
    static ForgeConfigSO MakeConfig(int32_t xpPerCraft, std::vector<int32_t> thresholds,
                                    ItemRank rank = ItemRank::F) {
        ForgeConfigSO config;
        config.xpPerCraft = xpPerCraft;
        for (size_t i = 0; i < thresholds.size(); ++i) {
            ForgeLevelData level;
            level.level = static_cast<int32_t>(i + 1);
            level.xpToNextLevel = thresholds[i];
            float* weights[] = {&level.weightF, &level.weightE, &level.weightD, &level.weightC,
                                &level.weightB, &level.weightA, &level.weightS};
            for (float* w : weights) *w = 0;
            *weights[static_cast<int>(rank)] = 100;
            config.levels.push_back(level);
        }
        return config;
    }
};

}  // namespace game
