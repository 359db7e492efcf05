// The equipment slot views, the compare popup and the item tooltip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_events.h"  // Required for: PointerEventData, EventSystem
#include "forge_test_support.h"        // Required for: UIItemComparePopupTestAccess, PopupWidgets
#include "game/hud/time_manager.h"     // Required for: TimeManager
#include "game/hud/ui_item_tooltip.h"  // Required for: UIItemTooltip

namespace game {
namespace {

using Access = UIItemComparePopupTestAccess;

// Both markers begin with a space because they are appended directly to the card's title, after
// the rank.
constexpr const char* BETTER = " <color=#2ECC71>▲</color>";
constexpr const char* WORSE = " <color=#E74C3C>▼</color>";

// --- rank colours ---------------------------------------------------------------------------

struct RankColorCase {
    // A plain int rather than ItemRank, so that the table can hold 7 and -1.
    int rank;
    eng::Color expected;
};

// Derives from the bare gtest class: GetRankColor is static, so no scene or forge fixture is
// needed.
class ItemViewRankColorTest : public ::testing::TestWithParam<RankColorCase> {};

TEST_P(ItemViewRankColorTest, EachRankHasItsOpaqueColourAndOthersAreWhite) {
    EXPECT_EQ(UISlotView::GetRankColor(static_cast<ItemRank>(GetParam().rank)),
              GetParam().expected);
}

// Rows 0 to 6 are the ranks F to S in order. The last two lie outside the enum's range and must
// give opaque white.
INSTANTIATE_TEST_SUITE_P(ItemView, ItemViewRankColorTest,
                         ::testing::Values(RankColorCase{0, {0.55f, 0.58f, 0.60f, 1}},
                                           RankColorCase{1, {0.18f, 0.80f, 0.44f, 1}},
                                           RankColorCase{2, {0.20f, 0.60f, 0.86f, 1}},
                                           RankColorCase{3, {0.61f, 0.35f, 0.71f, 1}},
                                           RankColorCase{4, {0.95f, 0.77f, 0.06f, 1}},
                                           RankColorCase{5, {0.90f, 0.49f, 0.13f, 1}},
                                           RankColorCase{6, {0.91f, 0.30f, 0.24f, 1}},
                                           RankColorCase{7, {1, 1, 1, 1}},
                                           RankColorCase{-1, {1, 1, 1, 1}}));

// --- slot views -----------------------------------------------------------------------------

class UISlotViewTest : public ForgeTest {
protected:
    // A tooltip as the scene wires it: icon and texts on child objects.
    static UIItemTooltip* MakeTooltip() {
        // The batch object lives until the function returns, so the widget fields are assigned
        // while it is still open. Keep the assignments inside its scope.
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("Tooltip");
        auto* t = obj->AddComponent<UIItemTooltip>();
        t->rankBackground = obj->AddComponent<eng::Image>();
        // The icon needs an object of its own because the tooltip switches that object off for
        // items without an icon. On the tooltip's own object, this would hide the whole tooltip.
        t->itemIcon = eng::CreateGameObject("Icon", &obj->transform())->AddComponent<eng::Image>();
        t->titleText = eng::CreateGameObject("Title", &obj->transform())->AddComponent<eng::Text>();
        t->statsText = eng::CreateGameObject("Stats", &obj->transform())->AddComponent<eng::Text>();
        return t;
    }
};

struct SlotDrawCase {
    // Becomes the end of the gtest test name, so it must be unique within the table and hold only
    // letters, digits and underscores.
    const char* name;
    const ItemDefinitionSO* def;  // none: the slot is cleared
    ItemRank rank;
    bool iconEnabled;
    eng::Color frame;
};

// WithParamInterface adds GetParam alone. TestWithParam would bring in a second ::testing::Test
// base beside the one from the fixture and make its members ambiguous.
class UISlotViewDrawTest : public UISlotViewTest,
                           public ::testing::WithParamInterface<SlotDrawCase> {};

TEST_P(UISlotViewDrawTest, TheFrameShowsTheRankAndTheIconOnlyWhenThereIsOne) {
    const SlotDrawCase& c = GetParam();
    UISlotView* slot = MakeSlot(EquipSlotType::Weapon);
    // The S sword has an icon and a rank colour, so anything SetItem fails to reset shows up: the
    // helm must switch the icon off, and clearing must replace the red frame.
    slot->SetItem(MakeItem(SwordDef(), ItemRank::S, 10));  // something shown before
    EquipmentItemPtr item = c.def ? MakeItem(c.def, c.rank, 5) : nullptr;

    slot->SetItem(item);

    EXPECT_EQ(slot->CurrentItem(), item);
    EXPECT_EQ(slot->iconImage->enabled(), c.iconEnabled);
    // A cleared slot has no definition to compare with, so there only the disabled icon image
    // counts, whatever sprite it may still hold.
    if (c.def) {
        EXPECT_EQ(slot->iconImage->sprite, c.def->icon);
    }
    EXPECT_EQ(slot->frameBackground->color, c.frame);
}

// These values are built while gtest registers the tests, before a fixture's SetUp runs. SwordDef
// and HelmDef must therefore work without the fixture and return pointers that stay valid. In the
// Cleared row the rank is unused: the frame becomes a half-transparent dark grey, not the colour
// of F.
INSTANTIATE_TEST_SUITE_P(
    UISlot, UISlotViewDrawTest,
    ::testing::Values(
        SlotDrawCase{"WithIcon", SwordDef(), ItemRank::D, true, {0.20f, 0.60f, 0.86f, 1}},
        SlotDrawCase{"WithoutIcon", HelmDef(), ItemRank::F, false, {0.55f, 0.58f, 0.60f, 1}},
        SlotDrawCase{"Cleared", nullptr, ItemRank::F, false, {0.2f, 0.2f, 0.2f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UISlotViewTest, ASlotWithoutWidgetsStillHoldsItsItem) {
    // With false the slot gets no icon or frame, so SetItem has to skip the drawing and still
    // store the item, both when filling and when clearing.
    UISlotView* slot = MakeSlot(EquipSlotType::Head, false);
    EquipmentItemPtr item = MakeItem(HelmDef(), ItemRank::B, 0, 20, 2);
    slot->SetItem(item);
    EXPECT_EQ(slot->CurrentItem(), item);
    slot->SetItem(nullptr);
    EXPECT_EQ(slot->CurrentItem(), nullptr);
}

// A pair of event calls that should open and close the tooltip. Press and release, and hover and
// leave, go through the same test body and must behave alike.
struct PointerCase {
    const char* name;
    int (*show)(eng::GameObject*, const eng::PointerEventData&);
    int (*hide)(eng::GameObject*, const eng::PointerEventData&);
};

class UISlotViewPointerTest : public UISlotViewTest,
                              public ::testing::WithParamInterface<PointerCase> {};

TEST_P(UISlotViewPointerTest, AFilledSlotShowsTheTooltipAndAnEmptyOneOnlyHidesIt) {
    UIItemTooltip* tooltip = MakeTooltip();
    UISlotView* filled = MakeSlot(EquipSlotType::Weapon);
    UISlotView* empty = MakeSlot(EquipSlotType::Head);
    filled->SetItem(MakeItem(SwordDef(), ItemRank::A, 12));

    // Nothing is open yet, so this shows that an empty slot doesn't open the tooltip. The later
    // hide on the same slot shows that it can still close one opened elsewhere.
    GetParam().show(empty->gameObject(), {});
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());

    GetParam().show(filled->gameObject(), {});
    EXPECT_TRUE(tooltip->gameObject()->activeSelf());
    // The title is the localized item name followed by the rank letter in bold.
    EXPECT_EQ(tooltip->titleText->text(), "Broadsword <b>A</b>");

    GetParam().hide(empty->gameObject(), {});  // an empty slot hides what is open
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());

    GetParam().show(filled->gameObject(), {});
    RunFrames(30);  // half a second: a look while held, not a tap
    GetParam().hide(filled->gameObject(), {});
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());
}

// A click (a tap) on a filled slot leaves its tooltip up; the next press anywhere closes it,
// and a press on a slot shows that slot's item instead.
TEST_F(UISlotViewTest, ATapPinsTheTooltipUntilTheNextPress) {
    UIItemTooltip* tooltip = MakeTooltip();
    UISlotView* sword = MakeSlot(EquipSlotType::Weapon);
    UISlotView* helm = MakeSlot(EquipSlotType::Head);
    sword->SetItem(MakeItem(SwordDef(), ItemRank::A, 12));
    helm->SetItem(MakeItem(HelmDef(), ItemRank::E, 0, 30, 2));
    eng::EventSystem::Tap(sword->gameObject());
    // Several frames pass so that the tooltip has to stay open on its own after the tap, with no
    // finger held down.
    RunFrames(5);
    EXPECT_TRUE(tooltip->gameObject()->activeSelf());
    EXPECT_TRUE(tooltip->IsPinned());
    EXPECT_EQ(tooltip->titleText->text(), "Broadsword <b>A</b>");

    // This tap has two effects that compete: a press closes a pinned tooltip, and a press on a
    // filled slot opens it. The slot must win, so after one frame the tooltip is still open and
    // shows the helm.
    eng::EventSystem::Tap(helm->gameObject());
    RunFrames(1);
    EXPECT_TRUE(tooltip->gameObject()->activeSelf());
    EXPECT_EQ(tooltip->titleText->text(), "Iron Helm <b>E</b>");

    // A press elsewhere on the screen.
    platform.Schedule(
        {platform.framesRun(), eng::ScriptedInput::Kind::FingerDown, 3, eng::Vec2(5, 5)});
    // The press was scheduled for the current frame count, so this single frame both delivers it
    // and closes the tooltip.
    RunFrames(1);
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    UISlot, UISlotViewPointerTest,
    ::testing::Values(PointerCase{"PressAndRelease", &eng::EventSystem::PointerDown,
                                  &eng::EventSystem::PointerUp},
                      PointerCase{"HoverAndLeave", &eng::EventSystem::PointerEnter,
                                  &eng::EventSystem::PointerExit}),
    [](const auto& info) { return std::string(info.param.name); });

// MakeTooltip is not called here, so the slot's handlers find no tooltip to show or hide and must
// cope with that.
TEST_F(UISlotViewTest, PointerEventsWithoutATooltipAreHarmless) {
    UISlotView* slot = MakeSlot(EquipSlotType::Weapon);
    slot->SetItem(MakeItem(SwordDef(), ItemRank::F, 3));
    EXPECT_EQ(eng::EventSystem::PointerDown(slot->gameObject()), 1);
    EXPECT_EQ(eng::EventSystem::PointerUp(slot->gameObject()), 1);
}

// --- tooltip --------------------------------------------------------------------------------

using TooltipTest = UISlotViewTest;

// TooltipTest is an alias of the slot view fixture, which is where MakeTooltip comes from. Gtest
// still lists these tests under the alias.
TEST_F(TooltipTest, WakesHiddenAndShowsAnItemsDetails) {
    UIItemTooltip* tooltip = MakeTooltip();
    // The tooltip is registered as the instance although its object is already inactive, so slots
    // can find it before it has been shown for the first time.
    EXPECT_EQ(UIItemTooltip::Instance(), tooltip);
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());

