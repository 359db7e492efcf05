// fps_counter.h — the on-screen frame rate and device temperature readout.
//
// At its first frame it applies the game's frame-rate policy for the device: gyroscope and
// sensor compensation off, no vertical sync, a target frame rate equal to the display's refresh
// rate (truncated; 60 when unknown), and a screen that never dims. Then, every 0.5 s of game
// time (the readout stands still while the game is paused), it shows "FPS: {0} | Temp: {1}°C":
// the rate of the last frame in real time and the device temperature, both rounded halves to
// even ("Temp: —" where the device gives no temperature, as in the browser), rewriting the text
// only when one of the two changed.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Text;
}

namespace game {

class FPSCounter : public eng::Component {
public:
    static constexpr float SAMPLE_SECONDS = 0.5f;       // game time between two samples
    static constexpr int32_t FALLBACK_FRAME_RATE = 60;  // when the display tells no rate

    eng::Text* text = nullptr;  // the readout, set in the scene

    // The target frame rate for a display of `refreshRateHz`: the rate truncated to an integer,
    // or FALLBACK_FRAME_RATE when that is not a positive number.
    static int32_t TargetFrameRateFor(float refreshRateHz);

protected:
    void Start() override;
    void OnEnable() override;

private:
    static void ApplyFrameRatePolicy();
    static std::optional<int32_t> GetTemp();  // rounded; nullopt where the device gives none
    eng::Routine UpdateStatsRoutine();
    void ShowStats(int32_t fps, std::optional<int32_t> temp);

    bool _started = false;  // Start ran: the policy is applied and sampling may run
};

}  // namespace game
