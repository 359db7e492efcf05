// ui_item_tooltip.cpp — filling in and showing the item tooltip.
// Depends on hud/{ui_item_tooltip,ui_slot_view}, ui/widgets, scene/game_object, fmt.
#include "game/hud/ui_item_tooltip.h"

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/hud/ui_slot_view.h"

namespace game {

void UIItemTooltip::Awake() {
    instance_ = this;
    gameObject()->SetActive(false);
}

void UIItemTooltip::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void UIItemTooltip::Show(const EquipmentItemPtr& item) {
    if (!item) return;
    ShowCardIcon(itemIcon, *item);
    if (rankBackground) rankBackground->color = UISlotView::GetRankColor(item->rank);
    if (titleText)
        titleText->SetText(fmt::format("{0} <b>{1}</b>", ItemName(*item), RankName(item->rank)));
    if (statsText) statsText->SetText(item->GetStatsDescription());
    gameObject()->SetActive(true);
}

void UIItemTooltip::Hide() {
    gameObject()->SetActive(false);
}

}  // namespace game
