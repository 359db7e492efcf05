/*
 * Drives one frame by calling World's passes and the registered systems in a fixed order, with
 * input and time settled first. Scaled time collects in an accumulator that fixed steps spend, and
 * the remainder carries over to the next frame. Destruction and queued loads come after Present.
 */
#include "engine/scene/player_loop.h"

#include "engine/core/time.h"         // Required for: Time
#include "engine/input/input.h"       // Required for: Input
#include "engine/render/draw_list.h"  // Required for: DrawList
#include "engine/scene/world.h"       // Required for: World

namespace eng {

void PlayerLoop::SetSystem(LoopPhase phase, System fn) { systems_[static_cast<int>(phase)] = fn; }

static void RunSystem(PlayerLoop::System fn, float dt) {
    if (fn) fn(dt);
}

void PlayerLoop::RunFrame(Platform& platform) {
    DrawList::Clear();  // the last frame's draws were executed by its render phase
    Input::BeginFrame();
    platform.PollEvents();
    Input::EndEvents();
    Time::BeginFrame(platform.FrameTime(), platform.RealClock());
    RunSystem(systems_[static_cast<int>(LoopPhase::UIInput)], Time::DeltaTime());

    World::RunStarts();
    fixedAccumulator_ += Time::DeltaTime();
    const float step = Time::FixedDeltaTime();
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 stays for the next frame.
    // With 0.30 accumulated, eight steps use 0.16 and the remaining 0.14 is dropped below.
    for (int n = 0; fixedAccumulator_ >= step && n < MAX_FIXED_STEPS; ++n) {
        Time::EnterFixedStep(true);
        World::RunFixedUpdate();
        RunSystem(systems_[static_cast<int>(LoopPhase::PhysicsStep)], step);
        Time::EnterFixedStep(false);
        fixedAccumulator_ -= step;
    }
    if (fixedAccumulator_ >= step) fixedAccumulator_ = 0;  // drop what a slow frame could not run

    // Components that became live during the fixed steps get Start here, so this frame's Update
    // reaches them.
    World::RunStarts();
    World::RunUpdate();
    World::RunRoutines();
    RunSystem(systems_[static_cast<int>(LoopPhase::Animation)], Time::DeltaTime());
    World::RunLateUpdate();
    RunSystem(systems_[static_cast<int>(LoopPhase::UI)], Time::DeltaTime());
    RunSystem(systems_[static_cast<int>(LoopPhase::Render)], Time::DeltaTime());
    platform.Present();
    World::EndOfFrame();
}

void PlayerLoop::Reset() {
    DrawList::Clear();
    fixedAccumulator_ = 0;
    Time::Reset();
    Input::Reset();
}

}  // namespace eng
