// Touches routed to the UI: taps click buttons and are kept from the game, drags that start
// elsewhere are not, releases away from a button do not click, the topmost target wins, the
// pressed look, hover enter and exit (fingers and the mouse), and targets that go away while
// held, including at once in the middle of the events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"           // Required for: Touch, Input
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/scene.h"           // Required for: SceneManager
#include "engine/ui/canvas.h"             // Required for: Canvas
#include "engine/ui/pointer_events.h"     // Required for: PointerEventData, IPointerEnterHandler
#include "engine/ui/rect_transform.h"     // Required for: Rect, RectTransform
#include "engine/ui/ui_draw.h"            // Required for: UIDrawBatch
#include "engine/ui/ui_input.h"           // Required for: UIInput, MOUSE_POINTER_ID
#include "engine/ui/ui_renderer.h"        // Required for: UIRenderer, PRESSED_TINT
#include "engine/ui/widgets.h"            // Required for: Text, Image, Button
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest, RunFrames

namespace eng {
namespace {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Writes "<label>.<event>" for the four pointer events.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler {
public:
    explicit Recorder(std::string name) : label(std::move(name)) {}
    void OnPointerEnter(const PointerEventData& e) override { Hit("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Hit("exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Hit("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Hit("up", e); }

    std::string label;      // trace prefix
    PointerEventData last;  // the last event's data

private:
    void Hit(const char* ev, const PointerEventData& e) {
        Trace().push_back(label + "." + ev);
        last = e;
    }
};

// What the game's touch code sees: each touch's finger, phase and overUI, in Update and in
// FixedUpdate (both run after the UI input pass).
class TouchWatcher : public Component {
public:
    std::vector<std::string> update, fixed;  // "<finger> <phase> <overUI>" per touch

protected:
    void Update() override { Record(update); }
    void FixedUpdate() override { Record(fixed); }

private:
    static void Record(std::vector<std::string>& out) {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            out.push_back(std::to_string(t.fingerId) + " " +
                          std::to_string(static_cast<int>(t.phase)) + (t.overUI ? " ui" : " game"));
        }
    }
};

using K = ScriptedInput::Kind;

class UiInputTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform = HeadlessPlatform();  // cases that start over get a fresh script and clock
        UIInput::Reset();
        Trace().clear();
        hud = CreateGameObject("HUD");
        hud->AddComponent<Canvas>();
        button = Widget("Attack", {Vec2(800, 100), Vec2(1000, 300)});
        button->AddComponent<Image>();
        button->AddComponent<Recorder>("attack");
        button->AddComponent<Button>()->AddListener([] { Trace().push_back("attack.click"); });
        watcher = CreateGameObject("Game")->AddComponent<TouchWatcher>();
    }

    GameObject* Widget(const char* name, Rect r, GameObject* parent = nullptr) {
        GameObject* o = CreateGameObject(name, &(parent ? parent : hud)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchor(Vec2(0));
        rt->pivot = Vec2(0);
        rt->anchoredPosition = r.min;
        rt->sizeDelta = r.size();
        return o;
    }

    // Schedules a finger's path: down at the first point, a move to each next one a frame
    // apart, up the frame after the last; from frame `start`.
    void Path(int finger, std::vector<Vec2> points, uint64_t start = 1) {
        platform.Schedule({start, K::FingerDown, finger, points[0]});
        for (size_t i = 1; i < points.size(); ++i)
            platform.Schedule({start + i, K::FingerMove, finger, points[i]});
        platform.Schedule({start + points.size(), K::FingerUp, finger, {}});
    }

    GameObject* hud = nullptr;
    GameObject* button = nullptr;
    TouchWatcher* watcher = nullptr;
};

constexpr Vec2 ON(900, 200);                      // inside the button
constexpr Vec2 OFF(300, 900);                     // nowhere on the UI
constexpr Color YELLOW_ICON{1, 0.8f, 0.25f, 1};   // a picture on the button
constexpr Color BLUE_INNER{0.1f, 0.2f, 0.9f, 1};  // a button inside the button
constexpr Vec2 EDGE(999, 299);                    // just inside the button's top right corner

TEST_F(UiInputTest, ATapOnAButtonClicksItAndTheGameNeverSeesItAsItsOwn) {
    Path(3, {ON});
    RunFrames(4);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attack.enter", "attack.down", "attack.up",
                                                 "attack.click", "attack.exit"}));
    EXPECT_EQ(watcher->update, (std::vector<std::string>{"3 0 ui", "3 3 ui"}));
    EXPECT_EQ(watcher->fixed, watcher->update);
}

