// platform.h — what the player loop needs from a backend.
//
// A backend feeds input events, says how long the last frame took in real time and what the
// real clock reads, knows the screen's size and refresh rate and presents the frame. Desktop,
// web and headless each implement it under platform/.
#pragma once

#include "engine/core/mathf.h"

namespace eng {

class Platform {
public:
    virtual ~Platform() = default;
    virtual void PollEvents() = 0;        // between Input::BeginFrame and Input::EndEvents
    virtual float FrameTime() = 0;        // real seconds of the frame about to run
    virtual double RealClock() = 0;       // real seconds since start
    virtual bool QuitRequested() const = 0;
    virtual void Present() {}
};

// The drawing surface in pixels and the display's refresh rate, set by the backend.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    // Frames per second the display shows (59.94 for a 60000/1001 panel); 60 when the backend
    // cannot tell. Stored as the backend reports it: readers guard against 0 or nonsense.
    static float refreshRateHz() { return refreshRateHz_; }
    static void SetRefreshRateHz(float hz) { refreshRateHz_ = hz; }
    // Drawing-surface pixels per CSS pixel on the web (the page's devicePixelRatio); 1 elsewhere.
    static float pixelRatio() { return pixelRatio_; }
    static void SetPixelRatio(float ratio) { pixelRatio_ = ratio > 0 ? ratio : 1.0f; }

private:
    static inline int width_ = 1080;
    static inline int height_ = 1920;
    static inline float refreshRateHz_ = 60.0f;
    static inline float pixelRatio_ = 1.0f;
};

}  // namespace eng
