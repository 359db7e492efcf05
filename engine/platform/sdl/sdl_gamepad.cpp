// sdl_gamepad.cpp — the first game controller into eng::Gamepad.
#include "engine/platform/sdl/sdl_gamepad.h"

#include <SDL2/SDL.h>

#include "engine/core/log.h"       // Required for: Log
#include "engine/input/gamepad.h"  // Required for: Gamepad, PadButton

namespace eng {

namespace {

// Keeps at most one controller open and copies its state into eng::Gamepad. Start brings up SDL's
// controller subsystem and looks for a pad, HandleEvent repeats the search as pads come and go,
// and Poll copies sticks and buttons while one is open. A null pad_ means none is open.
constexpr float AXIS_MAX = 32767.0f;

// SDL's range is uneven, -32768 to 32767: the lowest value divides to about -1.00003 and is
// clamped to -1.
float Axis(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / AXIS_MAX;
    return v < -1.0f ? -1.0f : v;
}

struct ButtonMap {
    SDL_GameControllerButton sdl;
    PadButton pad;
};

constexpr ButtonMap BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::South},
    {SDL_CONTROLLER_BUTTON_B, PadButton::East},
    {SDL_CONTROLLER_BUTTON_X, PadButton::West},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
};

}  // namespace

SdlGamepad::~SdlGamepad() {
    Close();
}

void SdlGamepad::Start() {
    // On failure started_ stays false, which makes each later OpenFirst return at once.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning("SdlGamepad: no game controller support: {}", SDL_GetError());
        return;
    }
    started_ = true;
    OpenFirst();
}

void SdlGamepad::OpenFirst() {
    // A pad already in use is kept when another is plugged in.
    if (pad_ || !started_) return;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // Joysticks for which SDL has no controller mapping are passed over.
        if (!SDL_IsGameController(i)) continue;
        pad_ = SDL_GameControllerOpen(i);
        if (pad_) break;
    }
    Gamepad::SetConnected(pad_ != nullptr);
}

void SdlGamepad::Close() {
    if (pad_) SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    Gamepad::SetConnected(false);
}

void SdlGamepad::HandleEvent(const SDL_Event& e) {
    // For an added device `which` is a device index, for a removed one an instance id, so only
    // removal can be compared with the open pad.
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        OpenFirst();
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED && pad_ &&
               SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        Close();
        OpenFirst();  // another pad still plugged in takes over
    }
}

void SdlGamepad::Poll() {
    if (!pad_) return;
    Gamepad::SetSticks(
        Vec2(Axis(pad_, SDL_CONTROLLER_AXIS_LEFTX), Axis(pad_, SDL_CONTROLLER_AXIS_LEFTY)),
        Vec2(Axis(pad_, SDL_CONTROLLER_AXIS_RIGHTX), Axis(pad_, SDL_CONTROLLER_AXIS_RIGHTY)));
    // Writes released buttons too, so a press ends at the first poll after it is let go.
    for (const ButtonMap& b : BUTTONS)
        Gamepad::SetButton(b.pad, SDL_GameControllerGetButton(pad_, b.sdl) != 0);
}

}  // namespace eng
