// egl_offscreen.cpp — making a windowless ES 3.0 context: the surfaceless platform, then the
// default display with a pbuffer.
#include "engine/platform/egl/egl_offscreen.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace eng {

namespace {

// Matches whole names in a space-separated list, since one extension's name can begin another's.
// Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by
// '_' and passed over; the search resumes after it and the second, ending at the NUL, counts.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// The surfaceless display when the client library offers it, else none.
EGLDisplay SurfacelessDisplay() {
    // Asking without a display yields the client library's own extensions; a library that cannot
    // answer returns null, which HasExtension takes as absent.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

bool EglOffscreen::Create(std::string& why) {
    Destroy();
    std::string first;
    EGLDisplay surfaceless = SurfacelessDisplay();
    // The first attempt's reason is kept apart from `why`, which is written only once both
    // displays have failed; a later success leaves it untouched.
    if (surfaceless != EGL_NO_DISPLAY && CreateOn(surfaceless, first)) return true;
    EGLDisplay fallback = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (fallback == EGL_NO_DISPLAY) {
        why = first.empty() ? "no EGL display" : first + "; no default EGL display";
        return false;
    }
    std::string second;
    if (CreateOn(fallback, second)) return true;
    why = first.empty() ? second : first + "; " + second;
    return false;
}

bool EglOffscreen::CreateOn(void* displayHandle, std::string& why) {
    auto display = static_cast<EGLDisplay>(displayHandle);
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        why = "eglInitialize failed";
        return false;
    }
    // Decides two things together: which configs are acceptable and whether a pbuffer is made
    // below.
    const bool surfaceless =
        HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // A surface type of 0 puts no demand on the config. Leaving the attribute out would not do the
    // same, because EGL then asks for window support.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE,
                                    EGL_OPENGL_ES3_BIT,
                                    EGL_SURFACE_TYPE,
                                    surfaceless ? 0 : EGL_PBUFFER_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // The call can succeed and still match nothing, hence the count check. The API bound here is
    // the one eglCreateContext makes a context for.
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display, configAttribs, &config, 1, &configs) || configs < 1) {
        why = "no EGL config for OpenGL ES 3";
        eglTerminate(display);
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                     EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        why = "eglCreateContext (OpenGL ES 3.0) failed";
        eglTerminate(display);
        return false;
    }
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttribs);
    }
    // Having no surface is an error only when a pbuffer was needed; with surfaceless contexts
    // EGL_NO_SURFACE is passed on purpose.
    if ((!surfaceless && surface == EGL_NO_SURFACE) ||
        !eglMakeCurrent(display, surface, surface, context)) {
        why = "cannot make the EGL context current";
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    // Stored only after every step has succeeded, so a failed attempt leaves valid() false and the
    // members null for the next display.
    display_ = display;
    surface_ = surface;
    context_ = context;
    return true;
}

void EglOffscreen::Destroy() {
    // The context stands for the whole set, so a second call, or one before any success, does
    // nothing.
    if (!context_) return;
    auto display = static_cast<EGLDisplay>(display_);
    // Released first because EGL puts off destroying a context or surface that is still current.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (surface_) eglDestroySurface(display, static_cast<EGLSurface>(surface_));
    eglDestroyContext(display, static_cast<EGLContext>(context_));
    eglReleaseThread();
    display_ = surface_ = context_ = nullptr;
}

}  // namespace eng
