// ui_slot_view.cpp — drawing a slot, rank colours, the tooltip on press and hover.
#include "game/hud/ui_slot_view.h"

#include <utility>

#include "engine/core/time.h"  // Required for: Time
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"         // Required for: Image
#include "game/hud/ui_item_tooltip.h"  // Required for: UIItemTooltip

namespace game {

const eng::Sprite* ItemIcon(const EquipmentItem& item) {
    return item.definition ? item.definition->icon : nullptr;
}

std::string ItemName(const EquipmentItem& item) {
    return item.definition ? item.definition->LocalizedName() : std::string();
}

void ShowCardIcon(eng::Image* icon, const EquipmentItem& item) {
    if (!icon) return;
    icon->sprite = ItemIcon(item);
    // Switches the icon's whole object, whereas UISlotView::SetItem disables just the image
    // component and leaves its object's active state alone.
    icon->gameObject()->SetActive(icon->sprite != nullptr);
}

eng::Color UISlotView::GetRankColor(ItemRank rank) {
    switch (rank) {
        case ItemRank::F:
            return {0.55f, 0.58f, 0.60f, 1.0f};
        case ItemRank::E:
            return {0.18f, 0.80f, 0.44f, 1.0f};
        case ItemRank::D:
            return {0.20f, 0.60f, 0.86f, 1.0f};
        case ItemRank::C:
            return {0.61f, 0.35f, 0.71f, 1.0f};
        case ItemRank::B:
            return {0.95f, 0.77f, 0.06f, 1.0f};
        case ItemRank::A:
            return {0.90f, 0.49f, 0.13f, 1.0f};
        case ItemRank::S:
            return {0.91f, 0.30f, 0.24f, 1.0f};
    }
    // Sits after the switch, which has no default, so a compiler can still warn when a new rank
    // lacks a case.
    return eng::WHITE;
}

void UISlotView::SetItem(EquipmentItemPtr item) {
    currentItem_ = std::move(item);
    if (currentItem_) {
        if (iconImage) {
            iconImage->sprite = ItemIcon(*currentItem_);
            iconImage->SetEnabled(iconImage->sprite != nullptr);
        }
        if (frameBackground) frameBackground->color = GetRankColor(currentItem_->rank);
    } else {
        if (iconImage) iconImage->SetEnabled(false);
        if (frameBackground) frameBackground->color = EMPTY_FRAME_COLOR;
    }
}

// An empty slot returns early and leaves the tooltip as it was. For a filled one, Show also clears
// a pin, so hovering another filled slot replaces a pinned tooltip.
void UISlotView::ShowTooltip() const {
    if (!currentItem_) return;
    if (UIItemTooltip* tooltip = UIItemTooltip::Instance()) tooltip->Show(currentItem_);
}

void UISlotView::HideTooltip() {
    if (UIItemTooltip* tooltip = UIItemTooltip::Instance()) tooltip->Hide();
}

void UISlotView::OnPointerEnter(const eng::PointerEventData&) {
    ShowTooltip();
}
void UISlotView::OnPointerDown(const eng::PointerEventData&) {
    // Real time keeps the tap window the same length while the game runs slowed.
    _pressedAt = eng::Time::RealtimeSinceStartup();
    _pressed = true;
    ShowTooltip();
}
void UISlotView::OnPointerExit(const eng::PointerEventData&) {
    // A press that slides off the slot no longer counts as a tap, wherever it ends. A pinned
    // tooltip outlives the pointer leaving.
    _pressed = false;
    const UIItemTooltip* tooltip = UIItemTooltip::Instance();
    if (!tooltip || !tooltip->IsPinned()) HideTooltip();
}
// A press let go at once is a tap (a click): the tooltip stays until the next press. A press
// held longer is a look while held, over when the finger lifts.
void UISlotView::OnPointerUp(const eng::PointerEventData&) {
    // Pressed at 10.0 s and let go at 10.2 s, 0.2 is within TAP_SECONDS (0.3) and pins; let go at
    // 10.5 s, it hides. The flag is read before it is cleared below.
    const bool tap = _pressed && eng::Time::RealtimeSinceStartup() - _pressedAt <= TAP_SECONDS;
    _pressed = false;
    UIItemTooltip* tooltip = UIItemTooltip::Instance();
    // The item is checked because a tap on an empty slot showed nothing of its own; pinning then
    // would hold another item's tooltip, so it is hidden instead.
    if (tap && currentItem_ && tooltip)
        tooltip->Pin();
    else
        HideTooltip();
}

}  // namespace game
