// ui_slot_view.h — one equipment slot on screen, and the holder of the item equipped there.
//
// Shows the item's icon on a frame tinted by its rank (an empty slot: no icon, a grey
// half-transparent frame). Hovering or pressing a filled slot shows the item tooltip; leaving
// or releasing hides it. The forge treats its list of slot views as the equipment.
#pragma once

#include <string>

#include "engine/core/color.h"              // Required for: Color
#include "engine/scene/component.h"         // Required for: Component
#include "engine/ui/pointer_events.h"       // Required for: PointerEventData, IPointerEnterHandler
#include "game/equipment/equipment_item.h"  // Required for: EquipmentItem, EquipmentItemPtr

namespace eng {
class Image;
struct Sprite;
}  // namespace eng

namespace game {

class UISlotView : public eng::Component,
                   public eng::IPointerEnterHandler,
                   public eng::IPointerExitHandler,
                   public eng::IPointerDownHandler,
                   public eng::IPointerUpHandler {
public:
    static constexpr eng::Color EMPTY_FRAME_COLOR{0.2f, 0.2f, 0.2f, 0.5f};
    static constexpr float TAP_SECONDS = 0.3f;  // a press let go sooner pins the tooltip

    // Set in the scene.
    EquipSlotType slotType = EquipSlotType::Weapon;  // the slot this view stands for
    eng::Image* iconImage = nullptr;                 // item icon; may be none
    eng::Image* frameBackground = nullptr;           // rank-tinted frame; may be none

    const EquipmentItemPtr& CurrentItem() const { return currentItem_; }
    // Makes `item` (or none) the equipped item and redraws the slot.
    void SetItem(EquipmentItemPtr item);

    // Opaque frame colour of a rank; white for a value outside F..S.
    static eng::Color GetRankColor(ItemRank rank);

    void OnPointerEnter(const eng::PointerEventData& e) override;
    void OnPointerExit(const eng::PointerEventData& e) override;
    void OnPointerDown(const eng::PointerEventData& e) override;
    void OnPointerUp(const eng::PointerEventData& e) override;

private:
    void ShowTooltip() const;
    static void HideTooltip();

    EquipmentItemPtr currentItem_;  // the equipped item, or none
    float _pressedAt = 0;           // real clock at the last press on the slot
    bool _pressed = false;          // a press began here and has not left or lifted
};

// What the slot, the popup's cards and the tooltip show of an item. An item without a base
// (never crafted so) shows no icon and an empty name rather than failing.
const eng::Sprite* ItemIcon(const EquipmentItem& item);
std::string ItemName(const EquipmentItem& item);
// A card's icon: the item's sprite, its object active only when there is one. Skips a null image.
void ShowCardIcon(eng::Image* icon, const EquipmentItem& item);

}  // namespace game
