// sdl_events.cpp — SDL events into eng::Input: mouse as finger 0, touch fingers as 1..9,
// keys, window resizes and the close button. Positions are drawable pixels, origin bottom left.
#include <SDL2/SDL.h>

#include "engine/input/input.h"                // Required for: Input, Key
#include "engine/platform/sdl/sdl_platform.h"  // Required for: SdlPlatform, MAX_TOUCH_FINGERS

namespace eng {

namespace {

// Drains SDL's event queue once per PollEvents call and turns what it finds into eng::Input calls
// or into flags the platform keeps for its caller. HandleEvent sorts each event by type to one
// handler. Mouse and touch end in the same finger calls and differ only by id, after their
// positions are scaled to the Screen size and flipped to a bottom-left origin. mouseDown_ and the
// finger slots remember what is held between events, so a move or release without a tracked press
// is dropped.
constexpr int MOUSE_FINGER = 0;

// Scancodes name physical key positions, so W, A, S and D keep their places on other keyboard
// layouts. For a key not listed it returns false and leaves `out` unset, so the result must be
// checked first.
bool MapKey(SDL_Scancode sc, Key& out) {
    switch (sc) {
        case SDL_SCANCODE_W:
            out = Key::W;
            return true;
        case SDL_SCANCODE_A:
            out = Key::A;
            return true;
        case SDL_SCANCODE_S:
            out = Key::S;
            return true;
        case SDL_SCANCODE_D:
            out = Key::D;
            return true;
        case SDL_SCANCODE_UP:
            out = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            out = Key::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            out = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            out = Key::Right;
            return true;
        case SDL_SCANCODE_SPACE:
            out = Key::Space;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDL_SCANCODE_ESCAPE:
            out = Key::Escape;
            return true;
        case SDL_SCANCODE_Q:
            out = Key::Q;
            return true;
        case SDL_SCANCODE_E:
            out = Key::E;
            return true;
        case SDL_SCANCODE_F:
            out = Key::F;
            return true;
        case SDL_SCANCODE_R:
            out = Key::R;
            return true;
        case SDL_SCANCODE_TAB:
            out = Key::Tab;
            return true;
        case SDL_SCANCODE_1:
            out = Key::Num1;
            return true;
        case SDL_SCANCODE_2:
            out = Key::Num2;
            return true;
        case SDL_SCANCODE_3:
            out = Key::Num3;
            return true;
        case SDL_SCANCODE_F11:
            out = Key::F11;
            return true;
        case SDL_SCANCODE_F12:
            out = Key::F12;
            return true;
        default:
            return false;
    }
}

}  // namespace

void SdlPlatform::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    // Polled after the queue is empty, so a controller that this frame's events opened or closed
    // is already settled when its sticks are read.
    gamepad_.Poll();
    // A fullscreen switch can land without any event (no window manager): the frame and the
    // HUD follow the drawable size as it is now.
    UpdateScreenSize();
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_KEYDOWN:
            HandleKey(e, true);
            break;
        case SDL_KEYUP:
            HandleKey(e, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            HandleMouse(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(e);
            break;
        case SDL_WINDOWEVENT:
            HandleWindow(e);
            break;
        // Only plugging in and out goes through events; sticks and buttons are read by Poll.
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
            gamepad_.HandleEvent(e);
            break;
        default:
            break;
    }
}

void SdlPlatform::HandleKey(const SDL_Event& e, bool down) {
    Key k;
    if (!MapKey(e.key.keysym.scancode, k)) return;
    // This also keeps a held F11 from switching fullscreen back and forth, and a held F12 from
    // asking for more screenshots.
    if (down && e.key.repeat) return;  // held keys stay down; repeats add nothing
    Input::SetKey(k, down);
    if (down && k == Key::F11) ToggleFullscreen();
    if (down && k == Key::F12) screenshotRequested_ = true;
}

// Mouse events come in window points, which a high-DPI display makes larger than pixels. With a
// 540 x 960 window and a 1080 x 1920 drawable, both scales are 2 and (100, 200) becomes (200,
// 1520). A zero window size divides by 1 instead.
Vec2 SdlPlatform::WindowToPixels(int x, int y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = static_cast<float>(Screen::width()) / static_cast<float>(ww > 0 ? ww : 1);
    const float sy = static_cast<float>(Screen::height()) / static_cast<float>(wh > 0 ? wh : 1);
    return Vec2(static_cast<float>(x) * sx, static_cast<float>(wh - y) * sy);
}

void SdlPlatform::HandleMouse(const SDL_Event& e) {
    if (e.type == SDL_MOUSEMOTION) {
        // Motion counts only while the left button is held. Mouse events that SDL makes up from
        // touches are skipped here and below, or one touch would arrive as two fingers.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
        Input::FingerMove(MOUSE_FINGER, WindowToPixels(e.motion.x, e.motion.y));
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
    const Vec2 at = WindowToPixels(e.button.x, e.button.y);
    if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        Input::FingerDown(MOUSE_FINGER, at);
    } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        // FingerUp is given no position, so the release point is sent as a last move.
        Input::FingerMove(MOUSE_FINGER, at);
        Input::FingerUp(MOUSE_FINGER);
    }
}

// Returns the slot 0..8 that holds this SDL finger, or -1. fingerUsed_ alone decides whether a
// slot counts, as a freed one keeps its old id in fingers_.
int SdlPlatform::FingerSlot(int64_t sdlFinger, bool allocate) {
    for (int s = 0; s < MAX_TOUCH_FINGERS; ++s)
        if (fingerUsed_[s] && fingers_[s] == sdlFinger) return s;
    if (!allocate) return -1;
    // Takes the lowest free slot: with A in 0 and B in 1, lifting A lets the next finger take 0
    // while B stays in 1.
    for (int s = 0; s < MAX_TOUCH_FINGERS; ++s) {
        if (fingerUsed_[s]) continue;
        fingerUsed_[s] = true;
        fingers_[s] = sdlFinger;
        return s;
    }
    return -1;  // more fingers than we track: the extra ones are ignored
}

void SdlPlatform::HandleFinger(const SDL_Event& e) {
    // Normalised 0..1 from the top left of the window.
    const Vec2 at(e.tfinger.x * static_cast<float>(Screen::width()),
                  (1.0f - e.tfinger.y) * static_cast<float>(Screen::height()));
    // Only a press may claim a slot, so moves and the release of an ignored extra finger find none
    // and stop here.
    const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
    if (slot < 0) return;
    // Slots 0..8 become ids 1..9, leaving 0 to the mouse.
    const int id = 1 + slot;
    if (e.type == SDL_FINGERDOWN) {
        Input::FingerDown(id, at);
    } else if (e.type == SDL_FINGERMOTION) {
        Input::FingerMove(id, at);
    } else {
        Input::FingerMove(id, at);
        Input::FingerUp(id);
        // Freed only after the release is sent, since the next press may reuse the id.
        fingerUsed_[slot] = false;
    }
}

void SdlPlatform::HandleWindow(const SDL_Event& e) {
    switch (e.window.event) {
        // One resize can send both events; the second finds the size unchanged and sets nothing.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A button held while the window loses focus never reports its release.
            if (mouseDown_) Input::FingerUp(MOUSE_FINGER, true);
            // If the release does arrive later, HandleMouse now ignores it.
            mouseDown_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

}  // namespace eng
