// sdl_gamepad.h — SDL's game controller as eng::Gamepad on desktop.
//
// Opens the first game controller SDL knows (at start and when one is plugged in), lets go of
// it when it is unplugged, and each frame writes its two sticks and the buttons the game uses
// into eng::Gamepad.
#pragma once

struct _SDL_GameController;
union SDL_Event;

namespace eng {

class SdlGamepad {
public:
    SdlGamepad() = default;
    SdlGamepad(const SdlGamepad&) = delete;
    SdlGamepad& operator=(const SdlGamepad&) = delete;
    ~SdlGamepad();

    void Start();                          // the subsystem and the first pad, if any
    void HandleEvent(const SDL_Event& e);  // pads plugged in and out
    void Poll();                           // this frame's sticks and buttons

private:
    void OpenFirst();
    void Close();

    _SDL_GameController* pad_ = nullptr;
    bool started_ = false;
};

}  // namespace eng
