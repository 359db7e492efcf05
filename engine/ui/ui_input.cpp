// ui_input.cpp — hit-testing touches and the mouse against the canvases, the per-finger
// press and hover state, and the events and clicks that follow from it.
#include "engine/ui/ui_input.h"

#include "engine/input/input.h"        // Required for: Touch, Input, TouchPhase
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop, LoopPhase
#include "engine/ui/canvas.h"          // Required for: Canvas, UIVisitContext, VisitUI
#include "engine/ui/pointer_events.h"  // Required for: PointerEventData, EventSystem
#include "engine/ui/ui_kinds.h"        // Required for: UIKindsOf
#include "engine/ui/widgets.h"         // Required for: Button

namespace eng {

namespace ui_detail {
uint64_t ButtonsFreed();  // in widgets.cpp
}  // namespace ui_detail

namespace {

constexpr int FINGERS = Input::MAX_TOUCHES;
constexpr int MOUSE = Input::MAX_TOUCHES;  // pointer index of the hovering mouse
constexpr int POINTERS = Input::MAX_TOUCHES + 1;
constexpr int MAX_BUTTONS = 8;  // Buttons on one object that a click reaches

// An object as seen in one frame's walk: pointer plus the serial of its root canvas, so a new
// object at a freed one's address under a new canvas is never taken for it.
struct Target {
    GameObject* obj = nullptr;  // null: none
    uint64_t canvas = 0;        // Canvas::serial() of its root canvas
};

// A target held across frames.
struct Held {
    Target t;            // what it was
    bool valid = false;  // found again in this frame's walk (or taken this frame)
};

struct Finger {
    int id = -1;     // finger id; -1: free slot
    Held press;      // what it went down on
    Held hover;      // what it is over
    Vec2 pos{0.0f};  // where it was last seen
};

struct State {
    Finger fingers[FINGERS];
    Held mouseHover;        // what the mouse hovers
    bool mouseSet = false;  // SetMouseHover since the last ClearMouseHover
    Vec2 mousePos{0.0f};    // where it hovers
};

State g_state;

// What one frame's walk found.
struct Frame {
    Vec2 pos[POINTERS];     // pointer positions
    bool active[POINTERS];  // pointer exists this frame
    Target hit[POINTERS];   // topmost target under each pointer
};

uint64_t g_freedMark = 0;  // freed canvases and buttons when this frame's events began

uint64_t FreedNow() {
    return Canvas::freedCount() + ui_detail::ButtonsFreed();
}

// An event freed objects at once: nothing held may be followed any more this frame.
bool Gone() {
    return FreedNow() != g_freedMark;
}

bool IsTarget(const GameObject& obj) {
    for (const auto& c : obj.components()) {
        if (!c->isActiveAndEnabled() || c->isDestroyPending()) continue;
        if (UIKindsOf(*c) & (UI_BUTTON | UI_POINTER_HANDLER)) return true;
    }
    return false;
}

void Validate(Held& h, const GameObject* obj, uint64_t canvas) {
    if (h.t.obj == obj && h.t.canvas == canvas) h.valid = true;
}

// One walk: finds the held targets again and the topmost target under each pointer.
void Walk(Frame& f) {
    for (Finger& fg : g_state.fingers) fg.press.valid = fg.hover.valid = false;
    g_state.mouseHover.valid = false;
    VisitUI([&f](GameObject& obj, const Rect& rect, const UIVisitContext& ctx) {
        const uint64_t serial = ctx.canvas->serial();
        for (Finger& fg : g_state.fingers) {
            if (fg.id < 0) continue;
            Validate(fg.press, &obj, serial);
            Validate(fg.hover, &obj, serial);
        }
        Validate(g_state.mouseHover, &obj, serial);
        if (!IsTarget(obj)) return;
        for (int p = 0; p < POINTERS; ++p)
            if (f.active[p] && rect.Contains(f.pos[p])) f.hit[p] = Target{&obj, serial};
    });
}

bool Same(const Held& h, const Target& t) {
    return h.valid && t.obj && h.t.obj == t.obj && h.t.canvas == t.canvas;
}

Held Take(const Target& t) {
    return Held{t, t.obj != nullptr && !Gone()};
}

enum class Ev : uint8_t { Enter, Exit, Down, Up };

void Send(Ev ev, const Held& h, int pointerId, Vec2 pos) {
    if (!h.valid || Gone()) return;
    const PointerEventData e{pointerId, pos};
    switch (ev) {
        case Ev::Enter:
            EventSystem::PointerEnter(h.t.obj, e);
            break;
        case Ev::Exit:
            EventSystem::PointerExit(h.t.obj, e);
            break;
        case Ev::Down:
            EventSystem::PointerDown(h.t.obj, e);
            break;
        case Ev::Up:
            EventSystem::PointerUp(h.t.obj, e);
            break;
    }
}

void Click(const Held& h) {
    if (!h.valid || Gone()) return;
    // Listed first: a listener may add components to the object.
    Button* buttons[MAX_BUTTONS];
    int n = 0;
    for (const auto& c : h.t.obj->components())
        if (auto* b = dynamic_cast<Button*>(c.get()); b && n < MAX_BUTTONS) buttons[n++] = b;
    for (int i = 0; i < n && !Gone(); ++i) buttons[i]->Click();
}

void SetHover(Held& hover, const Target& now, int pointerId, Vec2 pos) {
    if (Same(hover, now)) return;
    Send(Ev::Exit, hover, pointerId, pos);
    hover = Take(now);
    Send(Ev::Enter, hover, pointerId, pos);
}

Finger* FindFinger(int id) {
    for (Finger& f : g_state.fingers)
        if (f.id == id) return &f;
    return nullptr;
}

Finger* NewFinger(int id) {
    Finger* f = FindFinger(-1);
    if (f) *f = Finger{id, {}, {}, Vec2(0.0f)};
    return f;
}

// Ends a finger's press: up on its target, a click when released over it, exit.
void Release(Finger& f, bool click, const Target& under, Vec2 pos) {
    Send(Ev::Up, f.press, f.id, pos);
    if (click && Same(f.press, under)) Click(f.press);
    Send(Ev::Exit, f.hover, f.id, pos);
    f = Finger{};
}

bool InInput(int fingerId) {
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).fingerId == fingerId) return true;
    return false;
}

