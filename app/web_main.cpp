// web_main.cpp — the page's program: the game in the browser.
//
// Opens on the main menu; the page's address may ask for another scene by name ("?scene=gloam",
// "?scene=crowdtest": the tests use it), and only a scene the game has is taken. Sends the log to
// the console, keeps the settings in local storage, loads the data files the page preloaded into
// /assets, opens the canvas's WebGL 2 context and the sound device (OpenAL over Web Audio), draws
// through the GL backend and hands the frame to the browser's animation-frame loop; main then
// returns and the page keeps running. A start-up failure is shown on the page and main returns 1.
//
// For the page and its tests a few plain C functions are exported: frames presented, touches
// the game saw begin (and where the last one was, in canvas pixels), key presses it saw (and
// the last key), the renderer in use, whether sound plays, the 3D image's scale, whether a run
// is on or paused and a way to open its pause menu (for Telegram's back button), and
// moonforge_host_message, which delivers the host page's replies (already cut by the page to
// TelegramBridge::MAX_HOST_TEXT bytes) to the match bridge.
//
// On a high-density screen the 3D is drawn at most PIXEL_BUDGET pixels (fewer with the "low
// quality" setting) and stretched, the HUD sharp on top; while frames come slower than 30 a
// second a governor draws it smaller still, and larger again when they have room. Hits the
// player takes and level-ups go to the page as game events ("hit", "levelup"), which inside
// Telegram become haptic feedback. When the browser restores a lost WebGL context the renderer
// is rebuilt on it.
#include <emscripten.h>
#include <emscripten/html5.h>  // Required for: emscripten_is_webgl_context_lost
#include <fmt/format.h>

#include <algorithm>  // Required for: std::min
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/game_assets.h"  // Required for: LoadGameAssets
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/home_level.h"
#include "engine/audio/audio_device.h"         // Required for: Audio
#include "engine/core/log.h"                   // Required for: Log
#include "engine/core/random.h"                // Required for: Random
#include "engine/input/input.h"                // Required for: Touch, Input, TouchPhase
#include "engine/physics/physics.h"            // Required for: Physics
#include "engine/platform/web/web_platform.h"  // Required for: WebPlatform
#include "engine/platform/web/web_prefs.h"     // Required for: UseLocalStoragePrefs
#include "engine/platform/web/web_services.h"  // Required for: UseWebServices, LogToBrowserConsole
#include "engine/render/gl/gl_renderer.h"      // Required for: Renderer
#include "engine/render/render_scale_governor.h"  // Required for: RenderScaleGovernor
#include "engine/scene/player_loop.h"             // Required for: PlayerLoop
#include "engine/scene/scene.h"                   // Required for: SceneManager
#include "engine/scene/world.h"                   // Required for: FindObjectOfType
#include "game/arena/arena_run.h"                 // Required for: ArenaRun
#include "game/bridge/player_events.h"            // Required for: PlayerEventWatch, Events
#include "game/bridge/telegram_bridge.h"          // Required for: TelegramBridge, MAX_HOST_TEXT
#include "game/hud/settings.h"                    // Required for: Settings
#include "game/hud/settings_menu_controller.h"    // Required for: SettingsMenuController