TEST_F(UiInputTest, ADragStartingOutsideButtonsIsLeftToTheGame) {
    Path(1, {OFF, Vec2(700, 200), ON, ON});
    RunFrames(7);
    // It passes over the button (enter, exit), but never presses or clicks it.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attack.enter", "attack.exit"}));
    ASSERT_EQ(watcher->update.size(), 5u);
    for (const std::string& s : watcher->update) EXPECT_EQ(s.substr(s.size() - 4), "game") << s;
}

TEST_F(UiInputTest, OnlyAReleaseOverTheButtonPressedClicksIt) {
    struct Case {
        const char* what;
        std::vector<Vec2> path;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"held still",
         {ON, ON, ON},
         {"attack.enter", "attack.down", "attack.up", "attack.click", "attack.exit"}},
        {"slid within",
         {ON, EDGE},
         {"attack.enter", "attack.down", "attack.up", "attack.click", "attack.exit"}},
        {"slid off", {ON, OFF}, {"attack.enter", "attack.down", "attack.exit", "attack.up"}},
        {"off the top right edge",
         {ON, Vec2(1000, 200)},
         {"attack.enter", "attack.down", "attack.exit", "attack.up"}},
        {"off and back on",
         {ON, OFF, ON},
         {"attack.enter", "attack.down", "attack.exit", "attack.enter", "attack.up", "attack.click",
          "attack.exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        Path(0, c.path);
        RunFrames(static_cast<int>(c.path.size()) + 3);
        EXPECT_EQ(Trace(), c.want);
        // Taken by the UI from its first frame to its last, wherever it went.
        for (const std::string& s : watcher->update) EXPECT_EQ(s.substr(s.size() - 2), "ui") << s;
    }
}

TEST_F(UiInputTest, ACanceledTouchLiftsWithoutAClick) {
    // Scripted input has no cancel: lift the finger as the system would, between frames.
    Path(0, {ON, ON, ON});
    RunFrames(2);
    Input::BeginFrame();
    Input::FingerUp(0, true);
    Input::EndEvents();
    UIInput::Process();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attack.enter", "attack.down", "attack.up",
                                                 "attack.exit"}));
}

TEST_F(UiInputTest, AFingerThatVanishesLiftsWithoutAClick) {
    Path(0, {ON, ON, ON});
    RunFrames(2);
    Input::Reset();  // as after a lost window focus
    RunFrames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attack.enter", "attack.down", "attack.up",
                                                 "attack.exit"}));
}

