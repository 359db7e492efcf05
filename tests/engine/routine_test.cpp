/*
 * Checks how coroutines started on a component run inside the frame loop: when they first run,
 * when they resume, what a wait measures, and what ends them early. The test routines append marks
 * of the form what@frame to the shared Trace, so a single comparison covers both order and timing.
 * FrameGuard counts live coroutine frames alongside, which shows a leak even when the trace looks
 * right. The fixture builds one owner per test, so tests that loop over cases reset the engine and
 * make a new owner on each pass.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <string>

#include "engine/core/time.h"                 // Required for: Time
#include "engine/scene/game_object.h"         // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/routine.h"             // Required for: Routine, NextFrame, WaitSeconds
#include "tests/engine/lifecycle_recorder.h"  // Required for: Recorder, SceneTest, Ev

namespace eng {
namespace {

using test::Ev;
using test::Recorder;
using test::Trace;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One lives in every routine frame below: a count that stays up is a frame nobody freed.
struct FrameGuard {
    static inline int alive = 0;
    FrameGuard() { ++alive; }
    // Destroying a suspended coroutine runs the destructors of its live locals, so the count also
    // drops for a routine stopped halfway.
    ~FrameGuard() { --alive; }
    // A copy would skip the counting constructor but still count down in its destructor, leaving
    // the count too low.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
};

// The frame number is read at the moment of the call. Frames uses the @ to tell these entries from
// lifecycle ones such as owner.Update.
void Mark(const std::string& what) {
    Trace().push_back(fmt::format("{0}@{1}", what, Time::FrameCount()));
}

// Marks "name:i" once per frame for `count` frames, then "name:done".
Routine Steps(std::string name, int count) {
    FrameGuard guard;
    for (int i = 0; i < count; ++i) {
        Mark(fmt::format("{0}:{1}", name, i));
        // Each wait costs one frame: with count 2, started on frame 0, the marks fall on frames 0
        // and 1 and done on frame 2.
        co_await NextFrame{};
    }
    Mark(name + ":done");
}

// The name is taken by value so that it lives in the coroutine frame; a reference to the caller's
// temporary would dangle after the first wait.
Routine Forever(std::string name) {
    FrameGuard guard;
    for (;;) {
        Mark(name);
        co_await NextFrame{};
    }
}

class RoutineTest : public test::SceneTest {
  protected:
    void SetUp() override {
        test::SceneTest::SetUp();
        FrameGuard::alive = 0;
        owner = CreateGameObject("owner")->AddComponent<Recorder>("owner");
        // AddComponent has just traced the owner's Awake and OnEnable. Dropping them lets a test
        // compare the whole trace.
        Trace().clear();
    }
    void TearDown() override {
        // The base teardown goes first so that routines still suspended at the end of a test can
        // be freed; checked earlier, they would count as leaks.
        test::SceneTest::TearDown();
        EXPECT_EQ(FrameGuard::alive, 0) << "a routine frame outlived the engine reset";
    }

    // Runs frames and keeps only the routine marks.
    void Frames(int n) {
        // Marks from earlier calls are kept, so expected lists grow from call to call until a test
        // clears the trace.
        RunFrames(n);
        std::vector<std::string> marks;
        for (const std::string& s : Trace())
            if (s.find('@') != std::string::npos) marks.push_back(s);
        Trace() = marks;
    }

    // Not owned here. A test that destroys the object or resets the engine must assign a new owner
    // before using it again.
    Recorder* owner = nullptr;
};

TEST_F(RoutineTest, RunsToItsFirstWaitAtOnceAndResumesEachFrame) {
    const RoutineId id = owner->StartRoutine(Steps("r", 2));
    // Zero is the id of a refused start, so a routine that did start must get something else.
    EXPECT_NE(id, 0u);
    EXPECT_THAT(Trace(), ElementsAre("r:0@0"));
    EXPECT_EQ(owner->RunningRoutineCount(), 1);
    Frames(1);
    EXPECT_THAT(Trace(), ElementsAre("r:0@0", "r:1@1"));
    Frames(1);
    EXPECT_THAT(Trace(), ElementsAre("r:0@0", "r:1@1", "r:done@2"));
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
    EXPECT_EQ(FrameGuard::alive, 0);
    Frames(3);
    EXPECT_EQ(Trace().size(), 3u);
}

TEST_F(RoutineTest, StartedDuringUpdateResumesNextFrameNotThisOne) {
    owner->hooks[Ev::Update] = [](Recorder& self) {
        // The first mark lands inside Update of frame 3. Resuming in that same frame would show up
        // as r:done@3.
        if (Time::FrameCount() == 3) self.StartRoutine(Steps("r", 1));
    };
    Frames(5);
    EXPECT_THAT(Trace(), ElementsAre("r:0@3", "r:done@4"));
}

TEST_F(RoutineTest, RoutineEndingWithoutAWaitNeverRegisters) {
    auto once = []() -> Routine {
        FrameGuard guard;
        Mark("once");
        co_return;
    };
    // The routine is already over when StartRoutine returns, yet the id is not zero: zero means
    // refused, not finished.
    EXPECT_NE(owner->StartRoutine(once()), 0u);
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
    EXPECT_EQ(FrameGuard::alive, 0);
    EXPECT_THAT(Trace(), ElementsAre("once@0"));
}

TEST_F(RoutineTest, CoReturnEndsTheRoutine) {
    // The limit is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures stay in the lambda object and would be lost with it.
    auto untilFrame = [](uint64_t last) -> Routine {
        FrameGuard guard;
        for (;;) {
            if (Time::FrameCount() >= last) co_return;
            Mark("tick");
            co_await NextFrame{};
        }
    };
    owner->StartRoutine(untilFrame(2));
    Frames(4);
    EXPECT_THAT(Trace(), ElementsAre("tick@0", "tick@1"));
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
    EXPECT_EQ(FrameGuard::alive, 0);
}

struct WaitCase {
    bool real;
    float timeScale, seconds;
    int resumeFrame;  // -1: not within the run
};

Routine WaitThenMark(WaitCase c) {
    FrameGuard guard;
    if (c.real)
        co_await WaitRealSeconds{c.seconds};
    else
        co_await WaitSeconds{c.seconds};
    Mark("resumed");
}

TEST_F(RoutineTest, WaitsFollowScaledOrRealTime) {
    // The expected frames follow from a step of 1/60 s: 0.5 s takes 30 frames at scale 1, 15 at
    // scale 2 and 60 at scale 0.5. A wait of zero seconds still gives up one frame, and real waits
    // ignore the scale.
    const WaitCase cases[] = {
        {false, 1, 0.5f, 30}, {false, 2, 0.5f, 15}, {false, 0.5f, 0.5f, 60},
        {false, 0, 0.5f, -1}, {false, 1, 0, 1},     {false, 1, 1.0f, 60},
        {true, 1, 0.5f, 30},  {true, 0, 0.5f, 30},  {true, 2, 0.5f, 30},
    };
    for (const WaitCase& c : cases) {
        test::ResetEngine();
        platform = HeadlessPlatform();  // its real clock starts again too
        Trace().clear();
        // The new owner's Awake and OnEnable enter the trace here, but Frames drops them because
        // they carry no @.
        owner = CreateGameObject("owner")->AddComponent<Recorder>("owner");
        Time::SetTimeScale(c.timeScale);
        owner->StartRoutine(WaitThenMark(c));
        // Twice the longest expected wait of 60 frames, so a wait that has not ended by now is
        // taken as stuck.
        Frames(120);
        const std::string label =
            fmt::format("{0} {1}s at x{2}", c.real ? "real" : "scaled", c.seconds, c.timeScale);
        if (c.resumeFrame < 0) {
            EXPECT_THAT(Trace(), IsEmpty()) << label;
            // An empty trace alone could also mean a lost routine; the count shows that it is
            // still waiting.
            EXPECT_EQ(owner->RunningRoutineCount(), 1) << label;
        } else {
            EXPECT_THAT(Trace(), ElementsAre(fmt::format("resumed@{0}", c.resumeFrame))) << label;
        }
    }
}

TEST_F(RoutineTest, ScaledWaitPausesWhileTimeIsFrozen) {
    // WaitThenMark reads only real and seconds, so the other two values have no effect here.
    owner->StartRoutine(WaitThenMark({false, 1, 0.5f, 0}));
    Frames(15);
    Time::SetTimeScale(0);
    Frames(50);
    EXPECT_THAT(Trace(), IsEmpty());
    Time::SetTimeScale(1);
    Frames(20);
    // The wait needs 30 running frames: 15 before the freeze and 15 after it, with 50 frozen ones
    // between, which makes 80.
    EXPECT_THAT(Trace(), ElementsAre("resumed@80"));
}

TEST_F(RoutineTest, StopRoutineStopsOnlyThatOne) {
    const RoutineId a = owner->StartRoutine(Forever("a"));
    const RoutineId b = owner->StartRoutine(Forever("b"));
    EXPECT_NE(a, b);
    Frames(1);
    owner->StopRoutine(a);
    EXPECT_EQ(FrameGuard::alive, 1);  // freed at once
    owner->StopRoutine(a);            // twice, or an unknown id: nothing happens
    owner->StopRoutine(12345);
    Frames(2);
    EXPECT_THAT(Trace(), ElementsAre("a@0", "b@0", "a@1", "b@1", "b@2", "b@3"));
    EXPECT_EQ(owner->RunningRoutineCount(), 1);

    // Started while b is still running, so that StopAllRoutines has two frames to free.
    owner->StartRoutine(Forever("c"));
    owner->StopAllRoutines();
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
    EXPECT_EQ(FrameGuard::alive, 0);
    Trace().clear();
    Frames(2);
    EXPECT_THAT(Trace(), IsEmpty());
}

// Stops itself on its second run through StopRoutine, or at once through StopAllRoutines.
Routine StopsItself(Component* self, const RoutineId* myId, bool all) {
    FrameGuard guard;
    // This runs inside StartRoutine, before the first wait, so the stop must also reach a routine
    // that has not suspended yet.
    if (all) self->StopAllRoutines();
    Mark("first");
    co_await NextFrame{};
    // A coroutine cannot be destroyed while it is executing, so the stop takes hold at the next
    // wait. The id comes through a pointer because it is unknown until StartRoutine returns.
    if (!all) self->StopRoutine(*myId);
    Mark("second");  // runs on to the next wait
    co_await NextFrame{};
    Mark("never");
}

TEST_F(RoutineTest, RoutineCanStopItself) {
    for (bool all : {false, true}) {
        test::ResetEngine();
        platform = HeadlessPlatform();
        Trace().clear();
        owner = CreateGameObject("owner")->AddComponent<Recorder>("owner");
        RoutineId id = 0;
        // The first run happens before this assignment; the second run, one frame later, reads the
        // final id.
        id = owner->StartRoutine(StopsItself(owner, &id, all));
        Frames(3);
        if (all)
            EXPECT_THAT(Trace(), ElementsAre("first@0"));
        else
            EXPECT_THAT(Trace(), ElementsAre("first@0", "second@1"));
        EXPECT_EQ(owner->RunningRoutineCount(), 0) << all;
        EXPECT_EQ(FrameGuard::alive, 0) << all;
    }
}

TEST_F(RoutineTest, RoutineMayStartMoreRoutines) {
    auto spawner = [](Component* self) -> Routine {
        FrameGuard guard;
        co_await NextFrame{};
        // Adds routines while the engine is in the middle of resuming them. Each runs to its first
        // wait inside StartRoutine, hence s0 to s5 before the spawner's own mark.
        for (int i = 0; i < 6; ++i) self->StartRoutine(Steps(fmt::format("s{0}", i), 1));
        Mark("spawned");
        co_await NextFrame{};
        Mark("spawner done");
    };
    owner->StartRoutine(spawner(owner));
    Frames(3);
    EXPECT_THAT(Trace(), ElementsAre("s0:0@1", "s1:0@1", "s2:0@1", "s3:0@1", "s4:0@1", "s5:0@1",
                                     "spawned@1", "spawner done@2", "s0:done@2", "s1:done@2",
                                     "s2:done@2", "s3:done@2", "s4:done@2", "s5:done@2"));
    EXPECT_EQ(FrameGuard::alive, 0);
}

TEST_F(RoutineTest, DeactivatingTheObjectDestroysItsRoutines) {
    GameObject* parent = CreateGameObject("parent");
    owner->transform().SetParent(&parent->transform());
    owner->StartRoutine(Forever("a"));
    // Due after about 6 frames, well inside the 20 run below, so a wait that survived the
    // deactivation would leave a mark.
    owner->StartRoutine(WaitThenMark({false, 1, 0.1f, 0}));
    parent->SetActive(false);
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
    EXPECT_EQ(FrameGuard::alive, 0);
    // Activating again must not bring back the routines that were destroyed.
    parent->SetActive(true);
    Frames(20);
    EXPECT_THAT(Trace(), ElementsAre("a@0"));
}

TEST_F(RoutineTest, RoutineDeactivatingItsOwnObjectEndsThere) {
    auto hide = [](GameObject* obj) -> Routine {
        FrameGuard guard;
        co_await NextFrame{};
        // The body carries on to its next wait, so hidden is still marked; there the routine ends
        // for good.
        obj->SetActive(false);
        Mark("hidden");
        co_await NextFrame{};
        Mark("never");
    };
    owner->StartRoutine(hide(owner->gameObject()));
    Frames(1);
    EXPECT_EQ(FrameGuard::alive, 0);
    owner->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_THAT(Trace(), ElementsAre("hidden@1"));
}

TEST_F(RoutineTest, DestroyingTheOwnerDestroysItsRoutines) {
    struct Case {
        const char* what;
        bool wholeObject;
        bool fromInside;
    };
    const Case cases[] = {{"component", false, false},
                          {"object", true, false},
                          {"component from its routine", false, true},
                          {"object from its routine", true, true}};
    for (const Case& c : cases) {
        test::ResetEngine();
        Trace().clear();
        owner = CreateGameObject("owner")->AddComponent<Recorder>("owner");
        auto body = [](Component* self, Case how) -> Routine {
            FrameGuard guard;
            for (;;) {
                Mark("tick");
                // Frame 1 is the first resume, so the owner is destroyed by a routine the engine
                // is resuming at that moment.
                if (how.fromInside && Time::FrameCount() == 1) {
                    if (how.wholeObject)
                        Destroy(self->gameObject());
                    else
                        Destroy(self);
                }
                co_await NextFrame{};
            }
        };
        owner->StartRoutine(body(owner, c));
        if (!c.fromInside) {
            // The only tick so far came from StartRoutine. A pending owner's routines are not
            // resumed, so no tick@1 follows.
            if (c.wholeObject)
                Destroy(owner->gameObject());
            else
                Destroy(owner);
        }
        Frames(3);
        EXPECT_EQ(FrameGuard::alive, 0) << c.what;
        if (c.fromInside)
            EXPECT_THAT(Trace(), ElementsAre("tick@0", "tick@1")) << c.what;
        else
            EXPECT_THAT(Trace(), ElementsAre("tick@0")) << c.what;
    }
}

TEST_F(RoutineTest, EngineResetFreesRunningRoutines) {
    owner->StartRoutine(Forever("a"));
    // Far too long to finish by itself, so only the reset can free it.
    owner->StartRoutine(WaitThenMark({true, 1, 100.0f, 0}));
    EXPECT_EQ(FrameGuard::alive, 2);
    test::ResetEngine();
    EXPECT_EQ(FrameGuard::alive, 0);
}

TEST_F(RoutineTest, RefusedOnAnInactiveObject) {
    test::LogCapture log;
    owner->gameObject()->SetActive(false);
    // The body never begins, so there is no mark now and none after the object is activated again.
    EXPECT_EQ(owner->StartRoutine(Forever("a")), 0u);
    EXPECT_EQ(owner->RunningRoutineCount(), 0);
    EXPECT_EQ(FrameGuard::alive, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "owner"), 1);
    owner->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_THAT(Trace(), IsEmpty());
}

}  // namespace
}  // namespace eng
