// Steady-state frames of the arena ("gloam") with the first wave on the field allocate nothing
// on the heap: the hero auto-hunts the wave (runs between enemies and stops to strike, kills,
// damage numbers, hit rings, respawns, level-ups, the health and experience bars, the clock,
// the music playlist) and the player taps the attack buttons while the allocations are counted.
//
// The arena is played into the wave by the autopilot, as a player would, and on for 45 s so the
// hero wears crafted gear and the counted 20 s take in the clock's first minute mark and (with
// seed 1) a change of music track. In the counted stretch the forge is not tapped: a forge press
// crafts a new item (its rolled stats, its name and stat lines for the compare popup are a new
// object of the design) and allocates for it; a level-up's forge charge waits unused instead.
// Everything else a frame of fighting does is counted.
#include <gtest/gtest.h>

#include <string>

#include "alloc_counter.h"
#include "app/arena_autopilot.h"         // Required for: ArenaAutopilot
#include "content/game_assets.h"         // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"              // Required for: RegisterLevels
#include "content/levels/gloam_level.h"  // Required for: CurrentArenaHud
#include "engine/core/random.h"          // Required for: Random
#include "engine/core/time.h"            // Required for: Time
#include "engine/physics/physics.h"      // Required for: Physics
#include "engine/platform/headless/headless_platform.h"  // Required for: HeadlessPlatform
#include "engine/platform/open_url.h"                    // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"                       // Required for: Prefs
#include "engine/scene/player_loop.h"                    // Required for: PlayerLoop
#include "engine/scene/scene.h"                          // Required for: SceneManager
#include "engine/scene/world.h"                          // Required for: World
#include "engine/ui/pointer_events.h"                    // Required for: EventSystem
#include "engine/ui/widgets.h"
#include "game/arena/ability_manager.h"
#include "game/arena/arena_manager.h"
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep
#include "game/crowd/entity_manager.h"
#include "game/hud/ui_item_compare_popup.h"

namespace {

using game::EntityState;

constexpr float MAX_TUTORIAL_SECONDS = 120;  // game time the autopilot gets to reach the wave
constexpr int PLAY_FRAMES = 2700;            // 45 s of the autopilot fighting and forging
constexpr int SETTLE_FRAMES = 120;           // an open compare popup is answered, the game at speed
constexpr int COUNTED_FRAMES = 1200;         // 20 s of game time at 1/60 s
constexpr int ATTACK_TAP_EVERY = 90;         // frames between taps on an attack button

int LiveEnemies(const content::ArenaHud& hud) {
    int n = 0;
    for (int i = 2; i < game::MAX_ENTITIES; ++i)
        n += game::IsAlive(hud.crowd->GetPool()[i].state) ? 1 : 0;
    return n;
}

// Deaths of enemies that this frame began (state turned to Death).
int NewDeaths(const content::ArenaHud& hud, EntityState (&last)[game::MAX_ENTITIES]) {
    int n = 0;
    for (int i = 2; i < game::MAX_ENTITIES; ++i) {
        const EntityState s = hud.crowd->GetPool()[i].state;
        n += s == EntityState::Death && last[i] != EntityState::Death ? 1 : 0;
        last[i] = s;
    }
    return n;
}

TEST(ArenaAllocationTest, FightingTheFirstWaveDoesNotAllocate) {
    std::string error;
    ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
    content::RegisterLevels();
    eng::Prefs::UseMemory();
    eng::SetUrlHandler(eng::RecordUrl);
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    eng::HeadlessPlatform platform;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE));
    eng::PlayerLoop::RunFrame(platform);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    ASSERT_NE(hud.crowd, nullptr);
    ASSERT_NE(hud.tutorial, nullptr);

    // The autopilot forges five times, turns auto-hunt on and the dummy's death brings the wave.
    app::ArenaAutopilot pilot;
    while (eng::Time::Now() < MAX_TUTORIAL_SECONDS && LiveEnemies(hud) == 0) {
        pilot.Decide(hud);
        eng::PlayerLoop::RunFrame(platform);
    }
    ASSERT_GT(LiveEnemies(hud), 0);
    ASSERT_EQ(hud.tutorial->CurrentStep(), game::TutorialQuests::TutorialStep::Completed);
    ASSERT_TRUE(hud.crowd->IsAutoHunting());
    for (int f = 0; f < PLAY_FRAMES; ++f) {
        pilot.Decide(hud);
        eng::PlayerLoop::RunFrame(platform);
    }
    // Only the popup is answered from here on; the forge stays untouched.
    for (int f = 0; f < SETTLE_FRAMES; ++f) {
        if (hud.equipment.popup->IsOpen()) pilot.Decide(hud);
        eng::PlayerLoop::RunFrame(platform);
    }
    ASSERT_FALSE(hud.equipment.popup->IsOpen());
    ASSERT_TRUE(hud.crowd->IsAutoHunting());

    const int levelBefore = hud.ability->currentLevel;
    const float clockBefore = hud.arena->arenaSeconds();
    const std::string timerBefore = hud.timerText->text();
    EntityState last[game::MAX_ENTITIES] = {};
    NewDeaths(hud, last);
    int kills = 0;
    alloc_counter::Start();
    for (int f = 0; f < COUNTED_FRAMES; ++f) {
        if (f % ATTACK_TAP_EVERY == 0)
            eng::EventSystem::Tap(f % (2 * ATTACK_TAP_EVERY) == 0 ? hud.kickButton
                                                                  : hud.heavyPunchButton);
        eng::PlayerLoop::RunFrame(platform);
        kills += NewDeaths(hud, last);
    }
    const uint64_t allocations = alloc_counter::Stop();
    EXPECT_EQ(allocations, 0u);

    // The stretch was a fight: enemies died, the hero levelled and lives, the clock passed its
    // first minute mark and its text moved on.
    EXPECT_GT(kills, 5);
    EXPECT_GT(hud.ability->currentLevel, levelBefore);
    EXPECT_NE(hud.crowd->GetPool()[0].state, EntityState::Dead);
    EXPECT_LT(clockBefore, 60.0f);
    EXPECT_GE(hud.arena->arenaSeconds(), 60.0f);
    EXPECT_NE(hud.timerText->text(), timerBefore);
    EXPECT_GT(LiveEnemies(hud), 0);  // respawns keep the field filled
    EXPECT_FALSE(hud.equipment.popup->IsOpen());
    eng::World::Reset();
}

}  // namespace
