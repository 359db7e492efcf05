// web_platform.cpp — the WebGL 2 context, the animation-frame loop, clocks, the canvas size and
// the event queue's delivery into eng::Input. The page's event handlers are in web_events.cpp.
#include "engine/platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "engine/core/log.h"                   // Required for: Log
#include "engine/platform/app_lifecycle.h"     // Required for: AppLifecycle
#include "engine/platform/web/web_feedback.h"  // Required for: InstallWebFeedback
#include "engine/platform/web/web_gamepad.h"   // Required for: PollWebGamepad

namespace eng {

namespace {

// The canvas's rectangle in client (CSS) pixels. The selector is ours, never the page's input.
// clang-format off
EM_JS(void, mf_web_canvas_rect, (const char* selector, double* out), {
    const canvas = document.querySelector(UTF8ToString(selector));
    const r = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0, width: 1, height: 1 };
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});
// clang-format on

constexpr double MAX_FRAME_MS = 250;  // a longer gap (a stall, a debugger) counts as this

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::Open(const WebCanvasOptions& options, std::string& why) {
    std::unique_ptr<WebPlatform> p(new WebPlatform());
    p->canvas_ = options.canvas;
    // On failure here or below, the unique_ptr destroys the half-built platform, and the
    // destructor takes down whatever was already set up.
    if (!p->CreateContext(options, why)) return nullptr;
    p->UpdateCanvasSize();
    if (!p->InstallEventHandlers(why)) return nullptr;
    // A page may be opened in a background tab, and no visibility change announces that first
    // state, so it is asked for once.
    EmscriptenVisibilityChangeEvent vis{};
    if (emscripten_get_visibility_status(&vis) == EMSCRIPTEN_RESULT_SUCCESS)
        p->hidden_ = vis.hidden != 0;
    InstallWebFeedback();
    p->startMs_ = emscripten_get_now();
    // If the page starts hidden, the hidden time counts from this moment: RealClock stays at 0
    // until the page is first shown.
    p->hiddenSinceMs_ = p->startMs_;
    return p;
}

// The loop and the listeners both hold a raw pointer to this object, so they go first; the context
// goes last.
WebPlatform::~WebPlatform() {
    if (frame_ != nullptr) emscripten_cancel_main_loop();
    RemoveEventHandlers();
    if (context_ != 0) emscripten_webgl_destroy_context(context_);
}

bool WebPlatform::CreateContext(const WebCanvasOptions& options, std::string& why) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;  // WebGL 2 = GL ES 3.0
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;  // the renderer multisamples its own image
    attrs.premultipliedAlpha = EM_TRUE;
    attrs.preserveDrawingBuffer = options.preserveDrawingBuffer ? EM_TRUE : EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.enableExtensionsByDefault = EM_TRUE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx =
        emscripten_webgl_create_context(canvas_.c_str(), &attrs);
    // Zero and negative values are error results, not handles.
    if (ctx <= 0) {
        why = "this browser gives the canvas no WebGL 2 context";
        return false;
    }
    if (emscripten_webgl_make_context_current(ctx) != EMSCRIPTEN_RESULT_SUCCESS) {
        emscripten_webgl_destroy_context(ctx);
        why = "the WebGL 2 context cannot be made current";
        return false;
    }
    // Stored only after both steps worked. The failure path above destroys its own handle, and
    // context_ stays 0, so the destructor does not destroy it twice.
    context_ = ctx;
    return true;
}

void WebPlatform::UpdateCanvasSize() {
    double rect[4] = {0, 0, 1, 1};
    mf_web_canvas_rect(canvas_.c_str(), rect);
    cssLeft_ = rect[0];
    cssTop_ = rect[1];
    // A collapsed canvas measures 0, and ClientToCanvas divides by these sizes, so 1 takes its
    // place.
    cssWidth_ = rect[2] > 0 ? rect[2] : 1;
    cssHeight_ = rect[3] > 0 ? rect[3] : 1;
    const double ratio = emscripten_get_device_pixel_ratio();
    pixelRatio_ = ratio > 0 && std::isfinite(ratio) ? static_cast<float>(ratio) : 1.0f;
    // A canvas of 800 x 600 CSS pixels at ratio 1.5 gets a backing store of 1200 x 900.
    const int w = static_cast<int>(std::lround(cssWidth_ * pixelRatio_));
    const int h = static_cast<int>(std::lround(cssHeight_ * pixelRatio_));
    emscripten_set_canvas_element_size(canvas_.c_str(), w > 0 ? w : 1, h > 0 ? h : 1);
    Screen::SetSize(w > 0 ? w : 1, h > 0 ? h : 1);
    Screen::SetPixelRatio(pixelRatio_);
}