    // The numbers after the rank are attack, health and defense, in that order.
    EquipmentItemPtr item =
        MakeItem(SwordDef(), ItemRank::C, 14, 0, 0, {Affix(StatType::CritChance, 6.5f)});
    tooltip->Show(item);
    EXPECT_TRUE(tooltip->gameObject()->activeSelf());
    EXPECT_EQ(tooltip->titleText->text(), "Broadsword <b>C</b>");
    EXPECT_EQ(tooltip->statsText->text(), item->GetStatsDescription());
    EXPECT_EQ(tooltip->rankBackground->color, UISlotView::GetRankColor(ItemRank::C));
    EXPECT_EQ(tooltip->itemIcon->sprite, &SWORD_ICON);
    EXPECT_TRUE(tooltip->itemIcon->gameObject()->activeSelf());

    // Shown without a Hide in between: the second item must replace the title and switch off the
    // icon object left on by the sword.
    tooltip->Show(MakeItem(HelmDef(), ItemRank::E, 0, 30, 2));  // a base without an icon
    EXPECT_EQ(tooltip->titleText->text(), "Iron Helm <b>E</b>");
    EXPECT_FALSE(tooltip->itemIcon->gameObject()->activeSelf());

    tooltip->Hide();
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());
    // Show with null must not open a hidden tooltip.
    tooltip->Show(nullptr);
    EXPECT_FALSE(tooltip->gameObject()->activeSelf());
}

