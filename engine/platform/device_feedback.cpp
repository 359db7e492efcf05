// device_feedback.cpp — forwarding to the installed backend.
#include "engine/platform/device_feedback.h"

namespace eng {

void DeviceFeedback::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    // Counted before the backend is looked at, so the tally rises even with none installed; a zero
    // or negative duration has already returned uncounted.
    ++vibrations_;
    if (backend_.vibrate) backend_.vibrate(milliseconds);
}

bool DeviceFeedback::PrefersReducedMotion() {
    return backend_.prefersReducedMotion && backend_.prefersReducedMotion();
}

void DeviceFeedback::Install(const DeviceFeedbackBackend& backend) {
    backend_ = backend;
}

}  // namespace eng
