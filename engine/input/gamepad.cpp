// gamepad.cpp — the pad's state, its presses and the stick shaping.
#include "engine/input/gamepad.h"

#include <cmath>

namespace eng {

Vec2 Gamepad::Shape(Vec2 raw) {
    const Vec2 v(raw.x, -raw.y);
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negated test so that a NaN length also reads as rest.
    if (!(len > DEAD_ZONE)) return Vec2(0.0f);
    // A raw push of (0.6, 0) has length 0.6 and scales to 0.4 / 0.8 = 0.5. The cap matters for
    // corners such as (1, 1), whose length is about 1.41.
    const float scaled = std::fmin((len - DEAD_ZONE) / (1.0f - DEAD_ZONE), 1.0f);
    return v * (scaled / len);
}

void Gamepad::SetConnected(bool connected) {
    if (connected == connected_) return;
    connected_ = connected;
    if (!connected) Reset();
}

void Gamepad::SetSticks(Vec2 leftRaw, Vec2 rightRaw) {
    left_ = Shape(leftRaw);
    right_ = Shape(rightRaw);
}

void Gamepad::SetButton(PadButton b, bool down) {
    if (b >= PadButton::Count) return;
    // Only the change from up to down counts, so repeated down reports add no press.
    if (down && !down_[Index(b)]) pressed_[Index(b)] = true;
    down_[Index(b)] = down;
}

void Gamepad::BeginFrame() {
    for (bool& p : pressed_) p = false;
}

void Gamepad::Reset() {
    connected_ = false;
    left_ = right_ = Vec2(0.0f);
    for (bool& d : down_) d = false;
    for (bool& p : pressed_) p = false;
}

}  // namespace eng