TEST_F(TooltipTest, ATooltipWithoutWidgetsStillShowsAndHides) {
    UIItemTooltip* tooltip;
    {
        // The inner block ends the batch before Show is called, as the return from MakeTooltip
        // does in the other tests.
        eng::AwakeBatch batch;
        tooltip = eng::CreateGameObject("Tooltip")->AddComponent<UIItemTooltip>();
    }
    tooltip->Show(MakeItem(SwordDef(), ItemRank::F, 3));
    EXPECT_TRUE(tooltip->gameObject()->activeSelf());
    eng::Destroy(tooltip->gameObject());
    // The frame lets the destroy take effect. After that Instance must be null, or slots would be
    // handed a pointer to a destroyed tooltip.
    RunFrames(1);
    EXPECT_EQ(UIItemTooltip::Instance(), nullptr);
}

// --- compare popup --------------------------------------------------------------------------

class ComparePopupTest : public ForgeTest {
protected:
    // Records what the forge's callback would see when the player chooses.
    struct ChoiceRecord {
        int calls = 0;
        EquipmentItemPtr chosen, scrapped;
        // The flags start as true and the time scale as -1, the opposite of what a closed popup
        // should report, so a value that was never recorded can't pass for a good one.
        bool popupActive = true, popupOpen = true, slowed = true;
        float timeScale = -1;
    };
    // The state is sampled inside the callback, because reading it after the tap couldn't tell
    // whether the popup closed before or after reporting. The record is captured by reference and
    // the popup as a plain pointer, so both must outlive the callback.
    UIItemComparePopup::ChoiceCallback Recorder(const UIItemComparePopup* popup, ChoiceRecord& r) {
        return [popup, &r](EquipmentItemPtr chosen, EquipmentItemPtr scrapped) {
            ++r.calls;
            r.chosen = std::move(chosen);
            r.scrapped = std::move(scrapped);
            r.popupActive = popup->gameObject()->activeSelf();
            r.popupOpen = popup->IsOpen();
            TimeManager* time = TimeManager::Instance();
            // Without a TimeManager this records false, the same as when the popup no longer slows
            // the game.
            r.slowed = time && time->IsForgePopupOpen();
            r.timeScale = eng::Time::TimeScale();
        };
    }
};