// Scales by the ratio of Screen's size to the measured rectangle and flips y. With the canvas at
// (10, 20), 800 x 600 CSS and 1200 x 900 pixels, client (410, 170) gives x = 400 * 1.5 = 600 and y
// = 900 - 150 * 1.5 = 675.
Vec2 WebPlatform::ClientToCanvas(double clientX, double clientY) const {
    const double sx = static_cast<double>(Screen::width()) / cssWidth_;
    const double sy = static_cast<double>(Screen::height()) / cssHeight_;
    const double x = (clientX - cssLeft_) * sx;
    const double y = static_cast<double>(Screen::height()) - (clientY - cssTop_) * sy;
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

void WebPlatform::Queue(const WebInputEvent& e) {
    // Moves of one finger between two frames only matter at their last position.
    if (e.kind == WebInputEvent::Kind::FingerMove && queued_ > 0) {
        // Only the newest entry is compared: merging further back could carry a move across a
        // press or release and change the order. This comes before the capacity check, so a full
        // queue can still update its last move.
        WebInputEvent& last = queue_[queued_ - 1];
        if (last.kind == e.kind && last.finger == e.finger) {
            last.pos = e.pos;
            return;
        }
    }
    if (queued_ == MAX_QUEUED_EVENTS) {
        ++dropped_;
        return;
    }
    queue_[queued_++] = e;
}

// Browser identifiers are arbitrary numbers, so each touch gets a slot, and slot i is finger i + 1
// because 0 is the mouse. A known identifier keeps its finger even when allocate is true. The
// result is -1 for an unknown touch or when all nine slots are taken, and OnTouch skips such
// touches.
int WebPlatform::TouchSlot(long identifier, bool allocate) {
    for (int i = 0; i < MAX_TOUCH_FINGERS; ++i)
        if (touchUsed_[i] && touchIds_[i] == identifier) return i + 1;
    if (!allocate) return -1;
    for (int i = 0; i < MAX_TOUCH_FINGERS; ++i) {
        if (touchUsed_[i]) continue;
        touchUsed_[i] = true;
        touchIds_[i] = identifier;
        return i + 1;
    }
    return -1;  // more fingers than we track
}

void WebPlatform::FreeTouchSlot(int finger) {
    if (finger >= 1 && finger <= MAX_TOUCH_FINGERS) touchUsed_[finger - 1] = false;
}

// Queues the releases instead of calling Input, so they arrive in order after the events already
// waiting. Freed slots make later moves or ends of the same touches unknown, and they are ignored.
void WebPlatform::ReleaseAll() {
    if (mouseDown_) Queue({WebInputEvent::Kind::FingerCancel, MOUSE_FINGER});
    mouseDown_ = false;
    for (int i = 0; i < MAX_TOUCH_FINGERS; ++i) {
        if (!touchUsed_[i]) continue;
        Queue({WebInputEvent::Kind::FingerCancel, i + 1});
        touchUsed_[i] = false;
    }
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) {
        if (!keyHeld_[k]) continue;
        WebInputEvent e{WebInputEvent::Kind::KeyUp};
        e.key = static_cast<Key>(k);
        Queue(e);
    }
}

void WebPlatform::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    const double now = emscripten_get_now();
    if (hidden) {
        hiddenSinceMs_ = now;
        ReleaseAll();
        if (frame_ != nullptr) emscripten_pause_main_loop();
        AppLifecycle::OnSuspend.Raise();  // a hidden page may be dropped without notice
        return;
    }
    hiddenMs_ += now - hiddenSinceMs_;
    lastFrameMs_ = -1;  // the first frame back is an ordinary one, not the time away
    if (frame_ != nullptr && !contextLost_) emscripten_resume_main_loop();
}

