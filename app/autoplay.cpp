#include "app/autoplay.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "app/arena_autopilot.h"                         // Required for: ArenaAutopilot
#include "app/offscreen_frames.h"                        // Required for: OffscreenFrames
#include "app/school_autoplay.h"                         // Required for: RunSchoolAutoplay
#include "content/levels/gloam_level.h"                  // Required for: CurrentArenaHud
#include "engine/core/random.h"                          // Required for: Random
#include "engine/core/time.h"                            // Required for: Time
#include "engine/physics/physics.h"                      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/ui/pointer_events.h"                    // Required for: EventSystem
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/hud/ui_slot_view.h"  // Required for: UISlotView
#include "game/scene_names.h"  // Required for: SCHOOL_SCENE

namespace app {

namespace {

using game::EntityState;
using Step = game::TutorialQuests::TutorialStep;

constexpr float FRAME_TIME = 1.0f / 60.0f;

// What the autopilot remembers between frames to notice events.
struct Watch {
    bool dummySeen = false;
    bool waveSeen = false;
    bool bossAlive = false;
    bool dead = false;
    int kills = 0;
    int lastMinute = 0;
    EntityState lastState[game::MAX_ENTITIES] = {};
};

std::string Clock(const content::ArenaHud& hud) {
    const int s = static_cast<int>(hud.arena->arenaSeconds());
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", s / 60, s % 60);
    return buf;
}

std::string Equipped(const content::ArenaHud& hud) {
    std::string ranks;
    for (const game::UISlotView* slot : hud.equipment.forge->slots) {
        if (!ranks.empty()) ranks += " ";
        const auto& item = slot->CurrentItem();
        ranks += std::string(game::SlotName(slot->slotType)) + ":" +
                 (item ? game::RankName(item->rank) : "-");
    }
    return ranks;
}

// "[game 1:23, clock 00:51] what": game time, then the arena clock (which stands still during
// the tutorial and while a boss lives).
void Event(std::FILE* out, const content::ArenaHud& hud, const std::string& what) {
    const int g = static_cast<int>(eng::Time::Now());
    std::fprintf(out, "[game %d:%02d, clock %s] %s\n", g / 60, g % 60, Clock(hud).c_str(),
                 what.c_str());
}

// Kills, events and the minute lines, from what the frame changed.
void Observe(std::FILE* out, const content::ArenaHud& hud, Watch& w) {
    const game::HotData* pool = hud.crowd->GetPool();
    for (int i = 1; i < game::MAX_ENTITIES; ++i) {
        if (pool[i].state == EntityState::Death && w.lastState[i] != EntityState::Death) ++w.kills;
        w.lastState[i] = pool[i].state;
    }
    if (!w.dummySeen && pool[1].state == EntityState::Dummy) {
        w.dummySeen = true;
        Event(out, hud,
              "dummy placed (health " +
                  std::to_string(static_cast<int>(hud.crowd->GetDataPool()[1].health)) + ")");
    }
    if (!w.waveSeen && game::IsAlive(pool[2].state)) {
        w.waveSeen = true;
        int n = 0;
        for (int i = 2; i < game::MAX_ENTITIES; ++i) n += game::IsAlive(pool[i].state) ? 1 : 0;
        Event(out, hud, "first wave: " + std::to_string(n) + " enemies at the gates");
    }
    const bool bossAlive =
        hud.tutorial->CurrentStep() == Step::Completed && hud.arena->isBossSpawned();
    if (bossAlive != w.bossAlive) {
        const game::EntityData& boss = hud.crowd->GetDataPool()[1];
        Event(out, hud,
              bossAlive ? "boss spawned (level " + std::to_string(boss.level) + ", health " +
                              std::to_string(static_cast<int>(boss.healthMax)) + ")"
                        : "boss killed");
        w.bossAlive = bossAlive;
    }
    if (!w.dead && pool[0].state == EntityState::Dead) {
        w.dead = true;
        Event(out, hud, "the player died");
    }
}

// The death overlay's Try Again: the arena loads anew at the end of the frame and the watch
// starts over, except for the minute count (game time runs on).
void TryAgain(std::FILE* out, const content::ArenaHud& hud, Watch& w,
              eng::HeadlessPlatform& platform) {
    Event(out, hud, "try again");
    eng::EventSystem::Tap(hud.retryButton);
    eng::PlayerLoop::RunFrame(platform);  // the scene is replaced at the end of this frame
    eng::PlayerLoop::RunFrame(platform);  // every new component started
    const int lastMinute = w.lastMinute;
    w = Watch{};
    w.lastMinute = lastMinute;
}

void MinuteLine(std::FILE* out, const content::ArenaHud& hud, const Watch& w, int minute) {
    const game::EntityData& p = hud.crowd->GetDataPool()[0];
    const float maxHealth = hud.equipment.forge->GetTotalMaxHealth(p.healthMax);
    std::fprintf(out,
                 "minute %2d  clock %s  level %2d  health %5.0f/%-5.0f kills %4d  forge level %d "
                 "charges %d  %s\n",
                 minute, Clock(hud).c_str(), hud.ability->currentLevel, std::max(0.0f, p.health),
                 maxHealth, w.kills, hud.equipment.forge->CurrentLevel(),
                 hud.equipment.forge->CurrentCharges(), Equipped(hud).c_str());
}

// The pictures a run was asked for. Without an offscreen context it says so once and the run
// goes on undrawn.
class Pictures {
public:
    explicit Pictures(const RunOptions& options) : options_(options) {}

