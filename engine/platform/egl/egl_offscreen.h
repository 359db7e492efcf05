// egl_offscreen.h — an OpenGL ES 3.0 context without a window, for tests, screenshots of
// headless runs and the render benchmark.
//
// Tries Mesa's surfaceless platform first (no display server needed), then the default EGL
// display (an X server such as Xvfb) with a 1×1 pbuffer. Drawing goes into framebuffer objects
// the renderer owns, so the surface size does not matter. When no context can be made, Create
// returns false with the reason and nothing is left behind.
#pragma once

#include <string>

namespace eng {

class EglOffscreen {
public:
    EglOffscreen() = default;
    EglOffscreen(const EglOffscreen&) = delete;
    EglOffscreen& operator=(const EglOffscreen&) = delete;
    ~EglOffscreen() { Destroy(); }

    // Makes an ES 3.0 context current on this thread; false with `why` set when none can be had.
    bool Create(std::string& why);
    void Destroy();
    bool valid() const { return context_ != nullptr; }

private:
    bool CreateOn(void* display, std::string& why);

    void* display_ = nullptr;  // EGLDisplay
    void* surface_ = nullptr;  // EGLSurface; none on the surfaceless platform
    void* context_ = nullptr;  // EGLContext
};

}  // namespace eng