namespace {

constexpr const char* ASSET_DIR = "/assets";  // where the page's package puts assets/
constexpr int PIXEL_BUDGET = 1'500'000;       // most pixels of the 3D image by default
constexpr int LOW_QUALITY_PIXEL_BUDGET = 800'000;

struct WebRun {
    std::unique_ptr<eng::WebPlatform> platform;
    const char* renderer = "none";
    bool sound = false;         // a real OpenAL device is open
    uint32_t touchesBegan = 0;  // Began phases the game's input reported
    float lastTouchX = -1, lastTouchY = -1;
    uint32_t keysPressed = 0;             // key presses the game's input reported
    int lastKey = -1;                     // eng::Key of the last one
    game::PlayerEventWatch playerEvents;  // hits taken and level-ups, frame by frame
    eng::RenderScaleGovernor governor;    // the 3D image's pixels, by the frame rate
    double lastFrameMs = -1;              // page clock at the last frame; -1: none yet
};

WebRun& Run() {
    static WebRun run;
    return run;
}

void CountInput() {
    WebRun& run = Run();
    for (int k = 0; k < static_cast<int>(eng::Key::Count); ++k) {
        if (!eng::Input::GetKeyDown(static_cast<eng::Key>(k))) continue;
        ++run.keysPressed;
        run.lastKey = k;
    }
    for (int i = 0; i < eng::Input::touchCount(); ++i) {
        const eng::Touch& t = eng::Input::GetTouch(i);
        if (t.phase != eng::TouchPhase::Began) continue;
        ++run.touchesBegan;
        run.lastTouchX = t.position.x;
        run.lastTouchY = t.position.y;
    }
}

// clang-format off
// A start-up mark on the page's performance timeline ("moonforge:NAME"): the page's tests read
// where start-up spends its time from them.
EM_JS(void, moonforge_mark, (const char* name), {
    if (typeof performance !== "undefined" && performance.mark)
        performance.mark("moonforge:" + UTF8ToString(name));
});

EM_JS(void, moonforge_game_event, (const char* name), {
    if (typeof Module.onGameEvent === "function") Module.onGameEvent(UTF8ToString(name));
});
// clang-format on

// Hits the player takes and level-ups go to the page, which makes them felt inside Telegram.
void SendPlayerEvents() {
    const game::PlayerEventWatch::Events events = Run().playerEvents.Poll();
    if (events.hit) moonforge_game_event("hit");
    if (events.levelUp) moonforge_game_event("levelup");
}

// The most pixels the 3D image may have: the quality setting's budget, at most the screen's.
int PixelCeiling() {
    const int budget = game::Settings::UseOnlyLQ() ? LOW_QUALITY_PIXEL_BUDGET : PIXEL_BUDGET;
    return std::min(budget, std::max(eng::Screen::width(), 1) * std::max(eng::Screen::height(), 1));
}

// The 3D image's pixels for this frame: the ceiling, lowered by the governor while the frames
// shown so far came slower than it holds. Only the drawing changes, never the simulation.
// While the context is lost nothing is drawn: no frame is judged and no target resized (also
// in the frame that can still come before the page hears of the loss).
void GovernScenePixels(const eng::WebPlatform& platform) {
    WebRun& run = Run();
    if (platform.contextLost() ||
        emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context())) {
        run.lastFrameMs = -1;
        return;
    }
    run.governor.SetCeiling(PixelCeiling());
    const double now = emscripten_get_now();
    if (run.lastFrameMs >= 0) run.governor.OnFrame(now - run.lastFrameMs);
    run.lastFrameMs = now;
    eng::gl::Renderer::SetPixelBudget(run.governor.pixels());
}

void Frame(eng::WebPlatform& platform) {
    GovernScenePixels(platform);
    eng::PlayerLoop::RunFrame(platform);
    CountInput();
    SendPlayerEvents();
    static bool firstFrameMarked = false;
    if (!firstFrameMarked) {
        firstFrameMarked = true;
        moonforge_mark("first-frame");
    }
}

bool StartDrawing(std::string& why) {
    if (!eng::gl::Renderer::Init(why)) return false;
    eng::gl::Renderer::SetPresentToWindow(true);
    eng::gl::Renderer::RegisterWithPlayerLoop();
    Run().renderer = "gl";
    return true;
}

// The GL layer's names of the lost context's objects are dropped (deleting them would only
// make the browser warn once per object), and the context's extensions are turned on again.
// clang-format off
EM_JS(void, moonforge_forget_lost_gl_objects, (), {
    for (const table of [GL.buffers, GL.programs, GL.framebuffers, GL.renderbuffers, GL.textures,
                         GL.shaders, GL.vaos, GL.queries, GL.samplers, GL.transformFeedbacks,
                         GL.syncs]) {
        if (table) table.fill(null);
    }
    if (GL.currentContext) {
        GL.currentContext.initExtensionsDone = false;
        GL.initExtensions(GL.currentContext);
    }
});
// clang-format on

// Everything the renderer had on the GPU went with the lost context: programs, buffers and the
// glyph atlas are built again, meshes and textures upload again on their next draw.
bool RestoreDrawing(std::string& why) {
    moonforge_forget_lost_gl_objects();
    eng::gl::Renderer::Shutdown();
    return StartDrawing(why);
}

uint64_t SeedFromPage() {
    const double r = emscripten_random();  // Math.random(): a new crowd on every visit
    return static_cast<uint64_t>(r * 4294967296.0) + 1;
}

// The "scene" parameter of the page's address, cut to `size` - 1 bytes; "" when there is none.
EM_JS(void, moonforge_page_scene, (char* out, int size), {
    const name = new URLSearchParams(window.location.search).get("scene") || "";
    stringToUTF8(name, out, size);
});

// The scene the page asks for when the game has it, else the main menu.
std::string SceneFromPage() {
    char name[64] = {};
    moonforge_page_scene(name, static_cast<int>(sizeof name));
    if (name[0] == '\0') return content::HOME_SCENE;
    if (eng::SceneManager::HasScene(name)) return name;
    eng::Log::Warning(
        "moonforge: the page asked for a scene the game does not have; the main menu opens");
    return content::HOME_SCENE;
}

