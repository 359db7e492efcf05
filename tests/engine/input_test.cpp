/*
 * Checks how scripted finger and key events turn into the per-frame state that Input reports. A
 * test queues events against frame numbers on the fixture's platform, runs frames with RunFrames,
 * then compares the touches and keys with what that frame should show. Queuing comes first,
 * because an event has to be waiting when its frame runs. The cancel test drives Input by hand
 * instead, and the last test builds its own HeadlessPlatform to check screen size, clock and quit
 * flag.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"                            // Required for: Time
#include "engine/input/input.h"                          // Required for: Touch, Input, TouchPhase
#include "engine/platform/headless/headless_platform.h"  // Required for: ScriptedInput
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest, ResetEngine, RunFrames

namespace eng {
namespace {

using Kind = ScriptedInput::Kind;

class InputTest : public test::EngineTest {
  protected:
    // Frame numbers are absolute and start at 0 for the first frame a test runs, so after
    // RunFrames(1) the next event belongs to frame 1.
    void Down(uint64_t frame, int finger, Vec2 pos) {
        platform.Schedule({frame, Kind::FingerDown, finger, pos});
    }
    void Move(uint64_t frame, int finger, Vec2 pos) {
        platform.Schedule({frame, Kind::FingerMove, finger, pos});
    }
    void Up(uint64_t frame, int finger) { platform.Schedule({frame, Kind::FingerUp, finger}); }
    void SetKey(uint64_t frame, Key key, bool down) {
        platform.Schedule({frame, down ? Kind::KeyDown : Kind::KeyUp, 0, {}, key});
    }
};

// Searches by finger id, so tests need not assume an order in the touch list. A null result means
// the finger is not reported this frame, which ExpectTouch uses for absent fingers.
const Touch* TouchOf(int finger) {
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).fingerId == finger) return &Input::GetTouch(i);
    return nullptr;
}

// What one finger reports after a frame.
struct Seen {
    // When false, ExpectTouch skips the other fields, so rows for a vanished finger leave them
    // empty.
    bool present;
    TouchPhase phase;
    Vec2 position, delta;
};

// The frame number only labels failures; the state compared is that of the last frame run.
void ExpectTouch(int finger, const Seen& want, int frame) {
    const Touch* t = TouchOf(finger);
    if (!want.present) {
        EXPECT_EQ(t, nullptr) << "finger " << finger << " frame " << frame;
        return;
    }
    // A fatal check, so the null pointer is not dereferenced below; it leaves this helper only,
    // and the calling test carries on.
    ASSERT_NE(t, nullptr) << "finger " << finger << " frame " << frame;
    EXPECT_EQ(t->phase, want.phase) << "finger " << finger << " frame " << frame;
    EXPECT_EQ(t->position, want.position) << "finger " << finger << " frame " << frame;
    EXPECT_EQ(t->deltaPosition, want.delta) << "finger " << finger << " frame " << frame;
}

TEST_F(InputTest, AFingerGoesThroughItsPhasesAndDisappears) {
    Down(0, 7, {100, 200});
    Move(1, 7, {110, 205});
    Move(2, 7, {90, 205});
    // Frame 3 has no event, so the finger turns Stationary there. Deltas are measured from the
    // previous frame: 110 - 100 = 10, then 90 - 110 = -20. The lift on frame 4 still reports the
    // last position as Ended, and the finger is gone from frame 5.
    Up(4, 7);
    const Seen frames[] = {
        {true, TouchPhase::Began, {100, 200}, {0, 0}},
        {true, TouchPhase::Moved, {110, 205}, {10, 5}},
        {true, TouchPhase::Moved, {90, 205}, {-20, 0}},
        {true, TouchPhase::Stationary, {90, 205}, {0, 0}},
        {true, TouchPhase::Ended, {90, 205}, {0, 0}},
        {false, {}, {}, {}},
        {false, {}, {}, {}},
    };
    for (int f = 0; f < 7; ++f) {
        RunFrames(1);
        ExpectTouch(7, frames[f], f);
        EXPECT_EQ(Input::touchCount(), frames[f].present ? 1 : 0) << "frame " << f;
    }
}

TEST_F(InputTest, FingersAreTrackedIndependently) {
    Down(0, 1, {10, 10});
    Down(1, 2, {500, 500});
    Move(2, 1, {20, 10});
    Up(2, 2);
    // Runs frames 0 and 1, so finger 1 has already settled while finger 2 has only just begun.
    RunFrames(2);
    ASSERT_EQ(Input::touchCount(), 2);
    ExpectTouch(1, {true, TouchPhase::Stationary, {10, 10}, {0, 0}}, 1);
    ExpectTouch(2, {true, TouchPhase::Began, {500, 500}, {0, 0}}, 1);
    RunFrames(1);
    ExpectTouch(1, {true, TouchPhase::Moved, {20, 10}, {10, 0}}, 2);
    ExpectTouch(2, {true, TouchPhase::Ended, {500, 500}, {0, 0}}, 2);
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    ExpectTouch(1, {true, TouchPhase::Stationary, {20, 10}, {0, 0}}, 3);
}

TEST_F(InputTest, AQuickTapStillBeginsBeforeItEnds) {
    Down(0, 3, {50, 60});
    // Both events fall in frame 0, yet Ended is held back to frame 1, so code that polls once per
    // frame sees both phases.
    Up(0, 3);
    const Seen frames[] = {
        {true, TouchPhase::Began, {50, 60}, {0, 0}},
        {true, TouchPhase::Ended, {50, 60}, {0, 0}},
        {false, {}, {}, {}},
    };
    for (int f = 0; f < 3; ++f) {
        RunFrames(1);
        ExpectTouch(3, frames[f], f);
    }
}

TEST_F(InputTest, AFingerIdCanComeBackAfterItEnded) {
    Down(0, 1, {10, 10});
    Up(1, 1);
    // The reused id must start afresh: a delta of 0, not the (290, 20) from where the earlier
    // touch ended.
    Down(2, 1, {300, 30});
    RunFrames(3);
    ExpectTouch(1, {true, TouchPhase::Began, {300, 30}, {0, 0}}, 2);
}

TEST_F(InputTest, SystemCancelReportsCanceled) {
    Down(0, 4, {1, 2});
    RunFrames(1);
    // Up() has no way to mark a cancel, so this plays one frame by hand: BeginFrame, the event,
    // EndEvents. The empty frame after it drops the canceled touch.
    Input::BeginFrame();
    Input::FingerUp(4, true);
    Input::EndEvents();
    ExpectTouch(4, {true, TouchPhase::Canceled, {1, 2}, {0, 0}}, 1);
    Input::BeginFrame();
    Input::EndEvents();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, ExtraFingersBeyondTheLimitAreIgnored) {
    // Ids run from 100, so 100 + MAX_TOUCHES is the first finger refused.
    for (int i = 0; i < Input::MAX_TOUCHES + 3; ++i) Down(0, 100 + i, {float(i), 0});
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), Input::MAX_TOUCHES);
    EXPECT_EQ(TouchOf(100 + Input::MAX_TOUCHES), nullptr);
    // A tracked finger lifting frees a slot for a new one.
    Up(1, 100);
    // Finger 100 is still listed as Ended during frame 1, so the newcomer lands on frame 2, once
    // the slot is free.
    Down(2, 500, {9, 9});
    RunFrames(2);
    EXPECT_NE(TouchOf(500), nullptr);
    EXPECT_EQ(Input::touchCount(), Input::MAX_TOUCHES);
}

TEST_F(InputTest, KeysReportHeldAndPressedThisFrame) {
    SetKey(0, Key::W, true);
    SetKey(2, Key::W, false);
    SetKey(3, Key::Space, true);
    SetKey(3, Key::Space, false);  // pressed and released within one frame
    struct Frame {
        bool wHeld, wPressed, spaceHeld, spacePressed;
    };
    // One row per frame. W is held for frames 0 and 1 but pressed only in frame 0; the Space tap
    // in frame 3 counts as pressed although it is no longer held.
    const Frame frames[] = {{true, true, false, false},
                            {true, false, false, false},
                            {false, false, false, false},
                            {false, false, false, true},
                            {false, false, false, false}};
    for (int f = 0; f < 5; ++f) {
        RunFrames(1);
        EXPECT_EQ(Input::GetKey(Key::W), frames[f].wHeld) << "frame " << f;
        EXPECT_EQ(Input::GetKeyDown(Key::W), frames[f].wPressed) << "frame " << f;
        EXPECT_EQ(Input::GetKey(Key::Space), frames[f].spaceHeld) << "frame " << f;
        EXPECT_EQ(Input::GetKeyDown(Key::Space), frames[f].spacePressed) << "frame " << f;
    }
    EXPECT_FALSE(Input::GetKey(Key::S));
}

TEST_F(InputTest, ResetForgetsFingersAndKeys) {
    Down(0, 1, {5, 5});
    SetKey(0, Key::D, true);
    RunFrames(1);
    // No frame runs after this call, so the reset itself has to clear the state.
    PlayerLoop::Reset();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetKey(Key::D));
    EXPECT_FALSE(Input::GetKeyDown(Key::D));
}

TEST(HeadlessPlatform, FixedFrameTimeAndVirtualClock) {
    // This test has no fixture, so it resets the engine's shared state before and after itself.
    test::ResetEngine();
    HeadlessPlatform p(720, 1280, 0.05f);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    // 20 frames of 0.05 s make 1.0 s on the virtual clock, compared with a tolerance because 0.05f
    // is not exact.
    test::RunFrames(p, 20);
    EXPECT_EQ(p.framesRun(), 20u);
    EXPECT_NEAR(p.RealClock(), 1.0, 1e-6);
    EXPECT_NEAR(Time::RealtimePrecise(), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.05f);
    EXPECT_FALSE(p.QuitRequested());
    p.RequestQuit();
    EXPECT_TRUE(p.QuitRequested());
    EXPECT_EQ(HeadlessPlatform(1, 1, 0).frameTime(), 1.0f / 60.0f);  // no frame time: the default
    test::ResetEngine();
}

}  // namespace
}  // namespace eng