TEST_F(UiInputTest, TheTopmostTargetTakesTheTouchAndPlainWidgetsLetItThrough) {
    GameObject* over = Widget("Over", {Vec2(850, 150), Vec2(1050, 350)});  // drawn later
    over->AddComponent<Recorder>("over");
    GameObject* label = Widget("Label", {Vec2(800, 100), Vec2(1000, 300)}, button);
    label->AddComponent<Text>("Attack");
    GameObject* panel = Widget("Panel", {Vec2(0), Vec2(1080, 1920)});  // on top, no handler
    panel->AddComponent<Image>();
    struct Case {
        Vec2 at;
        const char* want;  // who gets the down; null: nobody, the game keeps the touch
    };
    const Case cases[] = {
        {Vec2(820, 120), "attack.down"},
        {Vec2(900, 200), "over.down"},  // overlapped: the later one is on top
        {Vec2(1040, 340), "over.down"},
        {OFF, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        Trace().clear();
        watcher->update.clear();
        const uint64_t f = platform.framesRun();
        platform.Schedule({f, K::FingerDown, 5, c.at});
        platform.Schedule({f + 1, K::FingerUp, 5, {}});
        RunFrames(3);
        if (c.want) {
            EXPECT_NE(std::find(Trace().begin(), Trace().end(), c.want), Trace().end());
        }
        EXPECT_EQ(std::count_if(Trace().begin(), Trace().end(),
                                [](const std::string& s) { return s.ends_with(".down"); }),
                  c.want ? 1 : 0);
        ASSERT_FALSE(watcher->update.empty());
        EXPECT_EQ(watcher->update[0].ends_with("ui"), c.want != nullptr);
        EXPECT_EQ(UIInput::HitTest(c.at),
                  c.want ? (std::string(c.want) == "over.down" ? over : button) : nullptr);
    }
}

TEST_F(UiInputTest, WhatCannotReceiveDoesNotTakeTouches) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> block;
        bool taken, clicked;
    };
    const Case cases[] = {
        {"as built", [](GameObject*) {}, true, true},
        {"not interactable", [](GameObject* b) { b->GetComponent<Button>()->interactable = false; },
         true, false},
        {"button and handler disabled",
         [](GameObject* b) {
             b->GetComponent<Button>()->SetEnabled(false);
             b->GetComponent<Recorder>()->SetEnabled(false);
         },
         false, false},
        {"object inactive", [](GameObject* b) { b->SetActive(false); }, false, false},
        {"canvas disabled",
         [](GameObject* b) { b->GetComponentInParent<Canvas>()->SetEnabled(false); }, false, false},
        {"under no canvas", [](GameObject* b) { b->transform().SetParent(nullptr); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.block(button);
        Path(0, {ON});
        RunFrames(4);
        ASSERT_FALSE(watcher->update.empty());
        EXPECT_EQ(watcher->update[0].ends_with("ui"), c.taken);
        EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "attack.click"), c.clicked ? 1 : 0);
    }
}

TEST_F(UiInputTest, AButtonHeldDownLooksDarkerWhileTheFingerIsOnIt) {
    button->GetComponent<Image>()->color = Color{0.5f, 1, 1, 1};
    auto colorDrawn = [] {
        for (int i = 0; i < UIDrawBatch::count(); ++i)
            if (UIDrawBatch::at(i).texture == 0) return UIDrawBatch::at(i).color;
        return Color{};
    };
    Path(0, {ON, ON, OFF, ON});
    const Color normal{0.5f, 1, 1, 1};
    const float k = UIRenderer::PRESSED_TINT;
    const Color dark{0.5f * k, k, k, 1};
    const std::vector<Color> want = {normal, dark, dark, normal, dark, normal, normal};
    for (size_t f = 0; f < want.size(); ++f) {
        RunFrames(1);
        EXPECT_EQ(colorDrawn(), want[f]) << "frame " << f;
        EXPECT_EQ(UIInput::IsPressed(button), want[f] == dark) << "frame " << f;
    }
}

// The picture on a button darkens with it; a button inside another keeps its own look.
TEST_F(UiInputTest, ThePicturesOnAHeldButtonDarkenWithIt) {
    GameObject* icon = Widget("Icon", {Vec2(20), Vec2(180)}, button);  // placed in the button
    icon->AddComponent<Image>()->color = YELLOW_ICON;
    GameObject* inner = Widget("Inner", {Vec2(5), Vec2(15)}, button);
    inner->AddComponent<Image>()->color = BLUE_INNER;
    inner->AddComponent<Button>();
    auto colorAt = [](Vec2 min) {  // of the quad drawn from `min`
        for (int i = 0; i < UIDrawBatch::count(); ++i)
            if (UIDrawBatch::at(i).min == min) return UIDrawBatch::at(i).color;
        return Color{};
    };
    Path(0, {ON, ON});
    const float k = UIRenderer::PRESSED_TINT;
    RunFrames(2);  // held
    EXPECT_EQ(colorAt(Vec2(820, 120)), (Color{k, 0.8f * k, 0.25f * k, 1}));
    EXPECT_EQ(colorAt(Vec2(805, 105)), BLUE_INNER);
    RunFrames(3);  // released
    EXPECT_EQ(colorAt(Vec2(820, 120)), YELLOW_ICON);
}

