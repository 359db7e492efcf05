// time.h — the engine's clocks.
//
// Scaled frame time and clock (what game logic follows), real frame time and clock (music,
// cross-fades, throttles), the global time scale and the fixed physics step. The player loop
// advances the clocks once per frame; during a fixed step DeltaTime() is the fixed step, as the
// physics callbacks expect.
#pragma once

#include <cstdint>

namespace eng {

class Time {
public:
    static float DeltaTime();            // scaled frame time (fixed step inside FixedUpdate)
    static float UnscaledDeltaTime();    // real frame time
    static float Now();                  // scaled clock: sum of scaled frame times
    static float RealtimeSinceStartup(); // real clock
    static double NowPrecise() { return s.time; }          // scaled clock, full precision
    static double RealtimePrecise() { return s.realTime; } // real clock, full precision
    static float TimeScale() { return s.timeScale; }
    static void SetTimeScale(float scale);
    static float FixedDeltaTime() { return s.fixedDeltaTime; }
    static void SetFixedDeltaTime(float step);
    static uint64_t FrameCount() { return s.frameCount; }
    static bool InFixedStep() { return s.inFixedStep; }

    // Called by the player loop only.
    static void BeginFrame(float realFrameTime, double realClock);
    static void EnterFixedStep(bool inside) { s.inFixedStep = inside; }
    static void Reset();  // back to the start-of-process state (tests, scene reloads keep time)

    static constexpr float MAX_DELTA_TIME = 1.0f / 3.0f;  // longest frame the clocks accept

private:
    struct State {
        float deltaTime = 0;         // scaled, this frame
        float unscaledDeltaTime = 0; // real, this frame
        double time = 0;             // scaled clock
        double realTime = 0;         // real clock
        float timeScale = 1;         // global scale, >= 0
        float fixedDeltaTime = 0.02f;// physics step
        uint64_t frameCount = 0;     // frames begun
        bool inFixedStep = false;    // inside FixedUpdate / physics step
    };
    static State s;
};

}  // namespace eng
