// sdl_platform.cpp — the window, its GL ES 3.0 context, frame timing and presenting.
#include "engine/platform/sdl/sdl_platform.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"                // Required for: Log
#include "engine/render/render_settings.h"  // Required for: QualitySettings

namespace eng {

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

void RequestEsContext() {
    // GL ES through EGL, the same API the web build gets from WebGL 2.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive once, as fingers
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // A depth buffer: without multisampling or scaling the renderer draws straight into the
    // window (no copy of the frame); otherwise it draws into its own framebuffers and blits.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
}

constexpr float PHONE_ASPECT = 9.0f / 16.0f;  // width over height of the portrait window
constexpr float SCREEN_SHARE = 0.9f;          // of the display's usable height

}  // namespace

void FitPhoneWindow(int usableW, int usableH, int& width, int& height) {
    float h = SCREEN_SHARE * static_cast<float>(usableH);
    float w = h * PHONE_ASPECT;
    if (w > SCREEN_SHARE * static_cast<float>(usableW)) {
        w = SCREEN_SHARE * static_cast<float>(usableW);
        h = w / PHONE_ASPECT;
    }
    width = std::max(180, static_cast<int>(std::lround(w)));
    height = std::max(320, static_cast<int>(std::lround(h)));
}

std::unique_ptr<SdlPlatform> SdlPlatform::Open(const SdlWindowOptions& options, std::string& why) {
    if (!HasDisplay()) {
        why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    // Only a real display counts: SDL's offscreen and console drivers would "open" a window
    // nobody sees. A driver the user names in SDL_VIDEODRIVER is left alone.
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wl && *wl ? "wayland,x11" : "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        why = std::string("SDL cannot open the display: ") + SDL_GetError();
        return nullptr;
    }
    RequestEsContext();
    // Loaded once for the process and never unloaded: unloading the GL driver while the
    // process runs gains nothing and hides its allocations from the leak checker's reports.
    static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!driverLoaded) {
        why = std::string("SDL cannot load the GL ES driver: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlPlatform> p(new SdlPlatform());
    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) {
        SDL_Rect usable{0, 0, 540 * 10 / 9, 960 * 10 / 9};  // a 540 x 960 window if unknown
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
            SDL_GetDisplayBounds(0, &usable);
        FitPhoneWindow(usable.w, usable.h, width, height);
    }
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    p->window_ = SDL_CreateWindow(options.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(width, 1), std::max(height, 1), flags);
    if (!p->window_) {
        why = std::string("SDL cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    p->context_ = SDL_GL_CreateContext(p->window_);
    if (!p->context_ || SDL_GL_MakeCurrent(p->window_, p->context_) != 0) {
        why = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    p->gamepad_.Start();
    p->startCounter_ = p->lastFrameCounter_ = p->lastPresentCounter_ = SDL_GetPerformanceCounter();
    p->UpdateScreenSize();
    p->ApplySwapInterval();
    return p;
}

SdlPlatform::~SdlPlatform() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem stays up with the GL driver it loaded (see Open) until the process ends.
}

void SdlPlatform::UpdateScreenSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0 && (w != Screen::width() || h != Screen::height())) Screen::SetSize(w, h);
}

float SdlPlatform::FrameTime() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - lastFrameCounter_) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    lastFrameCounter_ = now;
    // A frame after a stall (a dragged window, a debugger) counts as a quarter second at most.
    return static_cast<float>(std::clamp(seconds, 0.0, 0.25));
}

double SdlPlatform::RealClock() {
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning("SdlPlatform: cannot switch fullscreen: {}", SDL_GetError());
    if (full && windowedW_ > 0 && windowedH_ > 0) {
        // Without a window manager nothing restores the windowed size: ask for it.
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    UpdateScreenSize();
}

bool SdlPlatform::TakeScreenshotRequest() {
    const bool r = screenshotRequested_;
    screenshotRequested_ = false;
    return r;
}

void SdlPlatform::ApplySwapInterval() {
    const int want = QualitySettings::vSyncCount > 0 ? 1 : 0;
    if (want == swapInterval_) return;
    swapInterval_ = want;
    vsyncWorks_ = SDL_GL_SetSwapInterval(want) == 0 && want == 1;
    if (want == 1 && !vsyncWorks_)
        Log::Warning("SdlPlatform: vertical sync is not available; pacing to the target rate");
}

void SdlPlatform::PaceFrame() {
    const int rate = QualitySettings::targetFrameRate;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    if ((vsyncWorks_ && swapInterval_ == 1) || rate <= 0) {
        lastPresentCounter_ = SDL_GetPerformanceCounter();
        return;
    }
    const uint64_t period = freq / static_cast<uint64_t>(rate);
    const uint64_t due = lastPresentCounter_ + period;
    uint64_t now = SDL_GetPerformanceCounter();
    while (now < due) {
        const uint64_t ms = (due - now) * 1000 / freq;
        if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));  // sleep most, then spin briefly
        now = SDL_GetPerformanceCounter();
    }
    // A late frame does not build up debt for the following ones.
    lastPresentCounter_ = now - due > period ? now : due;
}

void SdlPlatform::Present() {
    ApplySwapInterval();
    SDL_GL_SwapWindow(window_);
    PaceFrame();
}

}  // namespace eng
