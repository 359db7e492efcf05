// ui_item_compare_popup.h — keep the equipped item or take the new one.
//
// Opened by the forge when a crafted item's slot is occupied: two cards (equipped, new) with
// icon, rank colour, title and stat lines; the new card's title carries a green ▲ or red ▼ when
// its power score differs by more than 0.01. Each card's button names the forge experience its
// choice yields by scrapping the other item. While open the game runs slowed. Tapping a card
// closes the popup, restores the time scale, then hands the choice to the forge exactly once.
#pragma once

#include <functional>
#include <string_view>

#include "engine/scene/component.h"         // Required for: Component
#include "game/equipment/equipment_item.h"  // Required for: EquipmentItemPtr

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace game {

class UIItemComparePopup : public eng::Component {
public:
    using ChoiceCallback = std::function<void(EquipmentItemPtr chosen, EquipmentItemPtr scrapped)>;

    // Set in the scene; each may be none.
    eng::Button* equippedCardButton = nullptr;  // tap: keep the equipped item
    eng::Button* pendingCardButton = nullptr;   // tap: take the new item
    eng::Image* equippedIcon = nullptr;
    eng::Image* equippedBackground = nullptr;  // rank colour
    eng::Text* equippedTitle = nullptr;
    eng::Text* equippedStats = nullptr;
    eng::Text* equippedScrapHint = nullptr;  // label of the keep choice
    eng::Image* pendingIcon = nullptr;
    eng::Image* pendingBackground = nullptr;
    eng::Text* pendingTitle = nullptr;
    eng::Text* pendingStats = nullptr;
    eng::Text* pendingScrapHint = nullptr;  // label of the replace choice

    // Shows the pair and slows the game; replaces any pair (and callback) already shown.
    void Open(EquipmentItemPtr equipped, EquipmentItemPtr pending, ChoiceCallback onChoiceMade);
    // Between Open and the player's choice.
    bool IsOpen() const { return isOpen_; }
    // Closes without a choice (the run has ended under it): nothing is equipped or scrapped.
    void Dismiss();
    const EquipmentItemPtr& equippedItem() const { return _equippedItem; }  // the pair shown
    const EquipmentItemPtr& pendingItem() const { return _pendingItem; }

protected:
    void Awake() override;

private:
    friend class UIItemComparePopupTestAccess;

    void RefreshUI();
    static void RenderCard(const EquipmentItemPtr& item, eng::Image* icon, eng::Image* bg,
                           eng::Text* title, eng::Text* stats, std::string_view compareIndicator);
    void ChooseEquipped();
    void ChoosePending();
    void Choose(bool keepEquipped);
    void ClosePopup();

    EquipmentItemPtr _equippedItem;  // the item in the slot
    EquipmentItemPtr _pendingItem;   // the item just crafted
    ChoiceCallback _onChoiceMade;    // the forge's; cleared once called
    bool isOpen_ = false;            // Open called, no choice made yet
};

}  // namespace game
