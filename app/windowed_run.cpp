// windowed_run.cpp — the desktop run: window, renderer, scene, frames, screenshots.
#include "app/windowed_run.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "app/offscreen_frames.h"       // Required for: OffscreenFrames
#include "app/school_autoplay.h"        // Required for: SchoolAutoplayWatch, SchoolEventShotPath
#include "engine/audio/audio_device.h"  // Required for: Audio
#include "engine/core/random.h"         // Required for: Random
#include "engine/core/time.h"           // Required for: Time
#include "engine/physics/physics.h"     // Required for: Physics
#include "engine/platform/app_lifecycle.h"     // Required for: AppLifecycle
#include "engine/platform/sdl/sdl_platform.h"  // Required for: SdlWindowOptions, SdlPlatform
#include "engine/render/gl/gl_renderer.h"      // Required for: Renderer
#include "engine/scene/player_loop.h"          // Required for: PlayerLoop, LoopPhase
#include "engine/scene/scene.h"                // Required for: SceneManager

namespace app {

namespace {

// out/screenshot-<n>.png with the first n not taken yet.
std::string NextScreenshotPath() {
    // The error-code overloads do not throw. If the folder cannot be made, the later write reports
    // the failure.
    std::error_code ec;
    std::filesystem::create_directories("out", ec);
    // The lowest free number is taken, so gaps are filled: with 1 and 3 present the result is 2.
    for (int n = 1;; ++n) {
        std::string path = "out/screenshot-" + std::to_string(n) + ".png";
        if (!std::filesystem::exists(path, ec)) return path;
    }
}

// The system's sound device for as long as the window is open (the null device plays when
// none can be opened); closed again on every way out, so later runs start silent.
class SoundDevice {
public:
    SoundDevice() : real_(eng::Audio::OpenDevice()) {}
    ~SoundDevice() { eng::Audio::CloseDevice(); }
    // A copy's destructor would close the device while the first owner still uses it.
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    bool real() const { return real_; }

private:
    bool real_;
};

}  // namespace

void UseGLRenderPhase() {
    eng::gl::Renderer::RegisterWithPlayerLoop();
}

bool WriteScreenshot(const std::string& path) {
    std::string why;
    if (eng::gl::Renderer::SaveScreenshot(path, why)) return true;
    std::fprintf(stderr, "moonforge: no screenshot: %s\n", why.c_str());
    return false;
}

int RunWindowed(const RunOptions& options, std::FILE* out, std::string& why) {
    eng::SdlWindowOptions window;
    window.width = options.windowWidth;
    window.height = options.windowHeight;
    std::unique_ptr<eng::SdlPlatform> platform = eng::SdlPlatform::Open(window, why);
    if (!platform) return NO_WINDOW;
    if (!eng::gl::Renderer::Init(why)) {
        why = "no GL ES 3 renderer: " + why;
        return NO_WINDOW;
    }
    eng::gl::Renderer::SetPresentToWindow(true);
    UseGLRenderPhase();
    const SoundDevice sound;
    eng::Random::InitState(options.seed);
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow(options.scene)) {
        eng::gl::Renderer::Shutdown();
        return 2;
    }

    long frames = 0;
    std::unique_ptr<SchoolAutoplayWatch> pilot;
    if (options.autoplay) pilot = std::make_unique<SchoolAutoplayWatch>();
    // The watched day writes a picture at each event, as a headless one does.
    bool eventShots = pilot && !options.screenshotDir.empty();
    if (eventShots && !OffscreenFrames::PrepareFolder(options.screenshotDir, why)) {
        std::fprintf(stderr, "moonforge: cannot use the folder '%s' for screenshots: %s\n",
                     options.screenshotDir.c_str(), why.c_str());
        eventShots = false;
    }
    int shot = 0;
    while (!platform->QuitRequested()) {
        if (pilot) pilot->Before();
        eng::PlayerLoop::RunFrame(*platform);
        if (pilot)
            for (const std::string& e : pilot->After(out)) {
                if (!eventShots) continue;
                const std::string path = SchoolEventShotPath(options.screenshotDir, ++shot, e);
                if (WriteScreenshot(path)) std::fprintf(out, "screenshot: %s\n", path.c_str());
            }
        ++frames;
        if (platform->TakeScreenshotRequest()) {
            const std::string path = NextScreenshotPath();
            if (WriteScreenshot(path)) std::fprintf(out, "screenshot: %s\n", path.c_str());
        }
        if (options.secondsGiven && platform->RealClock() >= options.seconds) break;
    }
    eng::AppLifecycle::OnSuspend.Raise();  // the window is closing; the scene still lives
    int code = 0;
    if (!options.screenshotPath.empty() && !WriteScreenshot(options.screenshotPath)) code = 1;
    std::fprintf(out, "summary: scene %s, windowed, %ld frames, game time %.3f s, sound %s\n",
                 options.scene.c_str(), frames, static_cast<double>(eng::Time::Now()),
                 sound.real() ? "on" : "off");
    std::fflush(out);
    eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    eng::gl::Renderer::Shutdown();
    return code;
}

}  // namespace app