int Fail(const std::string& message) {
    eng::ReportStartupError("moonforge: " + message);
    return 1;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE uint32_t moonforge_frames() {
    return Run().platform ? static_cast<uint32_t>(Run().platform->framesPresented()) : 0;
}
EMSCRIPTEN_KEEPALIVE uint32_t moonforge_touches_began() {
    return Run().touchesBegan;
}
EMSCRIPTEN_KEEPALIVE float moonforge_last_touch_x() {
    return Run().lastTouchX;
}
EMSCRIPTEN_KEEPALIVE float moonforge_last_touch_y() {
    return Run().lastTouchY;
}
EMSCRIPTEN_KEEPALIVE uint32_t moonforge_keys_pressed() {
    return Run().keysPressed;
}
EMSCRIPTEN_KEEPALIVE int moonforge_last_key() {
    return Run().lastKey;
}
EMSCRIPTEN_KEEPALIVE const char* moonforge_renderer() {
    return Run().renderer;
}
EMSCRIPTEN_KEEPALIVE int moonforge_sound() {
    return Run().sound ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE float moonforge_scene_scale() {
    return eng::gl::Renderer::sceneScale();
}
// The most pixels the 3D image may have now (the quality setting's, at most the screen's); the
// governor draws fewer while frames run long.
EMSCRIPTEN_KEEPALIVE int moonforge_pixel_ceiling() {
    return Run().governor.ceiling();
}
EMSCRIPTEN_KEEPALIVE uint32_t moonforge_max_host_text() {
    return static_cast<uint32_t>(game::TelegramBridge::MAX_HOST_TEXT);
}

// 0 on the main menu, 1 while a run (the arena or the school day) plays, 2 while its pause
// menu is open.
EMSCRIPTEN_KEEPALIVE int moonforge_run_state() {
    const game::SettingsMenuController* menu =
        eng::FindObjectOfType<game::SettingsMenuController>();
    if (menu == nullptr) return 0;
    return menu->isMenuOpened() ? 2 : 1;
}

// Opens the run's pause menu, pausing the game, unless it is open already (Telegram's back
// button, and Telegram going to the background); 1 when the menu is open afterwards.
EMSCRIPTEN_KEEPALIVE int moonforge_open_pause() {
    game::SettingsMenuController* menu = eng::FindObjectOfType<game::SettingsMenuController>();
    if (menu == nullptr) return 0;
    if (!menu->isMenuOpened()) menu->OnPauseClick();
    return menu->isMenuOpened() ? 1 : 0;
}

// A reply of the host page: 1 when the bridge took it, 0 for an unknown method or no bridge.
// `cutFrom` is the reply's length in characters when the page had to cut it, else 0.
EMSCRIPTEN_KEEPALIVE int moonforge_host_message(const char* method, const char* argument,
                                                uint32_t cutFrom) {
    game::TelegramBridge* bridge = game::TelegramBridge::Instance();
    if (bridge == nullptr || method == nullptr) return 0;
    std::string_view arg = argument != nullptr ? std::string_view(argument) : std::string_view();
    const std::string_view kept =
        game::TelegramBridge::CutOnCharacter(arg, game::TelegramBridge::MAX_HOST_TEXT);
    if (cutFrom > 0 || kept.size() < arg.size())
        eng::Log::Warning("moonforge: a host reply to {} was cut to its first {} bytes", method,
                          kept.size());
    return bridge->ReceiveHostMessage(method, kept) ? 1 : 0;
}

}  // extern "C"

int main() {
    moonforge_mark("main");
    eng::UseWebServices();
    game::ArenaRun::DeclareStoredKeys();  // before the store loads: the run record is text
    eng::UseLocalStoragePrefs();

    std::string why;
    if (!content::LoadGameAssets(ASSET_DIR, why)) return Fail(why);
    content::RegisterLevels();
    moonforge_mark("assets");

    Run().platform = eng::WebPlatform::Open({}, why);
    if (!Run().platform) return Fail(why);
    moonforge_mark("context");
    if (!StartDrawing(why)) return Fail("no WebGL 2 renderer: " + why);
    moonforge_mark("renderer");
    Run().sound = eng::Audio::OpenDevice();  // else silent, through the null device
    moonforge_mark("sound-device");

    eng::Random::InitState(SeedFromPage());
    eng::Physics::EnsureWorld();
    const std::string scene = SceneFromPage();
    if (!eng::SceneManager::LoadSceneNow(scene))
        return Fail("the scene " + scene + " did not load");
    moonforge_mark("scene");
    // The one start-up line the console always shows, debug or not.
    eng::LogToBrowserConsole(0, fmt::format("moonforge: running {} ({}x{} pixels, {} renderer, "
                                            "sound {})",
                                            scene, eng::Screen::width(), eng::Screen::height(),
                                            Run().renderer, Run().sound ? "on" : "off"));
    Run().platform->SetRestore(RestoreDrawing);
    Run().platform->Run(Frame);
    return 0;
}
