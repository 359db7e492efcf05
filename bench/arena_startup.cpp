// arena_startup — a headless scene's start: the time to its first frame and the peak heap.
//
// BM_HeadlessStart/<scene> does once, in a process of its own, what `moonforge --headless
// --scene <scene>` does before its first frame: loads the data files and registers the levels,
// makes the physics world, builds the scene (which makes the run's fonts, pictures, sounds and
// music clips the first time they are asked for) and runs one frame. Run it once per scene, each
// in its own process, so that nothing built for one is there for the other:
//   bench_arena_startup --benchmark_filter=crowdtest
//   bench_arena_startup --benchmark_filter=gloam
// It reports the time (ms) and the peak of the bytes held on the heap from the start of the
// process to the end of that first frame (peak_heap_mb; the arena's must stay under 16 MB). The
// heap is measured by wrapping the C allocator, so this program has its own counting instead of
// the tests' allocation counter.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "content/game_assets.h"     // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"          // Required for: RegisterLevels
#include "engine/core/random.h"      // Required for: Random, State
#include "engine/physics/physics.h"  // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager

// ---- the heap held, and its peak --------------------------------------------------------------

namespace {
std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_peak{0};

void Held(int64_t delta) {
    const int64_t now = g_held.fetch_add(delta, std::memory_order_relaxed) + delta;
    int64_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime owns the allocator: its hooks see every block (declared here as its
// header is not always installed).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          size_t),
                                                         void (*onFree)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);

namespace {
void OnMalloc(const volatile void*, size_t size) {
    Held(static_cast<int64_t>(size));
}
void OnFree(const volatile void* p) {
    Held(-static_cast<int64_t>(__sanitizer_get_allocated_size(p)));
}
const int g_hooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else
// glibc's own entry points, under the names it exports for programs that wrap them.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void __libc_free(void* p);

namespace {
int64_t SizeOf(void* p) {
    return p ? static_cast<int64_t>(malloc_usable_size(p)) : 0;
}
}  // namespace

extern "C" void* malloc(size_t size) {
    void* p = __libc_malloc(size);
    Held(SizeOf(p));
    return p;
}
extern "C" void* calloc(size_t count, size_t size) {
    void* p = __libc_calloc(count, size);
    Held(SizeOf(p));
    return p;
}
extern "C" void* realloc(void* old, size_t size) {
    const int64_t before = SizeOf(old);
    void* p = __libc_realloc(old, size);
    if (p || size == 0) Held(SizeOf(p) - before);
    return p;
}
extern "C" void free(void* p) {
    Held(-SizeOf(p));
    __libc_free(p);
}
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FRAME_TIME = 1.0f / 60.0f;

void BM_HeadlessStart(benchmark::State& state, const char* scene) {
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        std::string why;
        if (!content::LoadGameAssets(content::DefaultAssetDir(), why)) {
            state.SkipWithError(why.c_str());
            break;
        }
        content::RegisterLevels();
        eng::Random::InitState(1);
        eng::Physics::EnsureWorld();
        eng::HeadlessPlatform platform(1080, 1920, FRAME_TIME);
        if (!eng::SceneManager::LoadSceneNow(scene)) {
            state.SkipWithError("no such scene");
            break;
        }
        eng::PlayerLoop::RunFrame(platform);
        const Clock::time_point t1 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["peak_heap_mb"] = static_cast<double>(g_peak.load()) / 1.0e6;
}

BENCHMARK_CAPTURE(BM_HeadlessStart, crowdtest, "crowdtest")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeadlessStart, gloam, "gloam")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
