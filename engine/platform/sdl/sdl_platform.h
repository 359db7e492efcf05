// sdl_platform.h — the desktop backend: an SDL2 window with an OpenGL ES 3.0 context.
//
// Opens a resizable window only when a display exists
// (DISPLAY or WAYLAND_DISPLAY is set and SDL can open it); otherwise Open returns null with the
// reason, so the caller can run headless. Without a size asked for, the window takes a phone's
// 9:16 portrait shape 90 % as tall as the display's usable area, centred on it. F11 toggles
// desktop fullscreen and back to the windowed size. Events go into eng::Input: the left mouse
// button is finger 0, touch-screen fingers get their own ids from 1 up, positions are drawable
// pixels with the origin bottom left, and the keyboard feeds eng::Key. The drawable size goes into
// eng::Screen at start and whenever it changes; a QuitRequest from the game closes it too (read
// every frame, as a display without a window manager may apply a size without a resize event);
// closing the window asks to quit. Present swaps with vertical sync as QualitySettings::vSyncCount
// says and, without vsync, paces the frames to QualitySettings::targetFrameRate. F12 raises a
// screenshot request for the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/platform.h"         // Required for: Platform
#include "engine/platform/quit_request.h"     // Required for: QuitRequest
#include "engine/platform/sdl/sdl_gamepad.h"  // Required for: SdlGamepad

struct SDL_Window;
union SDL_Event;

namespace eng {

struct SdlWindowOptions {
    const char* title = "moonforge";
    int width = 0;  // window points; 0 (either): a phone's shape fitted to the display
    int height = 0;
    bool hidden = false;  // no window on screen (the context still works)
};

// The phone-shaped window for a display whose usable area is `usableW` x `usableH` points:
// 9:16, 90 % of the height (narrower displays: 90 % of the width), never below 180 x 320.
void FitPhoneWindow(int usableW, int usableH, int& width, int& height);

class SdlPlatform : public Platform {
public:
    // The window with a current ES 3.0 context, or null with `why` set.
    static std::unique_ptr<SdlPlatform> Open(const SdlWindowOptions& options, std::string& why);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void PollEvents() override;
    float FrameTime() override;
    double RealClock() override;
    bool QuitRequested() const override { return quit_ || QuitRequest::Asked(); }
    void Present() override;

    void RequestQuit() { quit_ = true; }
    void ToggleFullscreen();
    // True once per F12 press since the last call.
    bool TakeScreenshotRequest();

    static constexpr int MAX_TOUCH_FINGERS = 9;  // ids 1..9; 0 is the mouse

private:
    SdlPlatform() = default;
    void HandleEvent(const SDL_Event& e);
    void HandleKey(const SDL_Event& e, bool down);
    void HandleMouse(const SDL_Event& e);
    void HandleFinger(const SDL_Event& e);
    void HandleWindow(const SDL_Event& e);
    void UpdateScreenSize();
    Vec2 WindowToPixels(int x, int y) const;
    int FingerSlot(int64_t sdlFinger, bool allocate);
    void ApplySwapInterval();
    void PaceFrame();

    SdlGamepad gamepad_;  // the first game controller, if one is plugged in
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool quit_ = false;
    bool screenshotRequested_ = false;
    bool mouseDown_ = false;
    int64_t fingers_[MAX_TOUCH_FINGERS] = {};  // SDL finger id per slot
    bool fingerUsed_[MAX_TOUCH_FINGERS] = {};
    int windowedW_ = 0;  // the window's size before fullscreen, to go back to
    int windowedH_ = 0;
    int swapInterval_ = -1;      // as applied; -1 = not yet
    bool vsyncWorks_ = false;    // the driver accepted a swap interval of 1
    uint64_t startCounter_ = 0;  // performance counter at Open
    uint64_t lastFrameCounter_ = 0;
    uint64_t lastPresentCounter_ = 0;
};

}  // namespace eng
