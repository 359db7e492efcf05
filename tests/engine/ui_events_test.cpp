/*
 * Sends pointer events and taps straight to one object and checks which handlers and button
 * listeners run, in what order and how many are counted. Handlers and listeners append to one
 * shared trace, which the tests compare with the expected sequence. The later tests let a handler
 * or listener disable, add to, deactivate or free the target in the middle of a delivery, which
 * must then stop or carry on cleanly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/scene.h"           // Required for: SceneManager
#include "engine/ui/pointer_events.h"     // Required for: PointerEventData, IPointerEnterHandler
#include "engine/ui/widgets.h"            // Required for: Button
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest

namespace eng {
namespace {

// Lives outside the scene, so entries remain readable after the handlers that wrote them are gone.
// It keeps its contents between tests, which is why SetUp clears it.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Handles all four events: writes "<label>.<event>" and keeps the last event data.
class AllHandler : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
public:
    explicit AllHandler(std::string name) : label(std::move(name)) {}

    void OnPointerEnter(const PointerEventData& e) override { Hit("enter", e); }
    void OnPointerExit(const PointerEventData& e) override { Hit("exit", e); }
    void OnPointerDown(const PointerEventData& e) override { Hit("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Hit("up", e); }

    std::string label;              // trace prefix
    PointerEventData last;          // what the last event carried
    std::function<void()> onEvent;  // extra behaviour after recording

private:
    void Hit(const char* ev, const PointerEventData& e) {
        // Recording comes before onEvent, so the event is in the trace whatever the extra
        // behaviour does to the object or its handlers.
        Trace().push_back(label + "." + ev);
        last = e;
        if (onEvent) onEvent();
    }
};

// Handles pointer down only.
class DownHandler : public Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData&) override { Trace().push_back("d.down"); }
};

class UiEventSystem : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Trace().clear();
        target = CreateGameObject("target");
    }

    GameObject* target = nullptr;
};

using Send = int (*)(GameObject*, const PointerEventData&);

TEST_F(UiEventSystem, EachEventReachesEveryEnabledHandlerOfItsKind) {
    struct Case {
        const char* event;
        Send send;
        std::vector<std::string> want;
    };
    // The order in want is the order in which the components were added below. Its length is also
    // the expected return value, so the disabled handler and the Button must not be counted.
    const Case cases[] = {
        {"enter", &EventSystem::PointerEnter, {"a.enter", "b.enter"}},
        {"exit", &EventSystem::PointerExit, {"a.exit", "b.exit"}},
        {"down", &EventSystem::PointerDown, {"a.down", "d.down", "b.down"}},
        {"up", &EventSystem::PointerUp, {"a.up", "b.up"}},
    };
    target->AddComponent<AllHandler>("a");
    target->AddComponent<DownHandler>();
    target->AddComponent<Button>();  // a component that handles nothing
    // Disabled before any event is sent; a single "off" entry in a trace would mean that the
    // enabled state was ignored.
    target->AddComponent<AllHandler>("off")->SetEnabled(false);
    target->AddComponent<AllHandler>("b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        Trace().clear();
        EXPECT_EQ(c.send(target, {}), static_cast<int>(c.want.size()));
        EXPECT_EQ(Trace(), c.want);
    }
}

TEST_F(UiEventSystem, EventDataReachesTheHandler) {
    auto* h = target->AddComponent<AllHandler>("a");
    EventSystem::PointerDown(target, {3, {120.5f, 48.0f}});
    EXPECT_EQ(h->last.pointerId, 3);
    EXPECT_EQ(h->last.position, Vec2(120.5f, 48.0f));
}

TEST_F(UiEventSystem, NothingReachesAnObjectThatCannotReceive) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> block;
    };
    // No frame runs between blocking and sending, so a destroyed object or handler has to be
    // refused at once rather than when it is finally freed.
    const Case cases[] = {
        {"object inactive", [](GameObject* o) { o->SetActive(false); }},
        {"parent inactive",
         [](GameObject* o) {
             GameObject* panel = CreateGameObject("panel");
             // Only the panel is switched off; the target's own active flag is left alone, so
             // delivery has to take the parents into account.
             o->transform().SetParent(&panel->transform(), false);
             panel->SetActive(false);
         }},
        {"object destroyed", [](GameObject* o) { Destroy(o); }},
        {"handler destroyed", [](GameObject* o) { Destroy(o->GetComponent<AllHandler>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to get an empty trace and a new target, because the previous case has
        // deactivated or destroyed the old one.
        SetUp();
        target->AddComponent<AllHandler>("a");
        c.block(target);
        EXPECT_EQ(EventSystem::PointerEnter(target), 0);
        EXPECT_EQ(EventSystem::PointerExit(target), 0);
        EXPECT_EQ(EventSystem::PointerDown(target), 0);
        EXPECT_EQ(EventSystem::PointerUp(target), 0);
        EventSystem::Tap(target);
        EXPECT_TRUE(Trace().empty());
    }
}

TEST_F(UiEventSystem, NullTargetDoesNothing) {
    EXPECT_EQ(EventSystem::PointerEnter(nullptr), 0);
    EXPECT_EQ(EventSystem::PointerExit(nullptr), 0);
    EXPECT_EQ(EventSystem::PointerDown(nullptr), 0);
    EXPECT_EQ(EventSystem::PointerUp(nullptr), 0);
    // Tap's result is not checked here; the test is that the call returns.
    EventSystem::Tap(nullptr);
}

TEST_F(UiEventSystem, HandlerDisabledByAnEarlierOneIsSkipped) {
    auto* first = target->AddComponent<AllHandler>("a");
    auto* second = target->AddComponent<AllHandler>("b");
    first->onEvent = [second] { second->SetEnabled(false); };
    // The count covers handlers that ran, not those present when the event began: b was still
    // enabled at the start and is turned off by a before its turn.
    EXPECT_EQ(EventSystem::PointerDown(target), 1);
    EXPECT_EQ(Trace(), std::vector<std::string>{"a.down"});
}

TEST_F(UiEventSystem, HandlerAddingComponentsDoesNotDisturbTheDelivery) {
    auto* first = target->AddComponent<AllHandler>("a");
    target->AddComponent<AllHandler>("b");
    first->onEvent = [this] {
        // Sixteen additions would make a growing array move its elements while it is being walked.
        // The new handlers must not receive the event that is under way, so the count stays at 2.
        for (int i = 0; i < 16; ++i) target->AddComponent<AllHandler>("new");
    };
    EXPECT_EQ(EventSystem::PointerUp(target), 2);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"a.up", "b.up"}));
}

using UiTap = UiEventSystem;

TEST_F(UiTap, DownThenUpThenEveryButtonClicks) {
    target->AddComponent<AllHandler>("h");
    target->AddComponent<Button>()->AddListener([] { Trace().push_back("click1"); });
    target->AddComponent<Button>()->AddListener([] { Trace().push_back("click2"); });
    EventSystem::Tap(target, {1, {10, 20}});
    // Clicks follow both pointer events, and each button on the object clicks, in the order they
    // were added.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"h.down", "h.up", "click1", "click2"}));
}

TEST_F(UiTap, NonInteractableButtonGetsThePointerButNoClick) {
    target->AddComponent<AllHandler>("h");
    auto* button = target->AddComponent<Button>();
    button->AddListener([] { Trace().push_back("click"); });
    // Blocks the click alone: the button remains enabled, and the handler beside it still gets
    // down and up.
    button->interactable = false;
    EventSystem::Tap(target);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"h.down", "h.up"}));
}

TEST_F(UiTap, DeactivatedOnPointerDownGetsNoUpAndNoClick) {
    auto* h = target->AddComponent<AllHandler>("h");
    target->AddComponent<Button>()->AddListener([] { Trace().push_back("click"); });
    // Runs inside the down event, so Tap has to look at the object's state again before sending up
    // and before clicking.
    h->onEvent = [this] { target->SetActive(false); };
    EventSystem::Tap(target);
    EXPECT_EQ(Trace(), std::vector<std::string>{"h.down"});
}

TEST_F(UiTap, ListenerFreeingTheSceneStopsTheOtherButtons) {
    SceneManager::Register("next", [] {});
    // Captures nothing, so the listener depends on no object that the scene load frees.
    target->AddComponent<Button>()->AddListener([] {
        Trace().push_back("click1");
        SceneManager::LoadSceneNow("next");  // frees the target and both buttons now
    });
    target->AddComponent<Button>()->AddListener([] { Trace().push_back("click2"); });
    EventSystem::Tap(target);
    // The second button no longer exists when the first listener returns, so Tap has to notice
    // this before touching it; a "click2" here would mean that it used freed memory.
    EXPECT_EQ(Trace(), std::vector<std::string>{"click1"});
}

}  // namespace
}  // namespace eng