    // Before the first frame (the renderer must exist when the scene uploads its textures);
    // false with one line when the screenshot folder cannot be used.
    bool Start() {
        std::string why;
        if (!options_.screenshotDir.empty() &&
            !OffscreenFrames::PrepareFolder(options_.screenshotDir, why)) {
            std::fprintf(stderr, "moonforge: cannot use the folder '%s' for screenshots: %s\n",
                         options_.screenshotDir.c_str(), why.c_str());
            return false;
        }
        if (options_.screenshotDir.empty() && options_.screenshotPath.empty()) return true;
        if (!frames_.Start(why))
            std::fprintf(stderr, "moonforge: cannot draw headless (%s); no screenshots\n",
                         why.c_str());
        return true;
    }
    // At a minute line: DIR/minute-<n>.png, named on `out`; false when it was not written.
    bool Minute(std::FILE* out, int minute) const {
        if (options_.screenshotDir.empty() || !frames_.ready()) return true;
        const std::string path = (std::filesystem::path(options_.screenshotDir) /
                                  ("minute-" + std::to_string(minute) + ".png"))
                                     .string();
        if (!frames_.DrawAndSave(path)) return false;
        std::fprintf(out, "screenshot: %s\n", path.c_str());
        return true;
    }
    // At the end: the last frame to --screenshot; false when it was asked for and not written.
    bool Last() const {
        if (options_.screenshotPath.empty()) return true;
        if (!frames_.ready()) {
            std::fprintf(stderr, "moonforge: no screenshot: nothing was drawn\n");
            return false;
        }
        return frames_.DrawAndSave(options_.screenshotPath);
    }

private:
    const RunOptions& options_;
    OffscreenFrames frames_;
};

}  // namespace

int RunAutoplay(const RunOptions& options, std::FILE* out) {
    if (options.scene == game::SCHOOL_SCENE) return RunSchoolAutoplay(options, out);
    eng::Random::InitState(options.seed);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform(1080, 1920, FRAME_TIME);
    Pictures pictures(options);
    if (!pictures.Start()) return 2;
    if (!eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE)) return 2;
    eng::PlayerLoop::RunFrame(platform);  // every component started
    const content::ArenaHud& hud = content::CurrentArenaHud();
    if (!hud.crowd || !hud.arena || !hud.equipment.forge) return 2;

    ArenaAutopilot pilot;
    Watch w;
    bool picturesWritten = true;
    // Game time runs slower while the compare popup is open; the frame cap only guards a stall.
    const long maxFrames = std::lround(static_cast<double>(options.seconds) / FRAME_TIME) * 4 + 60;
    for (long f = 0; f < maxFrames && eng::Time::Now() < options.seconds; ++f) {
        pilot.Decide(hud);
        eng::PlayerLoop::RunFrame(platform);
        Observe(out, hud, w);
        const int minute = static_cast<int>(eng::Time::Now() / 60.0f);
        if (minute > w.lastMinute) {
            w.lastMinute = minute;
            MinuteLine(out, hud, w, minute);
            picturesWritten &= pictures.Minute(out, minute);
        }
        if (w.dead && !options.retry) break;
        if (w.dead) TryAgain(out, hud, w, platform);
    }
    std::fprintf(
        out,
        "summary: seed %llu, game time %.1f s, arena clock %s, player level %d, kills %d, %s\n",
        static_cast<unsigned long long>(options.seed), static_cast<double>(eng::Time::Now()),
        Clock(hud).c_str(), hud.ability->currentLevel, w.kills,
        w.dead ? "the player died" : "the player lives");
    picturesWritten &= pictures.Last();
    std::fflush(out);
    return picturesWritten ? 0 : 1;
}

}  // namespace app
