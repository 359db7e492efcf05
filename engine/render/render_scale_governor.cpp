// render_scale_governor.cpp — holds the frame rate by changing how many pixels the 3D image has.
#include "engine/render/render_scale_governor.h"

#include <algorithm>  // Required for: std::clamp, std::max, std::min
#include <cmath>      // Required for: std::lround

namespace eng {

int RenderScaleGovernor::floor() const {
    return std::max(static_cast<int>(ceiling_ * FLOOR_FRACTION), 1);
}

void RenderScaleGovernor::SetCeiling(int pixels) {
    pixels = std::max(pixels, 1);
    if (pixels == ceiling_) return;
    const bool first = ceiling_ == 0;
    const bool lowered = !first && pixels_ < ceiling_;
    ceiling_ = pixels;
    const int before = pixels_;
    pixels_ = lowered ? std::clamp(pixels_, floor(), ceiling_) : ceiling_;
    if (!first && pixels_ != before) {
        StartWindow();
        settling_ = true;
    }
}

bool RenderScaleGovernor::OnFrame(double ms) {
    if (ceiling_ <= 0 || !(ms >= 0) || ms > IGNORED_FRAME_MS) return false;
    if (holdMs_ > 0) holdMs_ -= ms;
    windowMs_ += ms;
    ++windowFrames_;
    if (windowMs_ < WINDOW_MS || windowFrames_ < MIN_WINDOW_FRAMES) return false;
    const double mean = windowMs_ / windowFrames_;
    const bool settling = settling_;
    StartWindow();
    settling_ = false;
    return settling ? false : Judge(mean);
}

void RenderScaleGovernor::StartWindow() {
    windowMs_ = 0;
    windowFrames_ = 0;
}

bool RenderScaleGovernor::Judge(double meanMs) {
    const bool raiseJudged = justRaised_;
    justRaised_ = false;
    if (meanMs > LONG_FRAME_MS) {
        roomWindows_ = 0;
        if (raiseJudged) {  // the size just raised to does not hold the rate: not again soon
            holdAbove_ = pixels_;
            holdMs_ = FAILED_RAISE_HOLD_MS;
        }
        // Fill-bound frames take about as long as they have pixels: aim below the target.
        const double step = std::clamp(ROOM_FRAME_MS / meanMs, MIN_LOWER_STEP, MAX_LOWER_STEP);
        return SetPixels(pixels_ * step);
    }
    // The raise is judged as if the frame grew as much as its pixels, which errs on the safe
    // side: part of a frame does not grow with its pixels.
    roomWindows_ = meanMs * RAISE_STEP < ROOM_FRAME_MS ? roomWindows_ + 1 : 0;
    if (roomWindows_ < ROOM_WINDOWS || pixels_ >= ceiling_) return false;
    const double raised = std::min(pixels_ * RAISE_STEP, static_cast<double>(ceiling_));
    if (holdMs_ > 0 && raised >= holdAbove_) return false;
    roomWindows_ = 0;
    justRaised_ = SetPixels(raised);
    return justRaised_;
}

bool RenderScaleGovernor::SetPixels(double pixels) {
    const int next = std::clamp(static_cast<int>(std::lround(pixels)), floor(), ceiling_);
    if (next == pixels_) return false;
    pixels_ = next;
    settling_ = true;
    return true;
}

}  // namespace eng
