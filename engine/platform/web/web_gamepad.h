// web_gamepad.h — the browser's Gamepad API as eng::Gamepad.
#pragma once

namespace eng {

// Samples the first connected pad with the standard mapping and writes its sticks and buttons
// into eng::Gamepad; called once a frame while the page polls its events.
void PollWebGamepad();

}  // namespace eng
