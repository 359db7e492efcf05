// gloam_frame — the whole arena frame with the first wave on the field and the school's frame at
// the lesson's start, at 1280×720 and at 1080×1920 (a phone held upright), each beside the floor
// of what a frame of its size can cost on the same context.
//
// The "gloam" level is played as a player plays it (app/arena_autopilot: five forge taps, auto-
// hunt kills the training dummy, the first wave of 28 comes through the gates), then the frame
// is measured as the game runs it: BM_GloamFrame runs whole player-loop frames with the GL
// backend as the Render system — input and the HUD's input, the crowd's movement and decision
// ticks, physics, animation, the camera, the HUD and the GL backend drawing the 3D scene and
// the UI — and waits for the GPU (glFinish), so the time is the frame's. The autopilot keeps
// fighting while it is measured. BM_GloamFrameUndrawn runs the same frames without the Render
// system: the game's share of the frame. BM_SchoolFrame then loads the school, lets its day run
// to the first lesson and measures its frames the same way. Counters: live enemies, GL draw
// calls, triangles, UI quads, the heap allocations per frame (counted at malloc; the GL driver's
// apart) and those of the autopilot's taps between frames (crafting at the forge allocates the
// new item).
// After each frame the floors at its size (render_floor.h): BM_FloorClear, BM_FloorQuad and
// BM_FloorSameTriangles (as many triangles as that frame submitted). At the end the medians of
// every frame and floor and each frame's ratio to its floors are printed: the frame's own cost
// above what the rasteriser cannot avoid. Needs a GL ES 3 context (EGL: under Xvfb or Mesa's
// surfaceless platform); without one it says so and exits 0.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/arena_autopilot.h"  // Required for: ArenaAutopilot
#include "content/game_assets.h"
#include "content/levels.h"
#include "content/levels/gloam_level.h"  // Required for: CurrentArenaHud
#include "content/levels/school_level.h"
#include "engine/core/random.h"  // Required for: State
#include "engine/core/time.h"    // Required for: State
#include "engine/physics/physics.h"
#include "engine/platform/egl/egl_offscreen.h"           // Required for: EglOffscreen
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/platform.h"                    // Required for: Screen
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"  // Required for: RenderStats, Renderer
#include "engine/scene/player_loop.h"      // Required for: PlayerLoop, LoopPhase
#include "engine/scene/scene.h"            // Required for: SceneManager
#include "engine/scene/world.h"            // Required for: World
#include "first_wave.h"                    // Required for: LiveEnemies, ReachFirstWave
#include "game/arena/tutorial_quests.h"
#include "game/crowd/entity_manager.h"
#include "render_floor.h"  // Required for: RenderFloor, FloorKind

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int PORTRAIT_WIDTH = 1080;
constexpr int PORTRAIT_HEIGHT = 1920;
constexpr int ALLOCATION_FRAMES = 60;           // frames the allocations are counted over
constexpr int SCHOOL_LESSON_FRAMES = 121 * 60;  // frames from the school's start to its lesson
constexpr size_t MAX_SAMPLES = 1 << 16;         // per-iteration times kept per measurement

// One measured frame and its floors: the per-iteration times of each, for the medians.
struct Samples {
    std::vector<double> ms;
    void Add(std::chrono::steady_clock::time_point since) {
        if (ms.size() < MAX_SAMPLES)
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
                    .count());
    }
    double Median() {
        if (ms.empty()) return 0;
        std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
        return ms[ms.size() / 2];
    }
};

enum FrameCase { ARENA_720P, ARENA_PORTRAIT, SCHOOL_720P, SCHOOL_PORTRAIT, FRAME_CASES };

struct Measured {
    Measured(const char* n, int w, int h, bool a) : name(n), width(w), height(h), arena(a) {}

    const char* name;
    int width, height;
    bool arena;         // the arena with the autopilot; else the school
    int triangles = 0;  // what the frame's last measured draw submitted
    Samples frame, floors[3];
    bench::RenderFloor floor;
    bool floorReady = false;
};

