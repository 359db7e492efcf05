// device_feedback.h — what the device can tell the player besides the screen and the speakers,
// and what the player asked the system for: a short vibration, and the wish for less motion.
//
// Platform-neutral: the backend that has them installs the two functions (the web page: the
// browser's vibration and its prefers-reduced-motion query); elsewhere a vibration does nothing
// and reduced motion is not asked for.
#pragma once

namespace eng {

struct DeviceFeedbackBackend {
    void (*vibrate)(int milliseconds) = nullptr;  // none: the device cannot
    bool (*prefersReducedMotion)() = nullptr;     // none: the system does not say
};

class DeviceFeedback {
public:
    // A short buzz where the device has one.
    static void Vibrate(int milliseconds);
    // Whether the system asks apps to keep motion down (an accessibility setting).
    static bool PrefersReducedMotion();
    static void Install(const DeviceFeedbackBackend& backend);  // {} uninstalls
    static int vibrations() { return vibrations_; }             // asked for so far (tests)

private:
    static inline DeviceFeedbackBackend backend_{};
    static inline int vibrations_ = 0;
};

}  // namespace eng
