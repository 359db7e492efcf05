#include "app/headless_run.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/windowed_run.h"                   // Required for: UseGLRenderPhase, WriteScreenshot
#include "engine/core/random.h"                 // Required for: Random
#include "engine/core/time.h"                   // Required for: Time
#include "engine/physics/physics.h"             // Required for: Physics
#include "engine/platform/egl/egl_offscreen.h"  // Required for: EglOffscreen
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/render/gl/gl_renderer.h"                // Required for: Renderer
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop, LoopPhase
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "game/crowd/entity_manager.h"                   // Required for: EntityManager
#include "game/school/school_schedule.h"  // Required for: SchoolSchedule, SchoolPeriod

namespace app {

using game::EntityState;

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr int FRAMES_PER_SECOND = 60;

// One FNV-1a round per byte, lowest byte first. Taking the bytes by shifting keeps the sum
// independent of the machine's byte order.
void Mix(uint32_t& h, uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        h ^= (v >> (8 * b)) & 0xFFu;
        h *= 16777619u;
    }
}

// Copies the raw bits, since reading a float through an integer pointer is undefined. Equal
// checksums therefore mean bit-exact positions: even 0.0 and -0.0 hash differently.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void PrintLine(std::FILE* out, int second, const game::EntityManager* em) {
    const CrowdReport r = ReportCrowd();
    std::fprintf(out, "t=%4ds play %8.3f ", second, em ? em->playTime : 0.0f);
    for (int s = 1; s < 8; ++s)
        std::fprintf(out, " %s %2d", game::EntityStateName(static_cast<EntityState>(s)),
                     r.perState[s]);
    std::fprintf(out, "  checksum %08x\n", r.checksum);
}

// The school day prints its periods as they change and a line per game minute of what the
// students do, in place of the crowd's per-second line.
class SchoolDayPrinter {
public:
    // False when the scene runs no school day.
    bool Active() const { return game::SchoolSchedule::Instance() != nullptr; }

    void AfterFrame(std::FILE* out, long frame) {
        const game::SchoolSchedule* schedule = game::SchoolSchedule::Instance();
        if (!schedule) return;
        const game::SchoolPeriod now = schedule->CurrentPeriod();
        // The first call prints whatever period is current, stamped 0:00; until then last_ holds
        // no real reading. Later changes use the schedule's own time, rounded: 125.4 gives 2:05.
        if (!printedFirst_ || now != last_) {
            const int at = printedFirst_ ? static_cast<int>(std::lround(schedule->lastChangeAt()))
                                         : 0;
            std::fprintf(out, "%d:%02d period %s\n", at / 60, at % 60, game::SchoolPeriodName(now));
            printedFirst_ = true;
            last_ = now;
        }
        // Frames count from 1, so the first minute line comes at frame 3600 as 1:00. Period lines
        // above are not held back by this.
        if (frame % (60L * FRAMES_PER_SECOND) != 0) return;
        const game::EntityManager* em = game::EntityManager::Instance();
        if (!em) return;
        const int minute = static_cast<int>(frame / (60L * FRAMES_PER_SECOND));
        const game::SchoolDayCounts n = em->CountSchoolDay();
        std::fprintf(out,
                     "%d:00 minute %d: at desks %2d, walking %2d, at other points %2d, panicking "
                     "%2d, left %2d  checksum %08x\n",
                     minute, minute, n.atDesks, n.walking, n.atOtherPoints, n.panicking, n.left,
                     ReportCrowd().checksum);
    }

private:
    bool printedFirst_ = false;
    game::SchoolPeriod last_ = game::SchoolPeriod::Opening;
};

