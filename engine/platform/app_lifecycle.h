// app_lifecycle.h — the moments after which the program may never run again.
//
// Platform-neutral: a backend raises OnSuspend when the page is hidden or closed (a phone
// browser may drop a hidden page without notice) and when the desktop window is closing, while
// the scene still lives, so the game can store what must outlive it.
#pragma once

#include "engine/core/event.h"  // Required for: eng::Event

namespace eng {

class AppLifecycle {
public:
    static inline Event OnSuspend;  // the page was hidden or closed, or the window is closing
};

}  // namespace eng
