// web_gamepad.cpp — the first standard-mapped pad through emscripten's html5 gamepad calls.
#include "engine/platform/web/web_gamepad.h"

#include <emscripten/html5.h>

#include "engine/input/gamepad.h"  // Required for: Gamepad, PadButton

namespace eng {

namespace {

struct ButtonMap {
    int index;  // in the standard mapping
    PadButton pad;
};

constexpr ButtonMap BUTTONS[] = {
    {0, PadButton::South}, {1, PadButton::East},         {2, PadButton::West},
    {3, PadButton::North}, {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder},
    {9, PadButton::Start},
};

float AxisOf(const EmscriptenGamepadEvent& g, int i) {
    return i < g.numAxes ? static_cast<float>(g.axis[i]) : 0.0f;
}

}  // namespace

void PollWebGamepad() {
    // Without the API (or a browser that refuses it) nothing is connected.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) {
        Gamepad::SetConnected(false);
        return;
    }
    const int count = emscripten_get_num_gamepads();
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent g{};
        if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected)
            continue;
        Gamepad::SetConnected(true);
        Gamepad::SetSticks(Vec2(AxisOf(g, 0), AxisOf(g, 1)), Vec2(AxisOf(g, 2), AxisOf(g, 3)));
        for (const ButtonMap& b : BUTTONS)
            Gamepad::SetButton(b.pad, b.index < g.numButtons && g.digitalButton[b.index] != 0);
        return;
    }
    Gamepad::SetConnected(false);
}

}  // namespace eng
