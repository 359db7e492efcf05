// police_manager.h — the countdown to the police's arrival.
//
// Idle until the first Trigger: then the panel shows and _timeToArrive (120 s) falls with the
// scaled frame time; each further Trigger brings the police 10 s closer, without a lower bound.
// At zero or below the day ends through the end screen, called again every frame while the
// time stays there. The panel text "Police arrive in MM:SS" is rewritten only when the shown
// whole second (the ceiling of the time) changes. The first live countdown is the Instance; a
// later one destroys its own object.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class PoliceManager : public eng::Component {
public:
    static constexpr float ARRIVAL_TIME = 120.0f;  // seconds from the first trigger
    static constexpr float TRIGGER_STEP = 10.0f;   // seconds each later trigger takes off

    static PoliceManager* Instance() { return instance_; }

    eng::GameObject* canvas = nullptr;  // the countdown panel; may be none
    eng::Text* text = nullptr;          // the remaining time inside it; may be none

    void Trigger();
    bool isTriggered() const { return _isTriggered; }
    float timeToArrive() const { return _timeToArrive; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateTimerUI();

    static inline PoliceManager* instance_ = nullptr;
    float _timeToArrive = 0;
    bool _isTriggered = false;
    int32_t _lastDisplayedSecond = -1;
    char _line[48] = {};  // the formatted text, reused
};

// "Police arrive in MM:SS" for `seconds` (whole seconds, not negative) into `out`.
void FormatPoliceTime(int32_t seconds, char* out, int size);

}  // namespace game
