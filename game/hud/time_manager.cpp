// time_manager.cpp — the flags of the time manager and the one place that sets the time scale.
#include "game/hud/time_manager.h"

#include "engine/core/time.h"  // Required for: Time

namespace game {

void TimeManager::Awake() {
    // The last one created wins; a new level's manager starts its level at normal speed.
    instance_ = this;
    ApplyTimeScale();
}

void TimeManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void TimeManager::Update() {
    if (slowMotionLeft_ <= 0 || isPaused_) return;
    slowMotionLeft_ -= eng::Time::UnscaledDeltaTime();
    if (slowMotionLeft_ <= 0) {
        slowMotionLeft_ = 0;
        ApplyTimeScale();
    }
}

void TimeManager::StartSlowMotion(float realSeconds) {
    if (realSeconds <= slowMotionLeft_) return;
    slowMotionLeft_ = realSeconds;
    ApplyTimeScale();
}

bool TimeManager::ToggleFastForward() {
    isFastForward_ = !isFastForward_;
    ApplyTimeScale();
    return isFastForward_;
}

void TimeManager::SetFastForward(bool enabled) {
    isFastForward_ = enabled;
    ApplyTimeScale();
}

void TimeManager::SetPaused(bool paused) {
    isPaused_ = paused;
    ApplyTimeScale();
}

void TimeManager::SetForgePopupActive(bool isOpen) {
    isForgePopupOpen_ = isOpen;
    ApplyTimeScale();
}

// First match wins: a pause stops everything, an open compare popup or a slow motion slows the
// game even in fast-forward, and the fast-forward flag comes back into force once none applies.
void TimeManager::ApplyTimeScale() {
    float scale = 1.0f;
    if (isPaused_)
        scale = 0.0f;
    else if (isForgePopupOpen_)
        scale = forgeSlowMultiplier;
    else if (slowMotionLeft_ > 0)
        scale = slowMotionMultiplier;
    else if (isFastForward_)
        scale = fastSpeedMultiplier;
    eng::Time::SetTimeScale(scale);
}

}  // namespace game
