/*
 * Each awaiter writes its wait condition into the coroutine's promise, and RoutineIsDue later
 * tests that condition against the same clock.
 */
#include "engine/scene/routine.h"

#include "engine/core/time.h"  // Required for: Time

namespace eng {

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::NextFrame;
    p.frame = Time::FrameCount();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::ScaledSeconds;
    p.until = Time::NowPrecise() + seconds;
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::RealSeconds;
    p.until = Time::RealtimePrecise() + seconds;
}

bool RoutineIsDue(const Routine::promise_type& p) {
    switch (p.wait) {
        case WaitKind::None: return true;
        // Strictly greater: a routine that suspends in frame 7 is not due again until frame 8,
        // however often it is tested in between.
        case WaitKind::NextFrame: return Time::FrameCount() > p.frame;
        case WaitKind::ScaledSeconds: return Time::NowPrecise() >= p.until;
        case WaitKind::RealSeconds: return Time::RealtimePrecise() >= p.until;
    }
    return true;
}

}  // namespace eng