TEST_F(ComparePopupTest, OpeningShowsBothCardsAndSlowsTheGame) {
    eng::CreateGameObject("Time")->AddComponent<TimeManager>();
    PopupWidgets w = MakePopup();
    // The helm's 26 is 40 health × 0.5 plus 3 defense × 2. The sword's 10 is 4 attack × 2.5, and
    // its evasion line of 0 adds nothing to the score, though it still appears in the description.
    EquipmentItemPtr equipped = MakeItem(HelmDef(), ItemRank::S, 0, 40, 3);
    EquipmentItemPtr pending =  // scores 10 against the helm's 26
        MakeItem(SwordDef(), ItemRank::F, 4, 0, 0, {Affix(StatType::Evasion, 0)});

    // The empty callback is enough because no card is tapped in this test.
    w.popup->Open(equipped, pending, {});

    EXPECT_TRUE(w.popup->IsOpen());
    EXPECT_TRUE(w.popup->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 0.3f);
    EXPECT_EQ(w.equipped.title->text(), "Iron Helm <b>S</b>");
    EXPECT_EQ(w.equipped.stats->text(), equipped->GetStatsDescription());
    EXPECT_EQ(w.equipped.background->color, UISlotView::GetRankColor(ItemRank::S));
    EXPECT_FALSE(w.equipped.icon->gameObject()->activeSelf());  // the helm has no icon
    // The new sword scores 10 against 26, so its title carries the red marker. The std::string is
    // needed because two character pointers can't be added.
    EXPECT_EQ(w.pending.title->text(), std::string("Broadsword <b>F</b>") + WORSE);
    EXPECT_EQ(w.pending.stats->text(), pending->GetStatsDescription());
    EXPECT_EQ(w.pending.background->color, UISlotView::GetRankColor(ItemRank::F));
    EXPECT_TRUE(w.pending.icon->gameObject()->activeSelf());
    EXPECT_EQ(w.pending.icon->sprite, &SWORD_ICON);
    // Keeping the S scraps the new F, replacing it scraps the S.
    EXPECT_EQ(w.equipped.hint->text(), "Keep (+10 XP)");
    EXPECT_EQ(w.pending.hint->text(), "Replace (+600 XP)");
    // The two choices speak the player's language, like the rest of the popup.
    Loc::SetLanguage(Lang::RU);
    // Opened again with the same pair while still open. The test requires the new language only
    // after this call, not from SetLanguage alone.
    w.popup->Open(equipped, pending, {});
    EXPECT_EQ(w.equipped.hint->text(), "Оставить (+10 XP)");
    EXPECT_EQ(w.pending.hint->text(), "Заменить (+600 XP)");
}

