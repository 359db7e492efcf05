// web_feedback.cpp — navigator.vibrate and matchMedia('(prefers-reduced-motion: reduce)').
#include "engine/platform/web/web_feedback.h"

#include <emscripten.h>

#include "engine/platform/device_feedback.h"  // Required for: DeviceFeedback

namespace eng {

namespace {

// clang-format off
EM_JS(void, mf_web_vibrate, (int ms), {
    if (typeof navigator !== 'undefined' && navigator.vibrate) {
        // The catch keeps a script exception from travelling into the C++ caller; a refused
        // vibration just does nothing.
        try { navigator.vibrate(ms); } catch (e) {}
    }
});

// Yields 0 when there is no window, no matchMedia or the query throws, so motion stays full by
// default. The query runs on every call, so a setting changed during play is noticed.
EM_JS(int, mf_web_reduced_motion, (), {
    if (typeof window === 'undefined' || !window.matchMedia) return 0;
    try { return window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0; }
    catch (e) { return 0; }
});
// clang-format on

void Vibrate(int milliseconds) {
    mf_web_vibrate(milliseconds);
}

bool ReducedMotion() {
    return mf_web_reduced_motion() != 0;
}

}  // namespace

void InstallWebFeedback() {
    DeviceFeedback::Install({&Vibrate, &ReducedMotion});
}

}  // namespace eng
