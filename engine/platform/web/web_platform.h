// web_platform.h — the browser backend: a page's canvas with a WebGL 2 context.
//
// Open makes a WebGL 2 context on the canvas (WebGL 2 is GL ES 3.0, so the GL backend draws on
// it as on desktop) and listens to the page: touches, the mouse (left button as finger 0; touch
// fingers get ids 1..9), the keyboard, window resizes and the page's visibility. The browser
// calls back between frames, so events wait in a fixed queue and are fed into eng::Input when
// the frame polls them; positions are canvas pixels with the origin bottom left. The canvas's
// backing store is its CSS size times the device pixel ratio; that size and the ratio go into
// eng::Screen at start and on every resize. While the page is hidden the frame loop is paused
// and its real clock stands still; fingers down when it hid end as canceled and held keys are
// released. When the browser takes the WebGL context away the loop pauses too; when it gives it
// back, the restore function (set by the program) rebuilds what lived on the GPU and the loop
// goes on where it was. Run hands the frame function to the browser as its animation-frame
// callback: the function must never block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/input.h"        // Required for: Key
#include "engine/platform/platform.h"  // Required for: Platform

namespace eng {

struct WebCanvasOptions {
    const char* canvas = "#canvas";      // CSS selector of the canvas element
    bool preserveDrawingBuffer = false;  // keep the last frame readable after it is shown
};

// One input event as the page delivered it, waiting for the next frame.
struct WebInputEvent {
    enum class Kind : uint8_t { FingerDown, FingerMove, FingerUp, FingerCancel, KeyDown, KeyUp };
    Kind kind = Kind::FingerMove;
    int finger = 0;    // for finger events
    Vec2 pos{0.0f};    // canvas pixels, origin bottom left
    Key key = Key::W;  // for key events
};

class WebPlatform : public Platform {
public:
    static constexpr int MOUSE_FINGER = 0;
    static constexpr int MAX_TOUCH_FINGERS = 9;  // ids 1..9
    static constexpr int MAX_QUEUED_EVENTS = 256;
    using FrameFn = void (*)(WebPlatform& platform);
    // Rebuilds every GL object on a restored context; false with `why` when it cannot.
    using RestoreFn = bool (*)(std::string& why);

    // The context on the canvas, current, with the page's events hooked up; null with `why`.
    static std::unique_ptr<WebPlatform> Open(const WebCanvasOptions& options, std::string& why);
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Calls `frame` on every animation frame from now on; returns at once.
    void Run(FrameFn frame);

    void PollEvents() override;
    float FrameTime() override;
    double RealClock() override;
    bool QuitRequested() const override { return false; }  // a page is closed, never quit
    void Present() override;

    uint64_t framesPresented() const { return frames_; }
    bool hidden() const { return hidden_; }
    float pixelRatio() const { return pixelRatio_; }
    int droppedEvents() const { return dropped_; }
    bool contextLost() const { return contextLost_; }
    void SetRestore(RestoreFn restore) { restore_ = restore; }

    // --- called by the page's event handlers (web_events.cpp) ---
    void Queue(const WebInputEvent& e);
    // Client (CSS) coordinates of the page into canvas pixels, origin bottom left.
    Vec2 ClientToCanvas(double clientX, double clientY) const;
    int TouchSlot(long identifier, bool allocate);
    void FreeTouchSlot(int finger);
    bool mouseDown() const { return mouseDown_; }
    void SetMouseDown(bool down) { mouseDown_ = down; }
    void MarkResized() { resizePending_ = true; }
    void SetHidden(bool hidden);
    void SetContextLost(bool lost);  // the browser took the context away or gave it back
    void ReleaseAll();  // every finger canceled, every key up (focus lost, page hidden)

private:
    WebPlatform() = default;
    bool CreateContext(const WebCanvasOptions& options, std::string& why);
    bool InstallEventHandlers(std::string& why);
    void RemoveEventHandlers();
    void UpdateCanvasSize();
    static void Tick(void* self);

    std::string canvas_;    // selector
    intptr_t context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    FrameFn frame_ = nullptr;
    uint64_t frames_ = 0;
    float pixelRatio_ = 1;
    double cssLeft_ = 0, cssTop_ = 0, cssWidth_ = 1, cssHeight_ = 1;  // canvas client rect
    bool resizePending_ = false;
    bool mouseDown_ = false;
    long touchIds_[MAX_TOUCH_FINGERS] = {};  // browser identifier per slot
    bool touchUsed_[MAX_TOUCH_FINGERS] = {};
    bool keyHeld_[static_cast<int>(Key::Count)] = {};
    WebInputEvent queue_[MAX_QUEUED_EVENTS];
    int queued_ = 0;
    int dropped_ = 0;  // events that found the queue full
    bool hidden_ = false;
    bool contextLost_ = false;
    RestoreFn restore_ = nullptr;
    double startMs_ = 0;   // page clock at Open
    double hiddenMs_ = 0;  // time spent hidden, not on the real clock
    double hiddenSinceMs_ = 0;
    double lastFrameMs_ = -1;  // page clock at the last frame; -1: none yet
    float frameTime_ = 1.0f / 60.0f;
};

}  // namespace eng
