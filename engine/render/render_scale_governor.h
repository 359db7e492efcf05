// render_scale_governor.h — holds the frame rate by changing how many pixels the 3D image has.
//
// Fed the time between shown frames, it keeps a pixel budget for the 3D image between a floor
// and a ceiling (the quality setting's budget, at most the screen's pixels). Over each window of
// about half a second it compares the mean frame time with the frame rate it holds: frames
// that run long lower the budget at once, by as much as the window says is needed; frames with
// room raise it a step at a time, only after two such windows in a row and only when the step
// is expected to still leave room. A raise that runs long at once is not tried again for a
// while. Together this keeps it from going up and down around one size. The window after a
// change is not judged (the frames in flight were drawn at the old size), and intervals of a
// paused or loading page are left out. It only decides a size; the caller draws with it, so the
// game's simulation never sees it. Plain numbers in, no allocation, no clock of its own.
#pragma once

namespace eng {

class RenderScaleGovernor {
public:
    static constexpr double TARGET_FRAME_MS = 1000.0 / 30.0;  // the frame rate it holds
    static constexpr double LONG_FRAME_MS = 36.0;      // window mean above this: lower the budget
    static constexpr double ROOM_FRAME_MS = 30.0;      // a raise must keep the mean below this
    static constexpr double WINDOW_MS = 500.0;         // frame time judged at once
    static constexpr int MIN_WINDOW_FRAMES = 4;        // a slow page still judges several frames
    static constexpr double IGNORED_FRAME_MS = 500.0;  // longer: a paused or loading page
    static constexpr double RAISE_STEP = 1.2;          // pixels times this per raise
    static constexpr double MIN_LOWER_STEP = 0.5;      // pixels at least times this per lowering
    static constexpr double MAX_LOWER_STEP = 0.9;
    static constexpr int ROOM_WINDOWS = 2;                    // windows with room before a raise
    static constexpr double FAILED_RAISE_HOLD_MS = 10'000.0;  // no retry of a raise that ran long
    static constexpr double FLOOR_FRACTION = 0.25;  // the floor's share of the ceiling's pixels

    // The most pixels the image may have. A budget not lowered so far follows the ceiling; a
    // lowered one stays where it is unless the new ceiling is below it.
    void SetCeiling(int pixels);
    // One frame was shown `ms` after the one before. True when the budget changed.
    bool OnFrame(double ms);

    int pixels() const { return pixels_; }
    int ceiling() const { return ceiling_; }
    int floor() const;

private:
    void StartWindow();
    bool Judge(double meanMs);
    bool SetPixels(double pixels);  // clamped to floor..ceiling; true when it changed

    int ceiling_ = 0;          // most pixels allowed
    int pixels_ = 0;           // the budget now
    double windowMs_ = 0;      // frame time summed in the current window
    int windowFrames_ = 0;     // frames in it
    bool settling_ = false;    // the current window follows a change and is not judged
    int roomWindows_ = 0;      // windows with room in a row
    bool justRaised_ = false;  // the last change was a raise and no window judged it yet
    double holdAbove_ = 0;     // a raise beyond this many pixels waits for holdMs_ to pass
    double holdMs_ = 0;        // frame time left before holdAbove_ is lifted
};

}  // namespace eng