// With --screenshot a headless run draws every frame through an offscreen GL ES 3 context, so
// the last frame can be written. Without a context it says so once and runs undrawn.
class HeadlessDrawing {
public:
    explicit HeadlessDrawing(const RunOptions& options) {
        if (options.screenshotPath.empty()) return;
        std::string why;
        // The renderer needs a current context, so Create runs first and a failure there skips
        // Init. Either failure leaves drawing_ false, which Finish later turns into exit code 1.
        if (!context_.Create(why) || !eng::gl::Renderer::Init(why)) {
            std::fprintf(stderr, "moonforge: cannot draw headless (%s); running undrawn\n",
                         why.c_str());
            context_.Destroy();
            return;
        }
        UseGLRenderPhase();
        drawing_ = true;
    }
    ~HeadlessDrawing() {
        if (!drawing_) return;
        // Unhooks the Render phase before the renderer goes, so the loop keeps no system that
        // would use it. The context, a member, is destroyed only after this body.
        eng::PlayerLoop::SetSystem(eng::LoopPhase::Render, nullptr);
        eng::gl::Renderer::Shutdown();
    }
    HeadlessDrawing(const HeadlessDrawing&) = delete;
    HeadlessDrawing& operator=(const HeadlessDrawing&) = delete;

    // 0, or 1 when a screenshot was asked for and could not be written.
    int Finish(const RunOptions& options) const {
        if (options.screenshotPath.empty()) return 0;
        if (!drawing_) {
            std::fprintf(stderr, "moonforge: no screenshot: nothing was drawn\n");
            return 1;
        }
        return WriteScreenshot(options.screenshotPath) ? 0 : 1;
    }

private:
    eng::EglOffscreen context_;
    bool drawing_ = false;
};

}  // namespace

CrowdReport ReportCrowd() {
    CrowdReport r;
    // The FNV-1a starting value. With no crowd it is returned untouched, so the checksum then
    // prints as 811c9dc5.
    r.checksum = 2166136261u;
    game::EntityManager* em = game::EntityManager::Instance();
    if (!em) return r;
    const game::HotData* pool = em->GetPool();
    for (int32_t i = 0; i < game::MAX_ENTITIES; ++i) {
        const game::HotData& h = pool[i];
        if (h.state == EntityState::Inactive) continue;
        const auto s = static_cast<size_t>(h.state);
        // A state value of 8 or more has no column but still counts in live and in the checksum.
        if (s < std::size(r.perState)) ++r.perState[s];
        ++r.live;
        // Hashing the slot number too makes the sum change when two entities swap places.
        Mix(r.checksum, static_cast<uint32_t>(i));
        Mix(r.checksum, Bits(h.position.x));
        Mix(r.checksum, Bits(h.position.y));
        Mix(r.checksum, Bits(h.position.z));
    }
    return r;
}

int RunHeadless(const RunOptions& options, std::FILE* out) {
    // Seeded before the scene loads, so random numbers drawn during loading repeat as well.
    eng::Random::InitState(options.seed);
    eng::SetUrlHandler(eng::RecordUrl);  // a headless run never opens a browser
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform(1080, 1920, FRAME_TIME);
    const HeadlessDrawing drawing(options);
    if (!eng::SceneManager::LoadSceneNow(options.scene)) return 2;

    // Rounded, not cut: 0.7 as a float lies just under 0.7 and gives 41.9999993, which must be 42
    // frames.
    const long frames = std::lround(static_cast<double>(options.seconds) * FRAMES_PER_SECOND);
    SchoolDayPrinter school;
    for (long f = 1; f <= frames; ++f) {
        eng::PlayerLoop::RunFrame(platform);
        if (school.Active()) {
            school.AfterFrame(out, f);
            continue;
        }
        if (f % FRAMES_PER_SECOND == 0)
            PrintLine(out, static_cast<int>(f / FRAMES_PER_SECOND),
                      game::EntityManager::Instance());
    }

    const game::EntityManager* em = game::EntityManager::Instance();
    const CrowdReport r = ReportCrowd();
    std::fprintf(
        out,
        "summary: scene %s, seed %llu, %ld frames, game time %.3f s, play time %.3f s, "
        "%llu decision ticks, %d live slots, checksum %08x\n",
        options.scene.c_str(), static_cast<unsigned long long>(options.seed), frames,
        static_cast<double>(eng::Time::Now()), em ? static_cast<double>(em->playTime) : 0.0,
        em ? static_cast<unsigned long long>(em->decisionTickCount()) : 0ull, r.live, r.checksum);
    std::fflush(out);
    // Runs while drawing is still alive; its destructor shuts the renderer down only after the
    // result is known.
    return drawing.Finish(options);
}

}  // namespace app
