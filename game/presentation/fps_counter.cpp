// fps_counter.cpp — the frame-rate policy and the sampling routine of the readout.
#include "game/presentation/fps_counter.h"

#include <fmt/format.h>

#include <iterator>
#include <optional>
#include <string_view>

#include "engine/core/log.h"           // Required for: Log
#include "engine/core/mathf.h"         // Required for: RoundHalfToEven
#include "engine/core/time.h"          // Required for: Time
#include "engine/platform/device.h"    // Required for: SetGyroscopeEnabled, SetSensorCompensation
#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/render/render_settings.h"  // Required for: QualitySettings
#include "engine/ui/widgets.h"

namespace game {

namespace {

constexpr float MAX_SHOWN_FPS = 1.0e6f;   // a frame too short to measure stays in range
constexpr float MAX_REFRESH_HZ = 1.0e6f;  // above this a reported rate is nonsense
constexpr std::string_view MISSING_TEXT = "FPSCounter: text is missing!";

// Rate of the last frame in real time, unaffected by the time scale; 0 for an empty frame.
int32_t LastFrameRate() {
    const float dt = eng::Time::UnscaledDeltaTime();
    if (!(dt > 0)) return 0;
    const float rate = 1.0f / dt;
    return eng::RoundHalfToEven(rate < MAX_SHOWN_FPS ? rate : MAX_SHOWN_FPS);
}

}  // namespace

int32_t FPSCounter::TargetFrameRateFor(float refreshRateHz) {
    if (!(refreshRateHz >= 1.0f) || !(refreshRateHz < MAX_REFRESH_HZ)) return FALLBACK_FRAME_RATE;
    return static_cast<int32_t>(refreshRateHz);  // truncated: 59.94 Hz runs at 59
}

void FPSCounter::ApplyFrameRatePolicy() {
    eng::SetGyroscopeEnabled(false);
    eng::SetSensorCompensation(false);
    eng::QualitySettings::vSyncCount = 0;
    eng::QualitySettings::targetFrameRate = TargetFrameRateFor(eng::Screen::refreshRateHz());
    eng::SetScreenNeverSleeps(true);
}

void FPSCounter::Start() {
    _started = true;
    if (!text) eng::Log::ErrorOnce(MISSING_TEXT);
    ApplyFrameRatePolicy();
    StartRoutine(UpdateStatsRoutine());
}

// Deactivation ends the sampling routine; it starts again when the readout comes back.
void FPSCounter::OnEnable() {
    if (_started && RunningRoutineCount() == 0) StartRoutine(UpdateStatsRoutine());
}

std::optional<int32_t> FPSCounter::GetTemp() {
    const std::optional<float> celsius = eng::DeviceTemperatureCelsius();
    if (!celsius) return std::nullopt;
    return eng::RoundHalfToEven(*celsius);
}

eng::Routine FPSCounter::UpdateStatsRoutine() {
    int32_t shownFps = 0;
    std::optional<int32_t> shownTemp = 0;  // nothing written yet
    for (;;) {
        const int32_t fps = LastFrameRate();
        const std::optional<int32_t> temp = GetTemp();
        if (fps != shownFps || temp != shownTemp) {
            shownFps = fps;
            shownTemp = temp;
            ShowStats(fps, temp);
        }
        co_await eng::WaitSeconds{SAMPLE_SECONDS};  // game time: frozen while paused
    }
}

// Formats into a stack buffer; the widget's string keeps its capacity between writes.
void FPSCounter::ShowStats(int32_t fps, std::optional<int32_t> temp) {
    if (!text) return;
    fmt::basic_memory_buffer<char, 64> buf;
    if (temp)
        fmt::format_to(std::back_inserter(buf), "FPS: {0} | Temp: {1}°C", fps, *temp);
    else
        fmt::format_to(std::back_inserter(buf), "FPS: {0} | Temp: —", fps);
    text->SetText(std::string_view(buf.data(), buf.size()));
}

}  // namespace game