Measured g_cases[FRAME_CASES] = {
    {"arena 1280x720", WIDTH, HEIGHT, true},
    {"arena 1080x1920", PORTRAIT_WIDTH, PORTRAIT_HEIGHT, true},
    {"school 1280x720", WIDTH, HEIGHT, false},
    {"school 1080x1920", PORTRAIT_WIDTH, PORTRAIT_HEIGHT, false},
};

eng::HeadlessPlatform* g_platform = nullptr;
app::ArenaAutopilot g_pilot;

using bench::LiveEnemies;

bool g_inSchool = false;  // the school is loaded (after the arena's measurements)

void Frame() {
    if (!g_inSchool) g_pilot.Decide(content::CurrentArenaHud());
    eng::PlayerLoop::RunFrame(*g_platform);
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
        if (!g_inSchool) g_pilot.Decide(content::CurrentArenaHud());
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

// Loads the school and lets its day run undrawn to the first lesson; false when it cannot.
bool ReachSchoolLesson() {
    if (g_inSchool) return true;
    eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    if (!eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE)) return false;
    g_inSchool = true;
    for (int f = 0; f < SCHOOL_LESSON_FRAMES; ++f) eng::PlayerLoop::RunFrame(*g_platform);
    return true;
}

// Whole frames of `c`; `drawn` false leaves the Render system out, which splits the game's part
// (and its allocations) from the GL backend's.
void MeasureFrames(benchmark::State& state, bool drawn, Measured& c) {
    if (!c.arena && !ReachSchoolLesson()) {
        state.SkipWithError("the school did not load");
        return;
    }
    eng::Screen::SetSize(c.width, c.height);
    if (drawn)
        eng::gl::Renderer::RegisterWithPlayerLoop();
    else
        eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    Frame();  // the HUD lays itself out for the size
    Samples& samples = drawn ? c.frame : c.floors[0];
    if (drawn) samples.ms.reserve(MAX_SAMPLES);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Frame();
        glFinish();
        if (drawn) samples.Add(start);
    }
    const eng::gl::RenderStats& stats = eng::gl::Renderer::stats();
    if (c.arena) state.counters["enemies"] = LiveEnemies();
    if (drawn) {
        c.triangles = stats.triangles;
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["triangles"] = stats.triangles;
        state.counters["ui_quads"] = stats.uiQuads;
        state.counters["msaa"] = stats.samples;
    }
    const Allocations ours = CountAllocations(true);
    state.counters["allocs_per_frame"] = ours.perFrame;
    if (c.arena) state.counters["tap_allocs_per_frame"] = ours.perTap;
    state.counters["driver_allocs_per_frame"] =
        std::max(CountAllocations(false).perFrame - ours.perFrame, 0.0);
    eng::Screen::SetSize(WIDTH, HEIGHT);
}

// The floor `kind` at the size of frame case `c`, its grid as large as that frame's draw.
void MeasureFloor(benchmark::State& state, bench::FloorKind kind, Measured& c) {
    if (c.triangles == 0) {
        state.SkipWithError("its frame was not measured first");
        return;
    }
    if (!c.floorReady && !(c.floorReady = c.floor.Prepare(c.width, c.height, c.triangles))) {
        state.SkipWithError("the floor's program or target cannot be made");
        return;
    }
    Samples& samples = c.floors[static_cast<int>(kind)];
    samples.ms.reserve(MAX_SAMPLES);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        c.floor.Draw(kind);
        samples.Add(start);
    }
    state.counters["triangles"] = kind == bench::FloorKind::SameTriangles
                                      ? c.floor.gridTriangles()
                                      : (kind == bench::FloorKind::Quad ? 2 : 0);
}