struct IndicatorCase {
    const char* name;
    float equippedDefense;  // power score: 2 per point of a Defense line
    float pendingDefense;
    const char* indicator;
};

// Adds the parameter to the popup fixture, so Access, MakePopup and the recorder can be used as in
// the plain tests.
class ComparePopupIndicatorTest : public ComparePopupTest,
                                  public ::testing::WithParamInterface<IndicatorCase> {};

// Scores differ by exactly 2 × the Defense values (a doubling is exact in float).
TEST_P(ComparePopupIndicatorTest, OnlyTheNewCardIsMarkedAndOnlyBeyondAHundredth) {
    const IndicatorCase& c = GetParam();
    PopupWidgets w = MakePopup();
    // Both items share definition and rank and have no main stats, so the Defense line alone
    // decides the score.
    auto withDefense = [](float v) {
        return MakeItem(SwordDef(), ItemRank::E, 0, 0, 0, {Affix(StatType::Defense, v)});
    };
    w.popup->Open(withDefense(c.equippedDefense), withDefense(c.pendingDefense), {});
    EXPECT_EQ(w.pending.title->text(), std::string("Broadsword <b>E</b>") + c.indicator);
    // The equipped card stays unmarked even in the rows where it is the better item.
    EXPECT_EQ(w.equipped.title->text(), "Broadsword <b>E</b>");
}

