// routine.h — behaviours spread over frames, written as C++20 coroutines.
//
// A function returning Routine may `co_await NextFrame{}`, `co_await WaitSeconds{s}` (scaled
// time), `co_await WaitRealSeconds{s}` (real time) and `co_return` to stop. A component starts
// it with StartRoutine: it runs at once up to its first wait, then resumes in the player loop's
// routine phase once its wait is over. The owner keeps the frame; destroying or deactivating the
// owner destroys its routines.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/scene/coroutine.h"

namespace eng {

enum class WaitKind : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;  // what the routine waits for
        double until = 0;                // clock value (scaled or real) it waits for
        uint64_t frame = 0;              // frame in which it suspended (NextFrame)

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    Handle Release() { return std::exchange(h_, nullptr); }

private:
    Handle h_ = nullptr;
};

// Resumes in the next frame's routine phase.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first routine phase at which `seconds` of scaled time have passed.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes on the first routine phase at which `seconds` of real time have passed.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Whether a suspended routine's wait is over now.
bool RoutineIsDue(const Routine::promise_type& p);

using RoutineId = uint32_t;  // 0 = none

}  // namespace eng
