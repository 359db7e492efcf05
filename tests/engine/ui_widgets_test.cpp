/*
 * Exercises a button's listener list through the order its callbacks leave in a shared string. The
 * fixture builds one object with a Button, listeners append letters to the trace when Click runs
 * them, and the tests compare the whole string, so a missing, repeated or misplaced call shows up.
 * The later tests change the list, or destroy the button, from inside a running listener, where
 * the rules for what still runs in that click matter.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/scene.h"           // Required for: SceneManager
#include "engine/ui/widgets.h"            // Required for: Button, Listener
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, EngineTest, RunFrames

namespace eng {
namespace {

class UiButton : public test::EngineTest {
protected:
    // Also called from a test body to start over within one test, so it must clear the trace and
    // replace both pointers itself.
    void SetUp() override {
        EngineTest::SetUp();
        trace.clear();
        object = CreateGameObject("button");
        button = object->AddComponent<Button>();
    }

    // A listener that appends `mark` to the trace.
    Button::Listener Mark(std::string mark) {
        // Captures the fixture rather than a copy of the trace, so the text lands in the member
        // that the tests read.
        return [this, mark = std::move(mark)] { trace += mark; };
    }

    GameObject* object = nullptr;
    Button* button = nullptr;
    std::string trace;
};

TEST_F(UiButton, ListenersRunInTheOrderAddedOnEveryClick) {
    const int a = button->AddListener(Mark("a"));
    const int b = button->AddListener(Mark("b"));
    const int c = button->AddListener(Mark("c"));
    // Inequality is not transitive, so all three pairs are compared.
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    button->Click();
    button->Click();
    EXPECT_EQ(trace, "abcabc");
}

TEST_F(UiButton, RemoveListenerTakesOnlyThatOne) {
    button->AddListener(Mark("a"));
    const int b = button->AddListener(Mark("b"));
    button->AddListener(Mark("c"));
    button->RemoveListener(b);
    button->RemoveListener(b);     // already gone
    button->RemoveListener(0);     // never handed out
    button->RemoveListener(9999);  // never handed out
    button->Click();
    EXPECT_EQ(trace, "ac");
    EXPECT_EQ(button->ListenerCount(), 2);

    // Emptying the list must leave the button usable: the trace stays "ac" through the next click,
    // then becomes "acd" once a new listener is added.
    button->RemoveAllListeners();
    button->Click();
    EXPECT_EQ(trace, "ac");
    EXPECT_EQ(button->ListenerCount(), 0);
    button->AddListener(Mark("d"));
    button->Click();
    EXPECT_EQ(trace, "acd");
}

TEST_F(UiButton, EmptyListenerIsRefusedWithAnError) {
    test::LogCapture log;
    // A refused listener gets 0 instead of an id, and nothing is stored for it.
    EXPECT_EQ(button->AddListener(Button::Listener{}), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "AddListener"), 1);
    EXPECT_EQ(button->ListenerCount(), 0);
    button->Click();  // would throw on an empty std::function
}

TEST_F(UiButton, ClicksOnlyWhenInteractableEnabledActiveAndNotDestroyed) {
    using Step = std::function<void(GameObject * obj, Button * b)>;
    struct Case {
        const char* what;
        Step block;    // makes the button unclickable
        Step unblock;  // makes it clickable again, if that can be done
    };
    const Case cases[] = {
        {"not interactable", [](GameObject*, Button* b) { b->interactable = false; },
         [](GameObject*, Button* b) { b->interactable = true; }},
        {"component disabled", [](GameObject*, Button* b) { b->SetEnabled(false); },
         [](GameObject*, Button* b) { b->SetEnabled(true); }},
        {"object inactive", [](GameObject* o, Button*) { o->SetActive(false); },
         [](GameObject* o, Button*) { o->SetActive(true); }},
        {"parent inactive",
         [](GameObject* o, Button*) {
             // The step that unblocks reaches this panel through the object's parent, so the two
             // lambdas need no shared variable.
             GameObject* parent = CreateGameObject("panel");
             o->transform().SetParent(&parent->transform(), false);
             parent->SetActive(false);
         },
         [](GameObject* o, Button*) { o->transform().parent()->gameObject()->SetActive(true); }},
        {"button destroyed", [](GameObject*, Button* b) { Destroy(b); }, nullptr},
        {"object destroyed", [](GameObject* o, Button*) { Destroy(o); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case a new button and an empty trace, so a blocked state can't leak into the
        // next case. The steps take the pointers as arguments because these members change here.
        SetUp();
        button->AddListener(Mark("x"));
        c.block(object, button);
        button->Click();
        EXPECT_EQ(trace, "");
        // A nullptr step becomes an empty std::function, which tests false; calling it would
        // throw.
        if (!c.unblock) continue;
        c.unblock(object, button);
        button->Click();
        EXPECT_EQ(trace, "x");
    }
}

TEST_F(UiButton, ListenerRemovingItselfRunsOnce) {
    int self = 0;
    button->AddListener(Mark("a"));
    // The id exists only after AddListener returns, so the lambda captures self by reference and
    // reads it during the click. The first click gives "asc" and the second "ac".
    self = button->AddListener([&] {
        trace += "s";
        button->RemoveListener(self);
    });
    button->AddListener(Mark("c"));
    button->Click();
    button->Click();
    EXPECT_EQ(trace, "ascac");
    EXPECT_EQ(button->ListenerCount(), 2);
}

TEST_F(UiButton, ListenerRemovedByAnEarlierOneDoesNotRun) {
    int later = 0;
    button->AddListener([&] {
        trace += "a";
        button->RemoveListener(later);
    });
    // Assigned after the first listener was added but before the click, so that listener's
    // reference sees the real id.
    later = button->AddListener(Mark("b"));
    button->AddListener(Mark("c"));
    button->Click();
    EXPECT_EQ(trace, "ac");
}

TEST_F(UiButton, RemoveAllDuringAClickStopsTheRest) {
    button->AddListener([&] {
        trace += "a";
        button->RemoveAllListeners();
    });
    button->AddListener(Mark("b"));
    button->Click();
    button->Click();
    EXPECT_EQ(trace, "a");
}

TEST_F(UiButton, ListenerAddedDuringAClickRunsFromTheNextClick) {
    bool added = false;
    button->AddListener([&] {
        trace += "a";
        // The flag limits this to one addition; without it the second click would add another "n"
        // listener.
        if (!added) button->AddListener(Mark("n"));
        added = true;
    });
    button->AddListener(Mark("b"));
    button->Click();
    EXPECT_EQ(trace, "ab");
    button->Click();
    EXPECT_EQ(trace, "ababn");
}

TEST_F(UiButton, ListenerStaysValidWhileItGrowsTheList) {
    // Small captures live inside the std::function: if the click ran the stored one, growing
    // the list would move it out from under the running call.
    std::string* out = &trace;
    Button* b = button;
    button->AddListener([out, b] {
        // 64 additions plus this listener give the 65 expected below. The captured out is read
        // after the loop, when the list has already grown.
        for (int i = 0; i < 64; ++i) b->AddListener([] {});
        *out += "grown";
    });
    button->Click();
    EXPECT_EQ(trace, "grown");
    EXPECT_EQ(button->ListenerCount(), 65);
}

TEST_F(UiButton, ListenerKeepsItsOwnStateBetweenClicks) {
    // The counter lives in the closure, so running a fresh copy of the stored listener on each
    // click would give "111" instead of "123".
    button->AddListener([this, n = 0]() mutable { trace += std::to_string(++n); });
    button->Click();
    button->Click();
    button->Click();
    EXPECT_EQ(trace, "123");
}

TEST_F(UiButton, DestroyingTheObjectInAListenerLetsTheClickFinish) {
    button->AddListener([&] {
        trace += "a";
        Destroy(object);
    });
    button->AddListener(Mark("b"));
    button->Click();
    EXPECT_EQ(trace, "ab");  // Destroy waits for the end of the frame
    // The object still exists here but is marked for destruction, so this click adds nothing.
    button->Click();
    EXPECT_EQ(trace, "ab");
    RunFrames(1);
    EXPECT_EQ(FindObjectByName("button"), nullptr);
}

TEST_F(UiButton, FreeingTheButtonAtOnceInAListenerEndsTheClick) {
    SceneManager::Register("next", [] { CreateGameObject("next"); });
    button->AddListener([&] {
        trace += "a";
        SceneManager::LoadSceneNow("next");  // frees the button now
    });
    button->AddListener(Mark("b"));
    // Click has to notice that its own button is gone before it goes on to "b". Afterwards object
    // and button dangle, so the checks look objects up by name.
    button->Click();
    EXPECT_EQ(trace, "a");
    EXPECT_EQ(FindObjectByName("button"), nullptr);
    EXPECT_NE(FindObjectByName("next"), nullptr);
}

}  // namespace
}  // namespace eng
