// settings.cpp — the option setters, each writing its flag or the engine switch it stands for.
#include "game/hud/settings.h"

#include "engine/audio/audio_listener.h"      // Required for: AudioListener
#include "engine/platform/device_feedback.h"  // Required for: DeviceFeedback
#include "engine/render/render_settings.h"    // Required for: RenderSettings, QualitySettings

namespace game {

namespace {
constexpr int MSAA_ON_SAMPLES = 2;  // what the anti-aliasing switch turns on
}

bool Settings::IsFogEnabled() {
    return eng::RenderSettings::fog;
}

void Settings::SetOnlyLQ(bool state) {
    useOnlyLQ_ = state;
}

void Settings::SetFog(bool state) {
    eng::RenderSettings::fog = state;
}

void Settings::SetMSAA(bool state) {
    eng::QualitySettings::antiAliasing = state ? MSAA_ON_SAMPLES : 0;
}

bool Settings::IsCameraShakeOn() {
    if (cameraShake_ < 0) cameraShake_ = eng::DeviceFeedback::PrefersReducedMotion() ? 0 : 1;
    return cameraShake_ == 1;
}

void Settings::SetCameraShake(bool state) {
    cameraShake_ = state ? 1 : 0;
}

void Settings::SetMute(bool state) {
    isMuted_ = state;
    eng::AudioListener::SetVolume(state ? 0.0f : 1.0f);
}

void Settings::SetDebug(bool state) {
    isDebugEnabled_ = state;
}

void Settings::ResetForTests() {
    useOnlyLQ_ = false;
    isMuted_ = false;
    cameraShake_ = -1;
    isDebugEnabled_ = false;
    markersOn_ = true;
}

}  // namespace game