void BM_GloamFrame(benchmark::State& state) {
    MeasureFrames(state, true, g_cases[ARENA_720P]);
}
void BM_GloamFramePortrait(benchmark::State& state) {
    MeasureFrames(state, true, g_cases[ARENA_PORTRAIT]);
}
void BM_GloamFrameUndrawn(benchmark::State& state) {
    MeasureFrames(state, false, g_cases[ARENA_720P]);
}
void BM_SchoolFrame(benchmark::State& state) {
    MeasureFrames(state, true, g_cases[SCHOOL_720P]);
}
void BM_SchoolFramePortrait(benchmark::State& state) {
    MeasureFrames(state, true, g_cases[SCHOOL_PORTRAIT]);
}
void BM_FloorClear(benchmark::State& state, FrameCase c) {
    MeasureFloor(state, bench::FloorKind::Clear, g_cases[c]);
}
void BM_FloorQuad(benchmark::State& state, FrameCase c) {
    MeasureFloor(state, bench::FloorKind::Quad, g_cases[c]);
}
void BM_FloorSameTriangles(benchmark::State& state, FrameCase c) {
    MeasureFloor(state, bench::FloorKind::SameTriangles, g_cases[c]);
}

constexpr double FRAME_SECONDS = 3.0;
constexpr double FLOOR_SECONDS = 1.5;

// Each frame is followed by its floors, so the two are measured close together in time.
#define MF_FLOORS(which)                                   \
    BENCHMARK_CAPTURE(BM_FloorClear, which, which)         \
        ->Unit(benchmark::kMillisecond)                    \
        ->MinTime(FLOOR_SECONDS);                          \
    BENCHMARK_CAPTURE(BM_FloorQuad, which, which)          \
        ->Unit(benchmark::kMillisecond)                    \
        ->MinTime(FLOOR_SECONDS);                          \
    BENCHMARK_CAPTURE(BM_FloorSameTriangles, which, which) \
        ->Unit(benchmark::kMillisecond)                    \
        ->MinTime(FLOOR_SECONDS)

BENCHMARK(BM_GloamFrame)->Unit(benchmark::kMillisecond)->MinTime(FRAME_SECONDS);
MF_FLOORS(ARENA_720P);
BENCHMARK(BM_GloamFramePortrait)->Unit(benchmark::kMillisecond)->MinTime(FRAME_SECONDS);
MF_FLOORS(ARENA_PORTRAIT);
BENCHMARK(BM_GloamFrameUndrawn)->Unit(benchmark::kMillisecond)->MinTime(FRAME_SECONDS);
// The school after the arena: loading it ends the arena.
BENCHMARK(BM_SchoolFrame)->Unit(benchmark::kMillisecond)->MinTime(FRAME_SECONDS);
MF_FLOORS(SCHOOL_720P);
BENCHMARK(BM_SchoolFramePortrait)->Unit(benchmark::kMillisecond)->MinTime(FRAME_SECONDS);
MF_FLOORS(SCHOOL_PORTRAIT);

// Medians of every measured frame and floor, and the frame's ratio to each floor.
void PrintRatios() {
    static const char* const FLOOR_NAMES[3] = {"clear", "quad", "same triangles"};
    std::printf("\nmedians (ms) and the frame's ratio to each floor:\n");
    for (Measured& c : g_cases) {
        const double frame = c.frame.Median();
        if (frame <= 0) continue;
        std::printf("%-17s frame %6.2f, %d triangles;", c.name, frame, c.triangles);
        for (int k = 0; k < 3; ++k) {
            const double floor = c.floors[k].Median();
            if (floor > 0) std::printf("  %s %5.2f (%.2fx)", FLOOR_NAMES[k], floor, frame / floor);
        }
        std::printf("\n");
    }
}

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
    if (!bench::ReachFirstWave(platform, g_pilot,
                               why)) {  // undrawn: only the measured frames are drawn
        std::fprintf(stderr, "bench_gloam_frame: %s\n", why.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    PrintRatios();
    for (Measured& c : g_cases) c.floor.Release();  // while the context is current
    eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    eng::World::Reset();
    eng::gl::Renderer::Shutdown();
    return 0;
}
