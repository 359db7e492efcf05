// web_feedback.h — the browser's vibration and reduced-motion query as eng::DeviceFeedback.
#pragma once

namespace eng {

// Installs the page's vibration (navigator.vibrate, where the device has one) and its
// prefers-reduced-motion media query.
void InstallWebFeedback();

}  // namespace eng