TEST_F(UiInputTest, TwoFingersAtOnceAreRoutedApart) {
    Path(1, {Vec2(200, 400), Vec2(260, 420), Vec2(300, 450)});  // the joystick thumb
    Path(2, {ON, ON}, 2);                                       // a tap meanwhile
    RunFrames(6);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "attack.click"), 1);
    for (const std::string& s : watcher->update) EXPECT_EQ(s.ends_with("ui"), s[0] == '2') << s;
}

TEST_F(UiInputTest, EventDataCarriesTheFingerAndItsPosition) {
    Path(7, {ON});
    RunFrames(1);
    RunFrames(1);
    EXPECT_EQ(button->GetComponent<Recorder>()->last.pointerId, 7);
    EXPECT_EQ(button->GetComponent<Recorder>()->last.position, ON);
}

TEST_F(UiInputTest, ATargetDestroyedWhileHeldGetsNothingMore) {
    struct Case {
        const char* what;
        bool wholeCanvas;
    };
    for (const Case c : {Case{"the button", false}, Case{"the canvas", true}}) {
        SCOPED_TRACE(c.what);
        SetUp();
        Path(0, {ON, ON, ON, ON});
        RunFrames(2);
        Trace().clear();
        Destroy(c.wholeCanvas ? hud : button);
        RunFrames(5);  // freed at the end of frame 2; the finger lifts later
        EXPECT_TRUE(Trace().empty());
        // A new button where the old one was is a new target, not the one pressed.
        SetUp();
        RunFrames(1);
        EXPECT_TRUE(Trace().empty());
    }
}

TEST_F(UiInputTest, AClickThatFreesTheSceneAtOnceStopsTheRestOfTheFramesEvents) {
    SceneManager::Register("empty", [] {});
    GameObject* other = Widget("Other", {Vec2(100), Vec2(300)});
    other->AddComponent<Recorder>("other");
    button->GetComponent<Button>()->AddListener([] { SceneManager::LoadSceneNow("empty"); });
    // Both fingers lift in the same frame; the first click frees everything at once.
    platform.Schedule({1, K::FingerDown, 0, ON});
    platform.Schedule({1, K::FingerDown, 1, Vec2(200)});
    platform.Schedule({3, K::FingerUp, 0, {}});
    platform.Schedule({3, K::FingerUp, 1, {}});
    RunFrames(6);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attack.enter", "attack.down", "other.enter",
                                                 "other.down", "attack.up", "attack.click"}));
}

TEST_F(UiInputTest, TheMouseHoveringGivesEnterAndExit) {
    auto* rec = button->GetComponent<Recorder>();
    UIInput::SetMouseHover(OFF);
    RunFrames(1);
    UIInput::SetMouseHover(ON);
    RunFrames(2);
    EXPECT_EQ(rec->last.pointerId, UIInput::MOUSE_POINTER_ID);
    UIInput::SetMouseHover(OFF);
    RunFrames(1);
    UIInput::SetMouseHover(ON);
    RunFrames(1);
    UIInput::ClearMouseHover();
    RunFrames(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"attack.enter", "attack.exit", "attack.enter",
                                                 "attack.exit"}));
    EXPECT_FALSE(UIInput::IsPressed(button));
}

TEST_F(UiInputTest, TheMarkLastsUntilTheFingerIsFreed) {
    Input::Reset();
    Input::BeginFrame();
    Input::FingerDown(4, ON);
    Input::EndEvents();
    Input::MarkOverUI(4);
    Input::MarkOverUI(-1);  // free slots carry id -1: never marked
    Input::MarkOverUI(99);  // unknown: ignored
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(Input::GetTouch(0).overUI);
    for (int f = 0; f < 2; ++f) {
        Input::BeginFrame();
        if (f == 1) Input::FingerUp(4);
        Input::EndEvents();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_TRUE(Input::GetTouch(0).overUI);
    }
    // Freed, then the same id goes down again elsewhere: a new touch, unmarked.
    Input::BeginFrame();
    Input::FingerDown(4, OFF);
    Input::EndEvents();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetTouch(0).overUI);
}

TEST_F(UiInputTest, InputRunsBeforeTheGameInEveryFrame) {
    EXPECT_EQ(PlayerLoop::GetSystem(LoopPhase::UIInput), &UIInput::ProcessFrame);
}

}  // namespace
}  // namespace eng
