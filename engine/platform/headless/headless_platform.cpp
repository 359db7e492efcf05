/*
 * Feeds scripted events to Input on the frame they name and moves a virtual clock by one fixed
 * step per poll.
 */
#include "engine/platform/headless/headless_platform.h"

namespace eng {

HeadlessPlatform::HeadlessPlatform(int width, int height, float frameTime)
    : frameTime_(frameTime > 0 ? frameTime : 1.0f / 60.0f) {
    Screen::SetSize(width, height);
    Screen::SetRefreshRateHz(VIRTUAL_REFRESH_HZ);
}

void HeadlessPlatform::PollEvents() {
    realClock_ += frameTime_;
    // frame_ moves on only in Present, so a second poll before it would deliver the same events
    // again. Events sharing a frame arrive in scheduling order.
    for (const ScriptedInput& e : script_) {
        if (e.frame != frame_) continue;
        switch (e.kind) {
            case ScriptedInput::Kind::FingerDown: Input::FingerDown(e.finger, e.pos); break;
            case ScriptedInput::Kind::FingerMove: Input::FingerMove(e.finger, e.pos); break;
            case ScriptedInput::Kind::FingerUp: Input::FingerUp(e.finger); break;
            case ScriptedInput::Kind::KeyDown: Input::SetKey(e.key, true); break;
            case ScriptedInput::Kind::KeyUp: Input::SetKey(e.key, false); break;
        }
    }
}

}  // namespace eng
