// fake_pad.h — a gamepad for tests: holds one button down for the frames it is told to.
//
// It writes the pad in its Update, so a component that reads the pad must run after it in the
// frame (be created after it) to see the press.
#pragma once

#include "engine/input/gamepad.h"    // Required for: Gamepad, PadButton
#include "engine/scene/component.h"  // Required for: Component

namespace game {

struct FakePad : eng::Component {
    eng::PadButton button = eng::PadButton::South;  // the button it holds
    int framesDown = 0;                             // frames left to hold it

    void Update() override {
        eng::Gamepad::SetConnected(true);
        eng::Gamepad::SetButton(button, framesDown-- > 0);
    }
};

}  // namespace game