void RouteTouch(int index, const Frame& fr) {
    const Touch& t = Input::GetTouch(index);
    const Target& under = fr.hit[index];
    Finger* f = FindFinger(t.fingerId);
    if (t.phase == TouchPhase::Began) {
        if (f) Release(*f, false, under, t.position);  // a stale slot under a reused id
        f = NewFinger(t.fingerId);
        if (!f) return;
        f->pos = t.position;
        if (under.obj) Input::MarkOverUI(t.fingerId);
        SetHover(f->hover, under, t.fingerId, t.position);
        f->press = Take(under);
        Send(Ev::Down, f->press, t.fingerId, t.position);
        return;
    }
    if (!f) f = NewFinger(t.fingerId);  // down before the UI was listening: hover only
    if (!f) return;
    f->pos = t.position;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
        Release(*f, t.phase == TouchPhase::Ended, under, t.position);
    else
        SetHover(f->hover, under, t.fingerId, t.position);
}

void RouteMouse(const Frame& fr) {
    if (g_state.mouseSet) {
        SetHover(g_state.mouseHover, fr.hit[MOUSE], UIInput::MOUSE_POINTER_ID, g_state.mousePos);
        return;
    }
    Send(Ev::Exit, g_state.mouseHover, UIInput::MOUSE_POINTER_ID, g_state.mousePos);
    g_state.mouseHover = Held{};
}

}  // namespace

void UIInput::EnsureRegistered() {
    if (PlayerLoop::GetSystem(LoopPhase::UIInput) != &UIInput::ProcessFrame)
        PlayerLoop::SetSystem(LoopPhase::UIInput, &UIInput::ProcessFrame);
}

void UIInput::ProcessFrame(float) {
    Process();
}

void UIInput::Process() {
    g_freedMark = FreedNow();
    Frame fr{};
    const int touches = Input::touchCount();
    for (int i = 0; i < touches; ++i) {
        fr.pos[i] = Input::GetTouch(i).position;
        fr.active[i] = true;
    }
    fr.pos[MOUSE] = g_state.mousePos;
    fr.active[MOUSE] = g_state.mouseSet;
    Walk(fr);

    for (Finger& f : g_state.fingers)
        if (f.id >= 0 && !InInput(f.id)) Release(f, false, Target{}, f.pos);
    for (int i = 0; i < touches; ++i) RouteTouch(i, fr);
    RouteMouse(fr);
}

GameObject* UIInput::HitTest(Vec2 screenPos) {
    GameObject* top = nullptr;
    VisitUI([&](GameObject& obj, const Rect& rect, const UIVisitContext&) {
        if (rect.Contains(screenPos) && IsTarget(obj)) top = &obj;
    });
    return top;
}

bool UIInput::IsPressed(const GameObject* obj) {
    if (!obj) return false;
    for (const Finger& f : g_state.fingers)
        if (f.id >= 0 && f.press.valid && f.press.t.obj == obj && Same(f.hover, f.press.t))
            return true;
    return false;
}

void UIInput::SetMouseHover(Vec2 screenPos) {
    g_state.mouseSet = true;
    g_state.mousePos = screenPos;
}

void UIInput::ClearMouseHover() {
    g_state.mouseSet = false;
}

void UIInput::Reset() {
    g_state = State{};
}

}  // namespace eng
