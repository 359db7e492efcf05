// camera_shake.cpp — trauma, its fade and the wobble.
#include "game/player/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"  // Required for: EulerDeg
#include "game/hud/settings.h"       // Required for: Settings

namespace game {

void CameraShake::Add(float trauma) {
    if (!Settings::IsCameraShakeOn() || !(trauma > 0)) return;
    trauma_ = std::min(1.0f, trauma_ + trauma);
}

eng::Quat CameraShake::Step(float realDt, float realTime) {
    if (!Settings::IsCameraShakeOn()) trauma_ = 0;
    trauma_ = std::max(0.0f, trauma_ - FADE_PER_SECOND * std::max(realDt, 0.0f));
    if (trauma_ <= 0) return eng::Quat(1, 0, 0, 0);
    const float k = MAX_DEGREES * trauma_ * trauma_;
    // Three incommensurate wobbles: smooth, never repeating in step, the same in every run.
    const float pitch = k * std::sin(realTime * 41.0f + 1.3f);
    const float yaw = k * std::sin(realTime * 37.0f);
    const float roll = 0.8f * k * std::sin(realTime * 29.0f + 2.1f);
    return eng::EulerDeg(pitch, yaw, roll);
}

}  // namespace game
