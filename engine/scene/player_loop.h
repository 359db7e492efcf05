// player_loop.h — one frame of the engine, in order.
//
// Platform events into input; time advance; UI input (touches routed to widgets and marked, so
// everything after sees which fingers the UI took); as many fixed steps (FixedUpdate, then the
// physics step) as the accumulated scaled time asks; Update; routines; animators; LateUpdate;
// the UI pass (the widget model into the UI draw batch); rendering (the draw list, then the
// batch on top); deferred destruction and scene loads. Engine modules that run inside the frame
// (physics, animation, UI, rendering) register a system for their phase, so the loop does not
// depend on them.
#pragma once

#include "engine/platform/platform.h"  // Required for: Platform

namespace eng {

// Each phase runs one system; they run in the order the header comment gives.
enum class LoopPhase : uint8_t { UIInput, PhysicsStep, Animation, UI, Render, Count };

class PlayerLoop {
public:
    using System = void (*)(float dt);
    static constexpr int MAX_FIXED_STEPS = 8;  // a slow frame never runs more steps than this

    static void SetSystem(LoopPhase phase, System fn);
    static System GetSystem(LoopPhase phase) { return systems_[static_cast<int>(phase)]; }
    static void RunFrame(Platform& platform);
    static void Reset();  // clocks, accumulator, input (tests)

private:
    static inline System systems_[static_cast<int>(LoopPhase::Count)] = {};
    static inline float fixedAccumulator_ = 0;
};

}  // namespace eng
