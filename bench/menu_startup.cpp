// menu_startup — the time from a clean engine start to the main menu's first drawn frame.
//
// Each iteration starts from nothing the engine keeps between runs (no GL context, no renderer,
// no scenes, no physics world) and does what the game does before its first picture: makes a
// GL ES 3 context (EGL offscreen) and starts the renderer (programs, glyph atlas, shadow map),
// loads the data files and registers the levels, makes the physics world, builds "home" at
// 1280×720 and runs its first frame with the GL backend drawing it, then waits for the GPU
// (glFinish). Process start-up (the loader, static initialisers) and window creation are not in
// it. The parts are reported as counters (gl, assets, scene, frame, in ms per iteration), and
// the first iteration of the process, which also rasterises the font, as cold_ms. Everything is
// torn down untimed before the next iteration. Without a GL ES 3 context the benchmark is
// skipped with the reason.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/game_assets.h"  // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"       // Required for: RegisterLevels
#include "content/levels/home_level.h"
#include "engine/core/random.h"                          // Required for: Random, State
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/egl/egl_offscreen.h"           // Required for: EglOffscreen
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"  // Required for: Renderer
#include "engine/scene/player_loop.h"      // Required for: PlayerLoop, LoopPhase
#include "engine/scene/scene.h"            // Required for: SceneManager
#include "engine/scene/world.h"            // Required for: World

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Undoes everything an iteration started, so the next one starts clean.
void TearDown(eng::EglOffscreen& context) {
    eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    eng::World::Reset();
    eng::PlayerLoop::Reset();
    eng::SceneManager::ClearRegistry();
    eng::Physics::ResetWorld();
    eng::gl::Renderer::Shutdown();
    context.Destroy();
}

void BM_MenuFirstFrame(benchmark::State& state) {
    double gl = 0, assets = 0, scene = 0, frame = 0, cold = -1;
    for (auto _ : state) {
        eng::EglOffscreen context;
        std::string why;
        const Clock::time_point t0 = Clock::now();
        if (!context.Create(why) || !eng::gl::Renderer::Init(why)) {
            state.SkipWithError(("no GL ES 3 rendering: " + why).c_str());
            break;
        }
        const Clock::time_point t1 = Clock::now();
        if (!content::LoadGameAssets(content::DefaultAssetDir(), why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        const Clock::time_point t2 = Clock::now();
        eng::HeadlessPlatform platform(WIDTH, HEIGHT);
        eng::Random::InitState(1);
        if (!eng::SceneManager::LoadSceneNow(content::HOME_SCENE)) {
            state.SkipWithError("no home scene");
            break;
        }
        const Clock::time_point t3 = Clock::now();
        eng::gl::Renderer::RegisterWithPlayerLoop();
        eng::PlayerLoop::RunFrame(platform);
        glFinish();
        const Clock::time_point t4 = Clock::now();

        state.SetIterationTime(std::chrono::duration<double>(t4 - t0).count());
        gl += Ms(t0, t1);
        assets += Ms(t1, t2);
        scene += Ms(t2, t3);
        frame += Ms(t3, t4);
        if (cold < 0) cold = Ms(t0, t4);
        TearDown(context);
    }
    using benchmark::Counter;
    state.counters["gl_ms"] = Counter(gl, Counter::kAvgIterations);
    state.counters["assets_ms"] = Counter(assets, Counter::kAvgIterations);
    state.counters["scene_ms"] = Counter(scene, Counter::kAvgIterations);
    state.counters["frame_ms"] = Counter(frame, Counter::kAvgIterations);
    state.counters["cold_ms"] = cold;
}

BENCHMARK(BM_MenuFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
