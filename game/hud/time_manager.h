// time_manager.h — the one owner of the engine's global time scale.
//
// Four flags decide it, first match wins: paused 0, forge popup open 0.3 (slowed), a short slow
// motion 0.3 (a boss's fall), fast-forward 2, else 1. The fast-forward flag survives a pause, a
// popup or a slow motion and applies again after them. A slow motion lasts seconds of real time
// that run only while the game is not paused. The last one created is Instance and applies the
// scale at once (so a new level starts at 1).
#pragma once

#include "engine/scene/component.h"  // Required for: Component

namespace game {

class TimeManager : public eng::Component {
public:
    static TimeManager* Instance() { return instance_; }

    float fastSpeedMultiplier = 2.0f;
    float forgeSlowMultiplier = 0.3f;
    float slowMotionMultiplier = 0.3f;

    bool IsFastForward() const { return isFastForward_; }
    bool IsPaused() const { return isPaused_; }
    bool IsForgePopupOpen() const { return isForgePopupOpen_; }
    bool IsSlowMotion() const { return slowMotionLeft_ > 0; }

    bool ToggleFastForward();  // returns the new fast-forward flag
    void SetFastForward(bool enabled);
    void SetPaused(bool paused);
    void SetForgePopupActive(bool isOpen);
    void StartSlowMotion(float realSeconds);  // a longer one already running is kept

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyTimeScale();

    static inline TimeManager* instance_ = nullptr;
    bool isFastForward_ = false;
    bool isPaused_ = false;
    bool isForgePopupOpen_ = false;
    float slowMotionLeft_ = 0;  // real seconds of slow motion still to run
};

}  // namespace game
