// window_present — what showing the arena's frame in a window costs: the frame with the first
// wave on the field, 1280×720, in an SDL window (under Xvfb on a machine without a display).
//
// BM_WindowFrameUnshown draws each frame into the renderer's own image and shows nothing (what
// bench_gloam_frame measures on a surfaceless context). BM_WindowFrameCopied draws into the
// image, copies it into the window and swaps (the way every frame was shown before the renderer
// could draw into the window). BM_WindowFrameDirect draws straight into the window and swaps,
// as the game now shows a frame without multisampling or scaling. Each frame is waited for
// (glFinish). At the end the medians are printed with the shown frames' cost over the unshown.
// Without a display it says so and exits 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/platform/sdl/sdl_platform.h"  // Required for: SdlWindowOptions, SdlPlatform
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"   // Required for: Renderer
#include "engine/render/render_settings.h"  // Required for: QualitySettings
#include "engine/scene/world.h"             // Required for: World
#include "first_wave.h"                     // Required for: LiveEnemies, ReachFirstWave

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr size_t MAX_SAMPLES = 1 << 16;

enum class Shown { No, Copied, Direct };

eng::SdlPlatform* g_window = nullptr;
eng::HeadlessPlatform* g_headless = nullptr;
app::ArenaAutopilot g_pilot;
std::vector<double> g_ms[3];  // per-frame times of each way, for the medians

void MeasureShown(benchmark::State& state, Shown shown) {
    eng::gl::Renderer::SetPresentToWindow(shown != Shown::No);
    eng::gl::Renderer::SetDrawToWindow(shown == Shown::Direct);
    // Unshown frames run on a platform that presents nothing; the others swap the window.
    eng::Platform& platform =
        shown == Shown::No ? static_cast<eng::Platform&>(*g_headless) : *g_window;
    std::vector<double>& ms = g_ms[static_cast<int>(shown)];
    ms.reserve(MAX_SAMPLES);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        g_pilot.Decide(content::CurrentArenaHud());
        eng::PlayerLoop::RunFrame(platform);
        glFinish();
        if (ms.size() < MAX_SAMPLES)
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
    }
    state.counters["drawn_to_window"] = eng::gl::Renderer::drewToWindow() ? 1 : 0;
    state.counters["enemies"] = bench::LiveEnemies();
}

void BM_WindowFrameUnshown(benchmark::State& state) {
    MeasureShown(state, Shown::No);
}
void BM_WindowFrameCopied(benchmark::State& state) {
    MeasureShown(state, Shown::Copied);
}
void BM_WindowFrameDirect(benchmark::State& state) {
    MeasureShown(state, Shown::Direct);
}
BENCHMARK(BM_WindowFrameUnshown)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WindowFrameCopied)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WindowFrameDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    eng::SdlWindowOptions options;
    options.width = WIDTH;
    options.height = HEIGHT;
    std::string why;
    std::unique_ptr<eng::SdlPlatform> window = eng::SdlPlatform::Open(options, why);
    if (!window || !eng::gl::Renderer::Init(why)) {
        std::printf("bench_window_present: no window to draw in here (%s); nothing measured\n",
                    why.c_str());
        return 0;
    }
    eng::QualitySettings::vSyncCount = 0;  // the swap is measured, not the display's rate
    eng::QualitySettings::targetFrameRate = 0;
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    eng::HeadlessPlatform headless(WIDTH, HEIGHT);
    g_window = window.get();
    g_headless = &headless;
    if (!bench::ReachFirstWave(headless, g_pilot, why)) {
        std::fprintf(stderr, "bench_window_present: %s\n", why.c_str());
        return 1;
    }
    eng::gl::Renderer::RegisterWithPlayerLoop();
    benchmark::RunSpecifiedBenchmarks();
    const double unshown = Median(g_ms[0]);
    std::printf("\nmedians (ms): unshown %.2f", unshown);
    const char* const NAMES[3] = {"", "copied into the window", "drawn into the window"};
    for (int k = 1; k < 3; ++k) {
        const double m = Median(g_ms[k]);
        if (m > 0) std::printf(", %s %.2f (+%.2f)", NAMES[k], m, m - unshown);
    }
    std::printf("\n");
    eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
    eng::World::Reset();
    eng::gl::Renderer::Shutdown();
    return 0;
}
