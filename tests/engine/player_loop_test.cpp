/*
 * Runs the engine on a headless platform one frame at a time and checks the order of the loop's
 * phases and component hooks, and how many fixed steps each frame gets. The tests register systems
 * or hang lambdas on a Recorder, advance with RunFrames, then compare the shared Trace or a step
 * count. Registered systems and the trace live outside the test object, so the fixture puts the
 * systems back, and a test clears the trace once its setup has written to it.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <fmt/format.h>

#include <vector>

#include "engine/core/time.h"                 // Required for: Time
#include "engine/input/input.h"               // Required for: Input
#include "engine/scene/game_object.h"         // Required for: CreateGameObject, Destroy
#include "engine/scene/player_loop.h"         // Required for: PlayerLoop, LoopPhase, System
#include "engine/scene/routine.h"             // Required for: Routine, NextFrame
#include "tests/engine/lifecycle_recorder.h"  // Required for: Recorder, SceneTest, Ev

namespace eng {
namespace {

using test::Ev;
using test::Recorder;
using test::Trace;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Puts back whatever systems were registered before the test (physics registers its step once).
class PlayerLoopTest : public test::SceneTest {
  protected:
    void SetUp() override {
        test::SceneTest::SetUp();
        for (int i = 0; i < static_cast<int>(LoopPhase::Count); ++i)
            saved_[i] = PlayerLoop::GetSystem(static_cast<LoopPhase>(i));
    }
    void TearDown() override {
        // The old systems go back before the base teardown, so a test's own lambdas no longer sit
        // in the phases by then.
        for (int i = 0; i < static_cast<int>(LoopPhase::Count); ++i)
            PlayerLoop::SetSystem(static_cast<LoopPhase>(i), saved_[i]);
        test::SceneTest::TearDown();
    }

  private:
    PlayerLoop::System saved_[static_cast<int>(LoopPhase::Count)] = {};
};

// Never returns by itself: each resume leaves one "routine" in the trace and suspends again, so a
// frame that resumes it shows exactly one entry.
Routine EveryFrame() {
    for (;;) {
        Trace().push_back("routine");
        co_await NextFrame{};
    }
}

// What the frame's first game callback sees of input and time.
std::string Snapshot(const char* where) {
    return fmt::format("{0} frame={1} touches={2}", where, Time::FrameCount(), Input::touchCount());
}

TEST_F(PlayerLoopTest, PhasesRunInFrameOrder) {
    // The comparison is printed as true or false, so "dt=true" in the trace means the system was
    // handed the fixed step itself.
    PlayerLoop::SetSystem(LoopPhase::PhysicsStep, [](float dt) {
        Trace().push_back(fmt::format("physics dt={0}", dt == Time::FixedDeltaTime()));
    });
    PlayerLoop::SetSystem(LoopPhase::Animation, [](float) { Trace().push_back("animation"); });
    PlayerLoop::SetSystem(LoopPhase::Render, [](float) { Trace().push_back("render"); });
    platform.Schedule({1, ScriptedInput::Kind::FingerDown, 0, {10, 10}});

    auto* c = CreateGameObject("obj")->AddComponent<Recorder>("c");
    c->hooks[Ev::FixedUpdate] = [](Recorder&) { Trace().push_back(Snapshot("fixed")); };
    // Destroy is called during LateUpdate, yet OnDisable and OnDestroy are expected after
    // "render": the object lives until the frame's phases are done.
    c->hooks[Ev::LateUpdate] = [](Recorder& self) {
        if (Time::FrameCount() == 2) Destroy(self.gameObject());
    };
    c->StartRoutine(EveryFrame());
    // The first frame takes the one-time events such as Start; clearing the trace afterwards
    // leaves frame 2 alone to compare.
    RunFrames(1);
    Trace().clear();

    RunFrames(1);
    EXPECT_THAT(Trace(), ElementsAre("c.FixedUpdate", "fixed frame=2 touches=1", "physics dt=true",
                                     "c.Update", "routine", "animation", "c.LateUpdate", "render",
                                     "c.OnDisable", "c.OnDestroy"));
    EXPECT_EQ(platform.framesRun(), 2u);
}

// Fixed steps each frame for a frame time, a fixed step and a time scale.
struct StepCase {
    float frameTime, fixedStep, timeScale;
    std::vector<int> stepsPerFrame;
};

TEST_F(PlayerLoopTest, FixedStepsFollowTheAccumulatedScaledTime) {
    const int M = PlayerLoop::MAX_FIXED_STEPS;
    // Unused time carries over. With 1/60 s frames and a 0.02 s step, frame 1 has 0.0167 s and
    // runs nothing, frame 2 has 0.0333 s, runs one step and keeps 0.0133 s. The counts 2, 3, 3 fit
    // a frame capped at a third of a second: 0.333 s gives two steps of 0.125 s and leaves 0.083
    // s.
    const std::vector<StepCase> cases = {
        {1 / 60.0f, 1 / 60.0f, 1, {1, 1, 1, 1}},
        {1 / 60.0f, 0.02f, 1, {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},  // 50 steps a second
        {1 / 30.0f, 1 / 60.0f, 1, {2, 2, 2}},
        {1 / 120.0f, 1 / 60.0f, 1, {0, 1, 0, 1}},
        {1 / 60.0f, 1 / 60.0f, 2, {2, 2, 2}},
        {1 / 60.0f, 1 / 60.0f, 0.5f, {0, 1, 0, 1}},
        {1 / 60.0f, 1 / 60.0f, 0, {0, 0, 0}},
        {0.25f, 0.02f, 1, {M, M, M}},  // a slow frame runs at most MAX_FIXED_STEPS
        {1.0f, 0.125f, 1, {2, 3, 3}},  // a frame counts as at most MAX_DELTA_TIME
        {0.0625f, 0.015625f, 1, {4, 4, 4}},
    };
    for (const StepCase& c : cases) {
        // The expected counts assume that no time is left over from the case before.
        test::ResetEngine();
        platform = HeadlessPlatform(1080, 1920, c.frameTime);
        Time::SetFixedDeltaTime(c.fixedStep);
        Time::SetTimeScale(c.timeScale);
        std::vector<int> steps;
        auto* counter = CreateGameObject("counter")->AddComponent<Recorder>("n");
        counter->hooks[Ev::FixedUpdate] = [&steps](Recorder&) { ++steps.back(); };
        for (size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            // The hook adds to the last element, so the frame's entry must exist before the frame
            // runs.
            steps.push_back(0);
            RunFrames(1);
        }
        EXPECT_THAT(steps, ElementsAreArray(c.stepsPerFrame))
            << "frame " << c.frameTime << " step " << c.fixedStep << " scale " << c.timeScale;
        test::ResetEngine();  // the hook holds `steps`
    }
}

TEST_F(PlayerLoopTest, FiftyStepsPerSecondOverALongRun) {
    Time::SetFixedDeltaTime(0.02f);
    int steps = 0;
    auto* counter = CreateGameObject("counter")->AddComponent<Recorder>("n");
    counter->hooks[Ev::FixedUpdate] = [&steps](Recorder&) { ++steps; };
    // 3600 frames of 1/60 s make a minute. The count must be exactly 3000, so rounding may not
    // gain or lose even one step.
    RunFrames(60 * 60);
    EXPECT_EQ(steps, 50 * 60);
    // The hook refers to the local count, so the component goes before the count does.
    test::ResetEngine();
}

TEST_F(PlayerLoopTest, StartComesBeforeTheFirstFixedUpdate) {
    auto* c = CreateGameObject("obj")->AddComponent<Recorder>("c");
    // Awake and OnEnable have already run inside AddComponent; clearing here makes c.Start the
    // first entry.
    Trace().clear();
    c->hooks[Ev::FixedUpdate] = [](Recorder& self) {
        // Limited to frame 1, or the second frame would add another component.
        if (Time::FrameCount() == 1) self.gameObject()->AddComponent<Recorder>("added");
    };
    RunFrames(2);
    // Added in a fixed step: started before the same frame's Update.
    EXPECT_THAT(Trace(),
                ElementsAre("c.Start", "c.FixedUpdate", "added.Awake", "added.OnEnable",
                            "added.Start", "c.Update", "added.Update", "c.LateUpdate",
                            "added.LateUpdate", "c.FixedUpdate", "added.FixedUpdate", "c.Update",
                            "added.Update", "c.LateUpdate", "added.LateUpdate"));
}

}  // namespace
}  // namespace eng
