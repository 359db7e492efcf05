// render_frame — the crowd test level's frame drawn through the GL backend at 1280×720.
//
// The level runs with 99 entities (the test spawner's 30 and 69 more) on the level's own floor,
// the camera moved and tilted down onto the crowd. BM_GLBackendFrame draws the
// frame's draw list (the crowd's own instanced draws: one per type and level of detail, blob
// shadows, hit rings) with the GL backend; BM_NaiveFrame draws the same frame one entity per draw
// call (bench/naive_renderer). Both wait for the GPU (glFinish), so the time is the frame's. At the
// end the two times and their ratio are printed: the medians when the run has repetitions
// (--benchmark_repetitions), else the single runs' times. Needs a GL ES 3 context (EGL; under Xvfb
// or Mesa's surfaceless platform); without one it says so and exits 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "content/game_assets.h"                // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"                     // Required for: RegisterLevels
#include "engine/core/random.h"                 // Required for: Random, State
#include "engine/core/rotation.h"               // Required for: AngleAxisDeg
#include "engine/physics/physics.h"             // Required for: Physics
#include "engine/platform/egl/egl_offscreen.h"  // Required for: EglOffscreen
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/render/camera.h"                        // Required for: Camera
#include "engine/render/draw_list.h"                     // Required for: DrawList
#include "engine/render/gl/gl_api.h"
#include "engine/render/gl/gl_renderer.h"  // Required for: Renderer
#include "engine/render/mesh.h"            // Required for: Material
#include "engine/scene/game_object.h"      // Required for: GameObject
#include "engine/scene/player_loop.h"      // Required for: PlayerLoop
#include "engine/scene/scene.h"            // Required for: SceneManager
#include "engine/scene/world.h"            // Required for: World, FindWithTag
#include "game/crowd/entity_manager.h"     // Required for: EntityManager
#include "naive_renderer.h"                // Required for: NaiveRenderer

namespace {

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;
constexpr int ENTITIES = 99;  // slots 1..99

bench::NaiveRenderer naive;
double backendNs = 0, naiveNs = 0;

bool BuildLevel(eng::HeadlessPlatform& platform, std::string& why) {
    if (!content::LoadGameAssets(content::DefaultAssetDir(), why)) return false;
    content::RegisterLevels();
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow("crowdtest")) {
        why = "no crowdtest scene";
        return false;
    }
    eng::PlayerLoop::RunFrame(platform);  // the test spawner fills slots 1..30
    game::EntityManager* em = game::EntityManager::Instance();
    for (int i = 31; i <= ENTITIES; ++i) {
        const eng::Vec2 p = eng::Random::InsideUnitCircle() * 15.0f;
        em->SpawnEntity(i, static_cast<uint8_t>(1 + i % 2), 1, eng::Vec3(p.x, 0, p.y),
                        game::EntityState::Walk);
    }
    // Near enough that the crowd's 30 m culling keeps every entity, tilted onto the crowd.
    eng::GameObject* cam = eng::FindWithTag("MainCamera");
    cam->transform().SetPosition(eng::Vec3(0, 18, -6));
    cam->transform().SetRotation(eng::AngleAxisDeg(70.0f, eng::Vec3(1, 0, 0)));
    if (!cam->GetComponent<eng::Camera>()) cam->AddComponent<eng::Camera>();
    for (int f = 0; f < 30; ++f) eng::PlayerLoop::RunFrame(platform);  // the crowd walks off
    return true;
}

int CrowdInstances() {
    int n = 0;
    for (int i = 0; i < eng::DrawList::count(); ++i) {
        const eng::Material* m = eng::DrawList::at(i).material;
        if (m && m->shader == "crowd") n += eng::DrawList::at(i).instanceCount;
    }
    return n;
}

void BM_GLBackendFrame(benchmark::State& state) {
    for (auto _ : state) {
        eng::gl::Renderer::RenderFrame();
        glFinish();
    }
    state.counters["draw_calls"] = eng::gl::Renderer::stats().drawCalls;
    state.counters["crowd"] = CrowdInstances();
}

void BM_NaiveFrame(benchmark::State& state) {
    for (auto _ : state) {
        naive.RenderFrame();
        glFinish();
    }
    state.counters["draw_calls"] = naive.drawCalls();
    state.counters["crowd"] = CrowdInstances();
}

BENCHMARK(BM_GLBackendFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_NaiveFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Keeps each benchmark's time per frame for the closing comparison: a run's own time, or with
// repetitions their median (the mean, deviation and coefficient-of-variation rows are not
// times of a frame).
class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            if (r.run_type == Run::RT_Iteration && r.repetitions > 1) continue;
            const double ns = r.GetAdjustedRealTime() * 1e6;  // reported in milliseconds
            if (r.run_name.function_name.find("GLBackend") != std::string::npos) backendNs = ns;
            if (r.run_name.function_name.find("Naive") != std::string::npos) naiveNs = ns;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    eng::EglOffscreen context;
    std::string why;
    if (!context.Create(why) || !eng::gl::Renderer::Init(why) || !naive.Init(why)) {
        std::printf("bench_render: no GL ES 3 rendering here (%s); nothing measured\n",
                    why.c_str());
        return 0;
    }
    eng::HeadlessPlatform platform(WIDTH, HEIGHT);
    if (!BuildLevel(platform, why)) {
        std::fprintf(stderr, "bench_render: %s\n", why.c_str());
        return 1;
    }
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (backendNs > 0 && naiveNs > 0)
        std::printf(
            "frame at %dx%d, %d entities: GL backend %.2f ms, naive %.2f ms, naive/backend %.2fx\n",
            WIDTH, HEIGHT, CrowdInstances(), backendNs / 1e6, naiveNs / 1e6, naiveNs / backendNs);
    naive.Shutdown();
    eng::gl::Renderer::Shutdown();
    eng::World::Reset();
    return 0;
}
