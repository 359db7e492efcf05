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
// the last key), the renderer in use,
// whether sound plays, and moonforge_host_message, which delivers the host page's replies to
// the match bridge.
// Depends on content (assets, levels), the engine's web platform, player loop, physics, audio,
// render/gl and game/bridge.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/game_assets.h"
#include "content/levels.h"
#include "content/levels/home_level.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/web/web_platform.h"
#include "engine/platform/web/web_prefs.h"
#include "engine/platform/web/web_services.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/player_loop.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/bridge/telegram_bridge.h"

namespace {

constexpr const char* ASSET_DIR = "/assets";  // where the page's package puts assets/
constexpr size_t MAX_HOST_TEXT = 4096;        // longer host texts are cut before they are logged

struct WebRun {
    std::unique_ptr<eng::WebPlatform> platform;
    const char* renderer = "none";
    bool sound = false;         // a real OpenAL device is open
    uint32_t touchesBegan = 0;  // Began phases the game's input reported
    float lastTouchX = -1, lastTouchY = -1;
    uint32_t keysPressed = 0;  // key presses the game's input reported
    int lastKey = -1;          // eng::Key of the last one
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

void Frame(eng::WebPlatform& platform) {
    eng::PlayerLoop::RunFrame(platform);
    CountInput();
}

bool StartDrawing(std::string& why) {
    if (!eng::gl::Renderer::Init(why)) return false;
    eng::gl::Renderer::SetPresentToWindow(true);
    eng::gl::Renderer::RegisterWithPlayerLoop();
    Run().renderer = "gl";
    return true;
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

// A reply of the host page: 1 when the bridge took it, 0 for an unknown method or no bridge.
EMSCRIPTEN_KEEPALIVE int moonforge_host_message(const char* method, const char* argument) {
    game::TelegramBridge* bridge = game::TelegramBridge::Instance();
    if (bridge == nullptr || method == nullptr) return 0;
    std::string_view arg = argument != nullptr ? std::string_view(argument) : std::string_view();
    if (arg.size() > MAX_HOST_TEXT) arg = arg.substr(0, MAX_HOST_TEXT);
    return bridge->ReceiveHostMessage(method, arg) ? 1 : 0;
}

}  // extern "C"

int main() {
    eng::UseWebServices();
    eng::UseLocalStoragePrefs();

    std::string why;
    if (!content::LoadGameAssets(ASSET_DIR, why)) return Fail(why);
    content::RegisterLevels();

    Run().platform = eng::WebPlatform::Open({}, why);
    if (!Run().platform) return Fail(why);
    if (!StartDrawing(why)) return Fail("no WebGL 2 renderer: " + why);
    Run().sound = eng::Audio::OpenDevice();  // else silent, through the null device

    eng::Random::InitState(SeedFromPage());
    eng::Physics::EnsureWorld();
    const std::string scene = SceneFromPage();
    if (!eng::SceneManager::LoadSceneNow(scene))
        return Fail("the scene " + scene + " did not load");
    eng::Log::Info("moonforge: running {} ({}x{} pixels, {} renderer, sound {})", scene,
                   eng::Screen::width(), eng::Screen::height(), Run().renderer,
                   Run().sound ? "on" : "off");
    Run().platform->Run(Frame);
    return 0;
}
