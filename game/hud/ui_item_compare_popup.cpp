// ui_item_compare_popup.cpp — the two cards, the better/worse mark and the choice.
#include "game/hud/ui_item_compare_popup.h"

#include <fmt/format.h>

#include <utility>

#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"                // Required for: Text, Image
#include "game/hud/time_manager.h"            // Required for: TimeManager
#include "game/hud/ui_slot_view.h"            // Required for: UISlotView, ItemName, ShowCardIcon
#include "game/localization/loc.h"            // Required for: Loc
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

constexpr float SCORE_EPSILON = 0.01f;  // smaller differences count as equal
constexpr std::string_view BETTER = " <color=#2ECC71>▲</color>";
constexpr std::string_view WORSE = " <color=#E74C3C>▼</color>";

// The mark on the new card's title: better, worse, or nothing when close or either is missing.
std::string_view CompareIndicator(const EquipmentItemPtr& equipped,
                                  const EquipmentItemPtr& pending) {
    if (!equipped || !pending) return {};
    const float d = pending->ExactPowerScore() - equipped->ExactPowerScore();
    if (d > SCORE_EPSILON) return BETTER;
    if (d < -SCORE_EPSILON) return WORSE;
    return {};
}

void SetForgeSlowdown(bool isOpen) {
    if (TimeManager* time = TimeManager::Instance()) time->SetForgePopupActive(isOpen);
}

}  // namespace

void UIItemComparePopup::Awake() {
    if (equippedCardButton) equippedCardButton->AddListener([this] { ChooseEquipped(); });
    if (pendingCardButton) pendingCardButton->AddListener([this] { ChoosePending(); });
}

void UIItemComparePopup::Open(EquipmentItemPtr equipped, EquipmentItemPtr pending,
                              ChoiceCallback onChoiceMade) {
    _equippedItem = std::move(equipped);
    _pendingItem = std::move(pending);
    _onChoiceMade = std::move(onChoiceMade);
    isOpen_ = true;
    gameObject()->SetActive(true);
    SetForgeSlowdown(true);
    RefreshUI();
}

void UIItemComparePopup::RefreshUI() {
    RenderCard(_equippedItem, equippedIcon, equippedBackground, equippedTitle, equippedStats, {});
    RenderCard(_pendingItem, pendingIcon, pendingBackground, pendingTitle, pendingStats,
               CompareIndicator(_equippedItem, _pendingItem));
    // Keeping the equipped item scraps the new one, and the other way round.
    if (equippedScrapHint && _pendingItem)
        equippedScrapHint->SetText(
            fmt::format(fmt::runtime(Loc::Get("popup_keep")), _pendingItem->ScrapXP()));
    if (pendingScrapHint && _equippedItem)
        pendingScrapHint->SetText(
            fmt::format(fmt::runtime(Loc::Get("popup_replace")), _equippedItem->ScrapXP()));
}

void UIItemComparePopup::RenderCard(const EquipmentItemPtr& item, eng::Image* icon, eng::Image* bg,
                                    eng::Text* title, eng::Text* stats,
                                    std::string_view compareIndicator) {
    if (!item) return;  // the card keeps what it showed before
    ShowCardIcon(icon, *item);
    if (bg) bg->color = UISlotView::GetRankColor(item->rank);
    if (title)
        title->SetText(fmt::format("{0} <b>{1}</b>{2}", ItemName(*item), RankName(item->rank),
                                   compareIndicator));
    if (stats) stats->SetText(item->GetStatsDescription());
}

void UIItemComparePopup::ChooseEquipped() {
    Choose(true);
}
void UIItemComparePopup::ChoosePending() {
    Choose(false);
}

void UIItemComparePopup::Choose(bool keepEquipped) {
    if (!isOpen_) return;  // a second tap after the choice must not equip or pay twice
    SoundManager::PlayFlat("UiConfirm");
    // Taken out first: the choice is made once, and the callback may open the popup again.
    ChoiceCallback onChoiceMade = std::move(_onChoiceMade);
    _onChoiceMade = nullptr;
    EquipmentItemPtr equipped = std::move(_equippedItem);
    EquipmentItemPtr pending = std::move(_pendingItem);
    _equippedItem = nullptr;
    _pendingItem = nullptr;

    ClosePopup();
    if (!onChoiceMade) return;
    if (keepEquipped)
        onChoiceMade(std::move(equipped), std::move(pending));
    else
        onChoiceMade(std::move(pending), std::move(equipped));
}

void UIItemComparePopup::Dismiss() {
    if (!isOpen_) return;
    _onChoiceMade = nullptr;
    _equippedItem = nullptr;
    _pendingItem = nullptr;
    ClosePopup();
}

void UIItemComparePopup::ClosePopup() {
    isOpen_ = false;
    gameObject()->SetActive(false);
    SetForgeSlowdown(false);
}

}  // namespace game
