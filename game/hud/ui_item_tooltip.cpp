// ui_item_tooltip.cpp — filling in and showing the item tooltip.
#include "game/hud/ui_item_tooltip.h"

#include "engine/core/time.h"    // Required for: Time
#include "engine/input/input.h"  // Required for: Input, TouchPhase

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/hud/ui_slot_view.h"  // Required for: UISlotView, ItemName, ShowCardIcon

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
    _pinned = false;
    _shownFrame = eng::Time::FrameCount();
    gameObject()->SetActive(true);
}

void UIItemTooltip::Hide() {
    _pinned = false;
    gameObject()->SetActive(false);
}

void UIItemTooltip::Pin() {
    _pinned = gameObject()->activeSelf();
}

// A pinned tooltip closes at the next press, wherever it lands (a press on a slot shows that
// slot's item again in the same frame).
void UIItemTooltip::Update() {
    if (!_pinned || _shownFrame == eng::Time::FrameCount()) return;
    for (int i = 0; i < eng::Input::touchCount(); ++i) {
        if (eng::Input::GetTouch(i).phase != eng::TouchPhase::Began) continue;
        Hide();
        return;
    }
}

}  // namespace game