void WebPlatform::SetContextLost(bool lost) {
    if (lost == contextLost_) return;
    if (lost) {
        contextLost_ = true;
        ReleaseAll();
        if (frame_ != nullptr) emscripten_pause_main_loop();
        Log::Warning("moonforge: the browser took the WebGL context away; waiting for it");
        return;
    }
    std::string why;
    // The context has to be current before restore_ can make GL calls. If either step fails,
    // contextLost_ stays true and the loop stays paused.
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) {
        Log::Error("moonforge: the restored WebGL context cannot be made current");
        return;
    }
    if (restore_ != nullptr && !restore_(why)) {
        Log::Error("moonforge: the restored WebGL context cannot draw the game: {}", why);
        return;
    }
    contextLost_ = false;
    lastFrameMs_ = -1;
    Log::Warning("moonforge: the WebGL context is back; the game goes on");
    if (frame_ != nullptr && !hidden_) emscripten_resume_main_loop();
}

void WebPlatform::PollEvents() {
    // Several resizes between two frames cost one measurement, made before the frame draws.
    if (resizePending_) {
        resizePending_ = false;
        UpdateCanvasSize();
    }
    for (int i = 0; i < queued_; ++i) {
        const WebInputEvent& e = queue_[i];
        const int k = static_cast<int>(e.key);
        switch (e.kind) {
            case WebInputEvent::Kind::FingerDown:
                Input::FingerDown(e.finger, e.pos);
                break;
            case WebInputEvent::Kind::FingerMove:
                Input::FingerMove(e.finger, e.pos);
                break;
            case WebInputEvent::Kind::FingerUp:
                Input::FingerUp(e.finger);
                break;
            case WebInputEvent::Kind::FingerCancel:
                Input::FingerUp(e.finger, true);
                break;
            case WebInputEvent::Kind::KeyDown:
                Input::SetKey(e.key, true);
                // Mirrors what Input has been told, so ReleaseAll knows which keys need a KeyUp.
                keyHeld_[k] = true;
                break;
            case WebInputEvent::Kind::KeyUp:
                Input::SetKey(e.key, false);
                keyHeld_[k] = false;
                break;
        }
    }
    queued_ = 0;
    PollWebGamepad();
}

float WebPlatform::FrameTime() {
    return frameTime_;
}

double WebPlatform::RealClock() {
    // While hidden the clock is frozen at the moment of hiding. With startMs_ 1000 and hiddenMs_
    // 3000, a page clock of 9000 gives 5 seconds.
    const double now = hidden_ ? hiddenSinceMs_ : emscripten_get_now();
    return (now - startMs_ - hiddenMs_) / 1000.0;
}

void WebPlatform::Present() {
    ++frames_;  // the browser shows the canvas when the animation-frame callback returns
}

void WebPlatform::Run(FrameFn frame) {
    frame_ = frame;
    // 0 frames per second: the browser's animation frames. Does not wait for the loop to end.
    emscripten_set_main_loop_arg(&WebPlatform::Tick, this, 0, EM_FALSE);
    // SetHidden and SetContextLost pause nothing while frame_ is null, so a pause that was due
    // before Run is made here.
    if (hidden_ || contextLost_) emscripten_pause_main_loop();
}

void WebPlatform::Tick(void* self) {
    WebPlatform& p = *static_cast<WebPlatform*>(self);
    const double now = emscripten_get_now();
    // The first frame, and the first after a pause, has no usable predecessor and counts as 1/60
    // s. Otherwise the gap is held to 0..250 ms: 2000 ms becomes 0.25 s, and a clock stepping back
    // gives 0.
    const double ms = p.lastFrameMs_ < 0 ? 1000.0 / 60.0 : now - p.lastFrameMs_;
    p.lastFrameMs_ = now;
    p.frameTime_ =
        static_cast<float>((ms < MAX_FRAME_MS ? (ms > 0 ? ms : 0) : MAX_FRAME_MS) / 1000.0);
    if (p.frame_ != nullptr) p.frame_(p);
}

}  // namespace eng
