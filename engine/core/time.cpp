/*
 * Holds the clocks in one static State that BeginFrame advances once per frame and the getters
 * read.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace eng {

Time::State Time::s;

float Time::DeltaTime() { return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime; }
float Time::UnscaledDeltaTime() { return s.unscaledDeltaTime; }
float Time::Now() { return static_cast<float>(s.time); }
float Time::RealtimeSinceStartup() { return static_cast<float>(s.realTime); }

void Time::SetTimeScale(float scale) { s.timeScale = std::max(0.0f, scale); }

void Time::SetFixedDeltaTime(float step) {
    if (step > 0) s.fixedDeltaTime = step;
}

void Time::BeginFrame(float realFrameTime, double realClock) {
    // At scale 1 a two-second stall moves time by only a third of a second, while realTime takes
    // the caller's clock unclamped.
    const float dt = std::clamp(realFrameTime, 0.0f, MAX_DELTA_TIME);
    s.unscaledDeltaTime = dt;
    s.deltaTime = dt * s.timeScale;
    s.time += s.deltaTime;
    s.realTime = realClock;
    ++s.frameCount;
}

void Time::Reset() { s = State{}; }

}  // namespace eng
