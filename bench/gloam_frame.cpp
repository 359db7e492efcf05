// gloam_frame — the whole arena frame with the first wave on the field, at 1280×720 and at
// 1080×1920 (a phone held upright).
//
// The "gloam" level is played as a player plays it (app/arena_autopilot: five forge taps, auto-
// hunt kills the training dummy, the first wave of 28 comes through the gates), then the frame
// is measured as the game runs it: BM_GloamFrame runs whole player-loop frames with the GL
// backend as the Render system — input and the HUD's input, the crowd's movement and decision
// ticks, physics, animation, the camera, the HUD and the GL backend drawing the 3D scene and
// the UI — and waits for the GPU (glFinish), so the time is the frame's. The autopilot keeps
// fighting while it is measured. BM_GloamFrameUndrawn runs the same frames without the Render
// system: the game's share of the frame. Counters: live enemies, GL draw calls, UI quads, the
// heap allocations per frame (counted at malloc; the GL driver's apart) and those of the
// autopilot's taps between frames (crafting at the forge allocates the new item). Needs a
// GL ES 3 context (EGL: under Xvfb or Mesa's surfaceless platform); without one it says so and
// exits 0.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "alloc_counter.h"
#include "app/arena_autopilot.h"
#include "content/game_assets.h"
#include "content/levels.h"
#include "content/levels/gloam_level.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/egl/egl_offscreen.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/open_url.h"
#include "engine/platform/platform.h"
#include "engine/platform/prefs.h"
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/scene/player_loop.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/arena/tutorial_quests.h"
#include "game/crowd/entity_manager.h"

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int PORTRAIT_WIDTH = 1080;
constexpr int PORTRAIT_HEIGHT = 1920;
constexpr float MAX_TUTORIAL_SECONDS = 120;  // game time the autopilot gets to reach the wave
constexpr int ALLOCATION_FRAMES = 60;        // frames the allocations are counted over

eng::HeadlessPlatform* g_platform = nullptr;
app::ArenaAutopilot g_pilot;

int LiveEnemies() {
    game::EntityManager* crowd = content::CurrentArenaHud().crowd;
    int n = 0;
    for (int i = 2; i < game::MAX_ENTITIES; ++i)
        n += game::IsAlive(crowd->GetPool()[i].state) ? 1 : 0;
    return n;
}

void Frame() {
    g_pilot.Decide(content::CurrentArenaHud());
    eng::PlayerLoop::RunFrame(*g_platform);
}

// Loads the arena and plays it until the first wave stands on the field.
bool ReachFirstWave(std::string& why) {
    if (!content::LoadGameAssets(content::DefaultAssetDir(), why)) return false;
    content::RegisterLevels();
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE)) {
        why = "no gloam scene";
        return false;
    }
    eng::PlayerLoop::RunFrame(*g_platform);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    if (!hud.crowd || !hud.tutorial) {
        why = "the arena HUD is incomplete";
        return false;
    }
    while (eng::Time::Now() < MAX_TUTORIAL_SECONDS && LiveEnemies() == 0) Frame();
    if (LiveEnemies() == 0) {
        why = "the autopilot did not reach the first wave";
        return false;
    }
    for (int f = 0; f < 60; ++f) Frame();  // the wave leaves the gates
    return true;
}

// True for code of the GL driver's libraries (Mesa's gallium, its GL ES, EGL and dispatch
// libraries, LLVM, the X and DRM libraries under them): their allocations are the driver's.
bool IsDriverCaller(const void* caller) {
    Dl_info info;
    if (!dladdr(caller, &info) || !info.dli_fname) return false;
    for (const char* lib : {"libgallium", "_dri.so", "libGLES", "libEGL", "libglapi", "libLLVM",
                            "libdrm", "libxcb", "libX11", "libgbm", "libexpat", "libz."})
        if (std::strstr(info.dli_fname, lib)) return true;
    return false;
}

// Heap allocations over a few more frames: those of the frames themselves (the player loop
// and the GPU's wait) and, apart, those of the autopilot's taps before each frame. A tap on the
// forge crafts an item and fills the compare popup, which allocates as a player's tap does; it
// is input handled between frames, not the frame loop, so it is kept out of the frames' count.
struct Allocations {
    double perFrame = 0;  // in the frames
    double perTap = 0;    // in the taps, per frame
};

Allocations CountAllocations(bool withoutDriver) {
    alloc_counter::SetCallerFilter(withoutDriver ? IsDriverCaller : nullptr);
    uint64_t inFrames = 0, inTaps = 0;
    for (int f = 0; f < ALLOCATION_FRAMES; ++f) {
        alloc_counter::Start();
        g_pilot.Decide(content::CurrentArenaHud());
        inTaps += alloc_counter::Stop();
        alloc_counter::Start();
        eng::PlayerLoop::RunFrame(*g_platform);
        glFinish();
        inFrames += alloc_counter::Stop();
    }
    alloc_counter::SetCallerFilter(nullptr);
    return {static_cast<double>(inFrames) / ALLOCATION_FRAMES,
            static_cast<double>(inTaps) / ALLOCATION_FRAMES};
}

// Whole frames at `width`×`height`; `drawn` false leaves the Render system out, which splits the
// game's part (and its allocations) from the GL backend's.
void MeasureFrames(benchmark::State& state, bool drawn, int width, int height) {
    eng::Screen::SetSize(width, height);
    if (drawn)
        eng::gl::Renderer::RegisterWithPlayerLoop();
    else
        eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    Frame();  // the HUD lays itself out for the size
    for (auto _ : state) {
        Frame();
        glFinish();
    }
    const eng::gl::RenderStats& stats = eng::gl::Renderer::stats();
    state.counters["enemies"] = LiveEnemies();
    if (drawn) {
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["ui_quads"] = stats.uiQuads;
        state.counters["msaa"] = stats.samples;
    }
    const Allocations ours = CountAllocations(true);
    state.counters["allocs_per_frame"] = ours.perFrame;
    state.counters["tap_allocs_per_frame"] = ours.perTap;
    state.counters["driver_allocs_per_frame"] =
        std::max(CountAllocations(false).perFrame - ours.perFrame, 0.0);
    eng::Screen::SetSize(WIDTH, HEIGHT);
}

void BM_GloamFrame(benchmark::State& state) {
    MeasureFrames(state, true, WIDTH, HEIGHT);
}
void BM_GloamFramePortrait(benchmark::State& state) {
    MeasureFrames(state, true, PORTRAIT_WIDTH, PORTRAIT_HEIGHT);
}
void BM_GloamFrameUndrawn(benchmark::State& state) {
    MeasureFrames(state, false, WIDTH, HEIGHT);
}

BENCHMARK(BM_GloamFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GloamFramePortrait)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_GloamFrameUndrawn)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    eng::EglOffscreen context;
    std::string why;
    if (!context.Create(why) || !eng::gl::Renderer::Init(why)) {
        std::printf("bench_gloam_frame: no GL ES 3 rendering here (%s); nothing measured\n",
                    why.c_str());
        return 0;
    }
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    eng::HeadlessPlatform platform(WIDTH, HEIGHT);
    g_platform = &platform;
    if (!ReachFirstWave(why)) {  // undrawn: only the measured frames are drawn
        std::fprintf(stderr, "bench_gloam_frame: %s\n", why.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    eng::World::Reset();
    eng::gl::Renderer::Shutdown();
    return 0;
}
