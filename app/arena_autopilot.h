// arena_autopilot.h — what a player of the arena taps, decided frame by frame.
//
// Uses only the HUD: in the compare popup it takes the new item when its title shows ▲, else
// keeps the equipped one; it turns auto-hunt on when the training dummy stands (auto-battle then
// walks to the nearest enemy and attacks) and taps the forge whenever a charge is there, at most
// every FORGE_TAP_INTERVAL seconds of game time. The autoplay and the benchmarks drive the arena
// with it.
#pragma once

namespace content {
struct ArenaHud;
}

namespace app {

class ArenaAutopilot {
public:
    static constexpr float FORGE_TAP_INTERVAL = 0.5f;  // seconds of game time between forge taps

    // Taps what a player would tap before the next frame.
    void Decide(const content::ArenaHud& hud);

private:
    float nextForgeTap_ = 0;  // game time of the next allowed forge tap
};

}  // namespace app
