// web_events.cpp — the page's events into the web platform's queue.
//
// Touches on the canvas (their default actions, scrolling, zooming and the mouse events a
// browser makes up after a touch, are prevented), the mouse's left button pressed on the canvas
// and followed on the whole window until it is released, the keys the game knows by their
// physical code, window resizes, lost focus, the page's visibility and the WebGL context's loss
// and return. Handlers only queue;
// the frame applies the queue.
#include <emscripten/html5.h>

#include <cstring>

#include "engine/platform/web/web_platform.h"  // Required for: WebInputEvent, WebPlatform, Kind

namespace eng {

namespace {

using Kind = WebInputEvent::Kind;

WebPlatform& Of(void* userData) {
    return *static_cast<WebPlatform*>(userData);
}

struct KeyCode {
    const char* code;  // KeyboardEvent.code: the key's place, whatever the layout
    Key key;
};

constexpr KeyCode KEY_CODES[] = {
    {"KeyW", Key::W},
    {"KeyA", Key::A},
    {"KeyS", Key::S},
    {"KeyD", Key::D},
    {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},
    {"ArrowLeft", Key::Left},
    {"ArrowRight", Key::Right},
    {"Space", Key::Space},
    {"Enter", Key::Enter},
    {"NumpadEnter", Key::Enter},
    {"Escape", Key::Escape},
    {"KeyQ", Key::Q},
    {"KeyE", Key::E},
    {"KeyF", Key::F},
    {"KeyR", Key::R},
    {"Tab", Key::Tab},
    {"Digit1", Key::Num1},
    {"Digit2", Key::Num2},
    {"Digit3", Key::Num3},
    {"F11", Key::F11},
    {"F12", Key::F12},
};

bool MapKey(const char* code, Key& out) {
    for (const KeyCode& k : KEY_CODES) {
        if (std::strcmp(k.code, code) != 0) continue;
        out = k.key;
        return true;
    }
    return false;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* userData) {
    Key k;
    if (!MapKey(e->code, k)) return EM_FALSE;  // not ours: the browser keeps it
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (!(down && e->repeat)) {
        WebInputEvent ev{down ? Kind::KeyDown : Kind::KeyUp};
        ev.key = k;
        Of(userData).Queue(ev);
    }
    // Full screen and the developer tools stay the browser's; the rest would scroll or leave.
    return k != Key::F11 && k != Key::F12;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* userData) {
    WebPlatform& p = Of(userData);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const bool begins = type == EMSCRIPTEN_EVENT_TOUCHSTART;
        const int finger = p.TouchSlot(t.identifier, begins);
        if (finger < 0) continue;
        WebInputEvent ev{Kind::FingerMove, finger, p.ClientToCanvas(t.clientX, t.clientY)};
        if (begins) {
            ev.kind = Kind::FingerDown;
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND || type == EMSCRIPTEN_EVENT_TOUCHCANCEL) {
            ev.kind = type == EMSCRIPTEN_EVENT_TOUCHEND ? Kind::FingerUp : Kind::FingerCancel;
            p.FreeTouchSlot(finger);
        }
        p.Queue(ev);
    }
    return EM_TRUE;
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* e, void* userData) {
    WebPlatform& p = Of(userData);
    if (e->button != 0 || p.mouseDown()) return EM_FALSE;
    p.SetMouseDown(true);
    p.Queue(
        {Kind::FingerDown, WebPlatform::MOUSE_FINGER, p.ClientToCanvas(e->clientX, e->clientY)});
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* e, void* userData) {
    WebPlatform& p = Of(userData);
    if (!p.mouseDown()) return EM_FALSE;
    p.Queue(
        {Kind::FingerMove, WebPlatform::MOUSE_FINGER, p.ClientToCanvas(e->clientX, e->clientY)});
    return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* e, void* userData) {
    WebPlatform& p = Of(userData);
    if (e->button != 0 || !p.mouseDown()) return EM_FALSE;
    p.SetMouseDown(false);
    const Vec2 at = p.ClientToCanvas(e->clientX, e->clientY);
    p.Queue({Kind::FingerMove, WebPlatform::MOUSE_FINGER, at});
    p.Queue({Kind::FingerUp, WebPlatform::MOUSE_FINGER, at});
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* userData) {
    Of(userData).MarkResized();
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* userData) {
    Of(userData).ReleaseAll();  // key-ups and button releases go elsewhere now
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    Of(userData).SetHidden(e->hidden != 0);
    return EM_FALSE;
}

// Handled (default prevented) so that the browser may give the context back later.
EM_BOOL OnContextLost(int, const void*, void* userData) {
    Of(userData).SetContextLost(true);
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void* userData) {
    Of(userData).SetContextLost(false);
    return EM_TRUE;
}

}  // namespace

bool WebPlatform::InstallEventHandlers(std::string& why) {
    const char* c = canvas_.c_str();
    const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const EMSCRIPTEN_RESULT results[] = {
        emscripten_set_touchstart_callback(c, this, EM_FALSE, OnTouch),
        emscripten_set_touchmove_callback(c, this, EM_FALSE, OnTouch),
        emscripten_set_touchend_callback(c, this, EM_FALSE, OnTouch),
        emscripten_set_touchcancel_callback(c, this, EM_FALSE, OnTouch),
        emscripten_set_mousedown_callback(c, this, EM_FALSE, OnMouseDown),
        emscripten_set_mousemove_callback(win, this, EM_FALSE, OnMouseMove),
        emscripten_set_mouseup_callback(win, this, EM_FALSE, OnMouseUp),
        emscripten_set_keydown_callback(win, this, EM_FALSE, OnKey),
        emscripten_set_keyup_callback(win, this, EM_FALSE, OnKey),
        emscripten_set_resize_callback(win, this, EM_FALSE, OnResize),
        emscripten_set_blur_callback(win, this, EM_FALSE, OnBlur),
        emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility),
        emscripten_set_webglcontextlost_callback(c, this, EM_FALSE, OnContextLost),
        emscripten_set_webglcontextrestored_callback(c, this, EM_FALSE, OnContextRestored),
    };
    for (EMSCRIPTEN_RESULT r : results) {
        if (r == EMSCRIPTEN_RESULT_SUCCESS) continue;
        RemoveEventHandlers();
        why = "the page's input events cannot be listened to";
        return false;
    }
    return true;
}

void WebPlatform::RemoveEventHandlers() {
    emscripten_html5_remove_all_event_listeners();
}

}  // namespace eng
