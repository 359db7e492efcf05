// first_wave.h — the frame benchmarks' arena: the "gloam" level played by the autopilot (five
// forge taps, auto-hunt kills the training dummy) until the first wave of 28 stands on the
// field.
//
//   LiveEnemies()                       enemies alive in the arena's crowd.
//   ReachFirstWave(platform, pilot, why) loads the arena and plays it, undrawn, until the wave
//                                       has left the gates; false with `why` when it cannot.
#pragma once

#include <string>

#include "app/arena_autopilot.h"         // Required for: ArenaAutopilot
#include "content/game_assets.h"         // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"              // Required for: RegisterLevels
#include "content/levels/gloam_level.h"  // Required for: CurrentArenaHud
#include "engine/core/random.h"          // Required for: Random
#include "engine/core/time.h"            // Required for: Time
#include "engine/physics/physics.h"      // Required for: Physics
#include "engine/platform/platform.h"    // Required for: Platform
#include "engine/scene/player_loop.h"    // Required for: PlayerLoop
#include "engine/scene/scene.h"          // Required for: SceneManager
#include "game/crowd/entity_manager.h"   // Required for: EntityManager

namespace bench {

constexpr float MAX_TUTORIAL_SECONDS = 120;  // game time the autopilot gets to reach the wave
constexpr int WAVE_OUT_FRAMES = 60;          // frames for the wave to leave the gates

inline int LiveEnemies() {
    game::EntityManager* crowd = content::CurrentArenaHud().crowd;
    int n = 0;
    for (int i = 2; i < game::MAX_ENTITIES; ++i)
        n += game::IsAlive(crowd->GetPool()[i].state) ? 1 : 0;
    return n;
}

inline bool ReachFirstWave(eng::Platform& platform, app::ArenaAutopilot& pilot, std::string& why) {
    if (!content::LoadGameAssets(content::DefaultAssetDir(), why)) return false;
    content::RegisterLevels();
    eng::Random::InitState(1);
    eng::Physics::EnsureWorld();
    if (!eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE)) {
        why = "no gloam scene";
        return false;
    }
    eng::PlayerLoop::RunFrame(platform);
    const content::ArenaHud& hud = content::CurrentArenaHud();
    if (!hud.crowd || !hud.tutorial) {
        why = "the arena HUD is incomplete";
        return false;
    }
    const auto frame = [&] {
        pilot.Decide(content::CurrentArenaHud());
        eng::PlayerLoop::RunFrame(platform);
    };
    while (eng::Time::Now() < MAX_TUTORIAL_SECONDS && LiveEnemies() == 0) frame();
    if (LiveEnemies() == 0) {
        why = "the autopilot did not reach the first wave";
        return false;
    }
    for (int f = 0; f < WAVE_OUT_FRAMES; ++f) frame();
    return true;
}

}  // namespace bench
