// The desktop keys of the arena HUD: each key clicks the button a finger would tap, and what a
// key does depends on what is open (nothing, the compare popup, the pause menu, the death
// overlay).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/input/gamepad.h"      // Required for: Gamepad, PadButton
#include "engine/input/input.h"        // Required for: Key
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject
#include "engine/ui/widgets.h"         // Required for: Button
#include "fake_pad.h"
#include "game/hud/hud_shortcuts.h"  // Required for: HudShortcuts
#include "game_fixture.h"            // Required for: GameTest

namespace game {
namespace {

using eng::Key;
using Kind = eng::ScriptedInput::Kind;

// The panel that is active when the key goes down. Nothing leaves all three panels as SetUp made
// them, inactive.
enum class Open { Nothing, Popup, Menu, Death };

// One row of the key table. The name becomes the last part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct KeyCase {
    const char* name;
    Open open;
    Key key;
    const char* clicked;  // the button's name, "" for none
};

// Wires one HudShortcuts to twelve buttons and three panels of its own. A click is counted under
// the name of the button's object, so the tests compare names and never look at the component's
// fields to learn what was pressed.
class HudShortcutsTest : public GameTest, public testing::WithParamInterface<KeyCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The batch stays open until SetUp returns, so every field below is assigned within its
        // lifetime.
        eng::AwakeBatch batch;
        keys = eng::CreateGameObject("Shortcuts")->AddComponent<HudShortcuts>();
        // The object names, not the field names, are what the tables expect. The object "Punch"
        // sits in kickButton and "Kick" in heavyPunchButton, so the row for Num1 that expects
        // "Punch" is a check of kickButton.
        keys->kickButton = MakeButton("Punch");
        keys->attackButton = MakeButton("Attack");
        keys->heavyPunchButton = MakeButton("Kick");
        keys->autoHuntButton = MakeButton("AutoHunt");
        keys->forgeButton = MakeButton("Forge");
        keys->pauseButton = MakeButton("Pause");
        keys->heroButton = MakeButton("Hero");
        keys->speedButton = MakeButton("Speed");
        keys->keepCardButton = MakeButton("Keep");
        keys->replaceCardButton = MakeButton("Replace");
        keys->retryButton = MakeButton("Retry");
        keys->homeButton = MakeButton("Home");
        keys->comparePopup = Panel("Popup");
        keys->menuPanel = Panel("Menu");
        keys->deathPanel = Panel("Death");
    }
    eng::Button* MakeButton(const char* name) {
        auto* b = eng::CreateGameObject(name)->AddComponent<eng::Button>();
        // The lambda keeps the bare name pointer, which works because the callers pass string
        // literals. The map creates a count of 0 on first use, so no button has to be registered.
        b->AddListener([this, name] { ++clicks[name]; });
        return b;
    }
    // Panels start closed, so a test that opens none runs in the Nothing state.
    eng::GameObject* Panel(const char* name) {
        eng::GameObject* o = eng::CreateGameObject(name);
        o->SetActive(false);
        return o;
    }
    // A full tap: down for one frame, then up for one frame. The key is released on return, so a
    // second Press of the same key is a new press and not a continued hold.
    void Press(Key key) {
        // framesRun() is read again for each event, which dates the event to the frame that the
        // following RunFrames call is about to run.
        platform.Schedule({platform.framesRun(), Kind::KeyDown, 0, eng::Vec2(0), key});
        RunFrames(1);
        platform.Schedule({platform.framesRun(), Kind::KeyUp, 0, eng::Vec2(0), key});
        RunFrames(1);
    }

    HudShortcuts* keys = nullptr;
    std::map<std::string, int> clicks;
};

// Each row opens at most one panel, presses one key and then looks at every count, so a key that
// clicks its own button and a second one fails as well.
TEST_P(HudShortcutsTest, AKeyClicksItsButtonOnceForWhatIsOpen) {
    const KeyCase& c = GetParam();
    RunFrames(1);
    if (c.open == Open::Popup) keys->comparePopup->SetActive(true);
    if (c.open == Open::Menu) keys->menuPanel->SetActive(true);
    if (c.open == Open::Death) keys->deathPanel->SetActive(true);
    Press(c.key);
    int total = 0;
    for (const auto& [name, n] : clicks) total += n;
    // Tests the first character: "" starts with the terminating zero and takes the else branch,
    // where no click at all is allowed.
    if (*c.clicked) {
        EXPECT_EQ(clicks[c.clicked], 1);
        EXPECT_EQ(total, 1);
    } else {
        EXPECT_EQ(total, 0);
    }
}