// A difference of exactly 0.01 gets no marker: 0.005 defense scores 0.01, while 0.01 defense
// scores 0.02 and is marked. The comparison is strict and works in both directions, so replacing
// it with "at least" would break the two hundredth rows.
INSTANTIATE_TEST_SUITE_P(Compare, ComparePopupIndicatorTest,
                         ::testing::Values(IndicatorCase{"Equal", 0.5f, 0.5f, ""},
                                           IndicatorCase{"BetterByAHundredth", 0, 0.005f, ""},
                                           IndicatorCase{"WorseByAHundredth", 0.005f, 0, ""},
                                           IndicatorCase{"BetterByTwoHundredths", 0, 0.01f, BETTER},
                                           IndicatorCase{"WorseByTwoHundredths", 0.01f, 0, WORSE},
                                           IndicatorCase{"MuchBetter", 1, 20, BETTER}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChoiceCase {
    const char* name;
    bool tapEquipped;
};

class ComparePopupChoiceTest : public ComparePopupTest,
                               public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ComparePopupChoiceTest, TappingACardClosesFirstThenReportsTheChoiceOnce) {
    // Fast-forward makes the speed before opening 2 instead of 1. A popup that simply reset the
    // time scale to 1 on closing would fail the check below.
    eng::CreateGameObject("Time")->AddComponent<TimeManager>()->SetFastForward(true);
    PopupWidgets w = MakePopup();
    EquipmentItemPtr equipped = MakeItem(SwordDef(), ItemRank::F, 10);
    EquipmentItemPtr pending = MakeItem(SwordDef(), ItemRank::E, 30);
    ChoiceRecord r;
    w.popup->Open(equipped, pending, Recorder(w.popup, r));
    // An assertion that ends the test early: if opening didn't slow the game, the restored speed
    // checked later would prove nothing.
    ASSERT_FLOAT_EQ(eng::Time::TimeScale(), 0.3f);

    eng::EventSystem::Tap(GetParam().tapEquipped ? w.equipped.card : w.pending.card);

    ASSERT_EQ(r.calls, 1);
    // The tapped card's item is the chosen one and the other is always the scrapped one, so the
    // two arguments must swap together.
    EXPECT_EQ(r.chosen, GetParam().tapEquipped ? equipped : pending);
    EXPECT_EQ(r.scrapped, GetParam().tapEquipped ? pending : equipped);
    EXPECT_FALSE(r.popupActive);
    EXPECT_FALSE(r.popupOpen);
    EXPECT_FALSE(r.slowed);
    EXPECT_FLOAT_EQ(r.timeScale, 2.0f);  // back to fast-forward before the forge hears of it

    // A second choice, however it arrives, neither equips nor pays again.
    Access::ChooseEquipped(*w.popup);
    Access::ChoosePending(*w.popup);
    eng::EventSystem::Tap(w.equipped.card);
    EXPECT_EQ(r.calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Compare, ComparePopupChoiceTest,
                         ::testing::Values(ChoiceCase{"KeepEquipped", true},
                                           ChoiceCase{"TakeNew", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComparePopupTest, WorksWithoutATimeManagerOrAnyWidget) {
    // With false there are no cards, texts or images, so Open has to skip each missing widget.
    PopupWidgets w = MakePopup(false);
    ChoiceRecord r;
    EquipmentItemPtr equipped = MakeItem(SwordDef(), ItemRank::F, 10);
    EquipmentItemPtr pending = MakeItem(SwordDef(), ItemRank::S, 80);
    w.popup->Open(equipped, pending, Recorder(w.popup, r));
    EXPECT_TRUE(w.popup->IsOpen());
    // With no TimeManager in the scene, opening leaves the time scale at 1.
    EXPECT_FLOAT_EQ(eng::Time::TimeScale(), 1.0f);
    // There is no card to tap, so the choice is made directly through the access class.
    Access::ChoosePending(*w.popup);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.chosen, pending);
    EXPECT_FALSE(w.popup->gameObject()->activeSelf());
}

TEST_F(ComparePopupTest, ReopeningReplacesThePairAndTheCallback) {
    PopupWidgets w = MakePopup();
    ChoiceRecord first, second;
    EquipmentItemPtr a = MakeItem(SwordDef(), ItemRank::F, 10);
    EquipmentItemPtr b = MakeItem(SwordDef(), ItemRank::E, 20);
    EquipmentItemPtr c = MakeItem(SwordDef(), ItemRank::D, 30);
    w.popup->Open(a, b, Recorder(w.popup, first));
    // The second Open comes before a choice was made. The first callback is dropped without being
    // called, and the E sword is reported neither as chosen nor as scrapped.
    w.popup->Open(a, c, Recorder(w.popup, second));
    eng::EventSystem::Tap(w.pending.card);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(second.chosen, c);
    // Replacing scraps the equipped F sword, which is worth 10, whichever new item is on offer.
    EXPECT_EQ(w.pending.hint->text(), "Replace (+10 XP)");
}

}  // namespace
}  // namespace game
