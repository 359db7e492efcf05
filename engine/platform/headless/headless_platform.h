// headless_platform.h — the backend for tests, demos and benchmarks.
//
// A virtual screen (a 60 Hz display), a fixed frame time (1/60 s unless asked otherwise), a
// virtual real clock that advances by exactly that per frame, and scripted input: events keyed
// by frame number that are fed at the start of their frame. A run is therefore a pure function
// of its seed and script.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/input.h"        // Required for: Key
#include "engine/platform/platform.h"  // Required for: Platform

namespace eng {

struct ScriptedInput {
    enum class Kind : uint8_t { FingerDown, FingerMove, FingerUp, KeyDown, KeyUp };
    uint64_t frame;   // frame index (0 = first frame) at which the event arrives
    Kind kind;
    int finger = 0;   // finger id for touch events
    Vec2 pos{0.0f};   // pixels, for FingerDown and FingerMove
    Key key = Key::W; // for key events
};

class HeadlessPlatform : public Platform {
public:
    static constexpr float VIRTUAL_REFRESH_HZ = 60.0f;  // what the virtual display reports

    explicit HeadlessPlatform(int width = 1080, int height = 1920, float frameTime = 1.0f / 60.0f);

    void Schedule(const ScriptedInput& e) { script_.push_back(e); }
    void RequestQuit() { quit_ = true; }
    uint64_t framesRun() const { return frame_; }
    float frameTime() const { return frameTime_; }

    void PollEvents() override;
    float FrameTime() override { return frameTime_; }
    double RealClock() override { return realClock_; }
    bool QuitRequested() const override { return quit_; }
    void Present() override { ++frame_; }

private:
    float frameTime_;                   // real seconds per frame
    double realClock_ = 0;              // virtual real clock
    uint64_t frame_ = 0;                // frames presented
    bool quit_ = false;
    std::vector<ScriptedInput> script_; // in any order; applied by frame
};

}  // namespace eng
