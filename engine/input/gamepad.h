// gamepad.h — the first connected gamepad, as the platform last read it.
//
// Platform-neutral: a backend (SDL's game controller on desktop, the browser's Gamepad API on
// the web) writes the sticks and buttons while it polls its events; the game reads them like
// the keyboard. Sticks are -1..1 (x right, y up) with a dead zone taken out; a button's press
// counts in the frame it went down. Without a backend nothing is ever connected.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"  // Required for: Vec2

namespace eng {

// Named by position, as both backends report them (Xbox A/B/X/Y = south/east/west/north).
enum class PadButton : uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Start,
    Count
};

class Gamepad {
public:
    static constexpr float DEAD_ZONE = 0.2f;  // of a stick's travel, read as rest

    static bool connected() { return connected_; }
    static Vec2 LeftStick() { return left_; }
    static Vec2 RightStick() { return right_; }
    static bool GetButton(PadButton b) { return down_[Index(b)]; }
    static bool GetButtonDown(PadButton b) { return pressed_[Index(b)]; }

    // The backend's side, while it polls.
    static void SetConnected(bool connected);
    // Raw axes in -1..1 with y down, as pads report them.
    static void SetSticks(Vec2 leftRaw, Vec2 rightRaw);
    static void SetButton(PadButton b, bool down);
    static void BeginFrame();  // forgets last frame's presses
    static void Reset();

    // A raw axis pair with y down as a stick reading: y up, the dead zone removed and the rest
    // rescaled so a push just past it starts from zero, never longer than 1.
    static Vec2 Shape(Vec2 raw);

private:
    static int Index(PadButton b) { return static_cast<int>(b); }
    static inline bool connected_ = false;
    static inline Vec2 left_{0.0f};
    static inline Vec2 right_{0.0f};
    static inline bool down_[static_cast<int>(PadButton::Count)] = {};
    static inline bool pressed_[static_cast<int>(PadButton::Count)] = {};
};

}  // namespace eng