// The same key appears under several states on purpose. Num1 is "Punch" with nothing open but
// "Keep" in the popup, and Escape is "Pause" everywhere except on the death overlay, where it is
// "Home". Keys without a meaning in a state expect "".
INSTANTIATE_TEST_SUITE_P(
    Keys, HudShortcutsTest,
    testing::Values(KeyCase{"OnePunches", Open::Nothing, Key::Num1, "Punch"},
                    KeyCase{"TwoStrikes", Open::Nothing, Key::Num2, "Attack"},
                    KeyCase{"SpaceStrikes", Open::Nothing, Key::Space, "Attack"},
                    KeyCase{"ThreeKicks", Open::Nothing, Key::Num3, "Kick"},
                    KeyCase{"QHunts", Open::Nothing, Key::Q, "AutoHunt"},
                    KeyCase{"FForges", Open::Nothing, Key::F, "Forge"},
                    KeyCase{"EscapePauses", Open::Nothing, Key::Escape, "Pause"},
                    KeyCase{"TabShowsTheHero", Open::Nothing, Key::Tab, "Hero"},
                    KeyCase{"RSpeedsUp", Open::Nothing, Key::R, "Speed"},
                    KeyCase{"MovingKeysPressNothing", Open::Nothing, Key::W, ""},
                    KeyCase{"PopupOneKeeps", Open::Popup, Key::Num1, "Keep"},
                    KeyCase{"PopupTwoReplaces", Open::Popup, Key::Num2, "Replace"},
                    KeyCase{"PopupNoForge", Open::Popup, Key::F, ""},
                    KeyCase{"PopupEscapePauses", Open::Popup, Key::Escape, "Pause"},
                    KeyCase{"MenuEscapeContinues", Open::Menu, Key::Escape, "Pause"},
                    KeyCase{"MenuNoStrike", Open::Menu, Key::Num2, ""},
                    KeyCase{"MenuNoHero", Open::Menu, Key::Tab, ""},
                    KeyCase{"DeathEnterRetries", Open::Death, Key::Enter, "Retry"},
                    KeyCase{"DeathSpaceRetries", Open::Death, Key::Space, "Retry"},
                    KeyCase{"DeathEscapeGoesHome", Open::Death, Key::Escape, "Home"},
                    KeyCase{"DeathNoForge", Open::Death, Key::F, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Two rules in one run: the click belongs to the press and not to the frames the key stays down,
// and a null button makes its key do nothing.
TEST_F(HudShortcutsTest, AHeldKeyClicksOnceAndAMissingButtonIsSkipped) {
    RunFrames(1);
    platform.Schedule({platform.framesRun(), Kind::KeyDown, 0, eng::Vec2(0), Key::F});
    RunFrames(5);  // held
    EXPECT_EQ(clicks["Forge"], 1);
    // Cleared while F is still held. The key is then released and pressed anew, so the second
    // press is a real one that meets the null pointer, and the count has to stay at 1.
    keys->forgeButton = nullptr;
    platform.Schedule({platform.framesRun(), Kind::KeyUp, 0, eng::Vec2(0), Key::F});
    RunFrames(1);
    Press(Key::F);
    EXPECT_EQ(clicks["Forge"], 1);
}

// The shortcut has to respect the button's own interactable flag, as the key would otherwise reach
// a button that is switched off.
TEST_F(HudShortcutsTest, AButtonThatIsNotInteractableIsNotClicked) {
    RunFrames(1);
    keys->forgeButton->interactable = false;
    Press(Key::F);
    EXPECT_EQ(clicks["Forge"], 0);
}

// The gamepad presses the same buttons: one press, one click, for what is open.
TEST_F(HudShortcutsTest, GamepadButtonsClickTheirButtonsForWhatIsOpen) {
    using eng::PadButton;
    // The gamepad counterpart of KeyCase. It has no name because all rows run inside one test and
    // are told apart by the trace message.
    struct PadCase {
        Open open;
        PadButton button;
        const char* clicked;
    };
    const PadCase cases[] = {
        {Open::Nothing, PadButton::South, "Attack"},
        {Open::Nothing, PadButton::West, "Punch"},
        {Open::Nothing, PadButton::North, "Kick"},
        {Open::Nothing, PadButton::East, ""},
        {Open::Nothing, PadButton::LeftShoulder, "Forge"},
        {Open::Nothing, PadButton::RightShoulder, "AutoHunt"},
        {Open::Nothing, PadButton::Start, "Pause"},
        {Open::Menu, PadButton::Start, "Pause"},
        {Open::Menu, PadButton::South, ""},
        {Open::Popup, PadButton::South, "Replace"},
        {Open::Popup, PadButton::East, "Keep"},
        {Open::Popup, PadButton::LeftShoulder, ""},
        {Open::Death, PadButton::South, "Retry"},
        {Open::Death, PadButton::East, "Home"},
    };
    // The fixture's shortcuts wait; a copy made after the pad reads it in the same frame.
    FakePad* pad = eng::CreateGameObject("Pad")->AddComponent<FakePad>();
    // Shares the buttons and panels of the fixture's component, so its clicks land in the same
    // counts.
    HudShortcuts* padKeys = eng::CreateGameObject("PadShortcuts")->AddComponent<HudShortcuts>();
    padKeys->kickButton = keys->kickButton;
    padKeys->attackButton = keys->attackButton;
    padKeys->heavyPunchButton = keys->heavyPunchButton;
    padKeys->autoHuntButton = keys->autoHuntButton;
    padKeys->forgeButton = keys->forgeButton;
    padKeys->pauseButton = keys->pauseButton;
    padKeys->heroButton = keys->heroButton;
    padKeys->speedButton = keys->speedButton;
    padKeys->keepCardButton = keys->keepCardButton;
    padKeys->replaceCardButton = keys->replaceCardButton;
    padKeys->retryButton = keys->retryButton;
    padKeys->homeButton = keys->homeButton;
    padKeys->comparePopup = keys->comparePopup;
    padKeys->menuPanel = keys->menuPanel;
    padKeys->deathPanel = keys->deathPanel;
    // Both components point at the same buttons. With the first one still enabled, one press could
    // be counted twice, so it is switched off before any frame runs.
    keys->SetEnabled(false);
    for (const PadCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(c.button) << " open " << static_cast<int>(c.open));
        // All three panels are set in every round, which also closes the one the previous row
        // opened.
        keys->comparePopup->SetActive(c.open == Open::Popup);
        keys->menuPanel->SetActive(c.open == Open::Menu);
        keys->deathPanel->SetActive(c.open == Open::Death);
        // The rows share one map, so the counts start from nothing each time.
        clicks.clear();
        pad->button = c.button;
        // The button is down for 4 of the 6 frames run below. The rest lets it come up, so the
        // next row starts with a fresh press even if it uses the same button.
        pad->framesDown = 4;  // held for a few frames: still one click
        RunFrames(6);
        int total = 0;
        for (const auto& [name, n] : clicks) total += n;
        EXPECT_EQ(total, *c.clicked ? 1 : 0);
        if (*c.clicked) {
            EXPECT_EQ(clicks[c.clicked], 1);
        }
    }
    // Gamepad is used through static calls and does not belong to the fixture's objects, so its
    // state is reset here and not carried into the next test.
    eng::Gamepad::Reset();
}

// Shape turns a raw stick reading into the game's: the dead zone is cut off, the rest is stretched
// back to the full range, y is flipped and the length is limited to 1.
TEST(GamepadTest, SticksLoseTheirDeadZoneAndPointUp) {
    struct Case {
        eng::Vec2 raw;  // y down, as pads report
        eng::Vec2 stick;
    };
    // The first row has length 0.14, which is below the dead zone of 0.2. The last has length 1.41
    // and is brought back to 1, so both parts become 0.7071, with y negated.
    const Case cases[] = {
        {{0.1f, -0.1f}, {0, 0}},                // inside the dead zone: rest
        {{1, 0}, {1, 0}},                       // full right
        {{0, -1}, {0, 1}},                      // pushed away: up
        {{0, 0.6f}, {0, -0.5f}},                // (0.6 - 0.2) / 0.8 of the way down
        {{1, 1}, {0.70710678f, -0.70710678f}},  // a corner is never longer than 1
    };
    for (const Case& c : cases) {
        const eng::Vec2 v = eng::Gamepad::Shape(c.raw);
        EXPECT_NEAR(v.x, c.stick.x, 1e-5f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(v.y, c.stick.y, 1e-5f) << c.raw.x << "," << c.raw.y;
    }
}

}  // namespace
}  // namespace game
