// quit_request.h — the game asking to end the program (the main menu's Escape on desktop).
//
// Platform-neutral: the game raises the request, a platform that can end (the desktop window,
// a headless run) reads it as its own quit; the web page never quits and ignores it.
#pragma once

namespace eng {

class QuitRequest {
public:
    static void Ask() { asked_ = true; }
    static bool Asked() { return asked_; }
    static void Reset() { asked_ = false; }  // tests, and a platform that has handled it

private:
    static inline bool asked_ = false;
};

}  // namespace eng
