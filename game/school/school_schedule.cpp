/*
 * Advances the school day by comparing one period timer with the current period's length each
 * frame. Timed changes go through TransitionTo, which restarts that timer, while SetPeriod changes
 * the period from outside and leaves it running. Both ring the bell, stamp the change from the
 * level clock, which is never reset, and then notify the crowd.
 */
#include "game/school/school_schedule.h"

#include "engine/core/time.h"                 // Required for: Time
#include "engine/scene/game_object.h"         // Required for: Destroy
#include "game/crowd/entity_manager.h"        // Required for: EntityManager
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

const char* SchoolPeriodName(SchoolPeriod p) {
    switch (p) {
        case SchoolPeriod::Opening:
            return "Opening";
        case SchoolPeriod::ClassTime:
            return "ClassTime";
        case SchoolPeriod::BreakTime:
            return "BreakTime";
        case SchoolPeriod::Closing:
            return "Closing";
    }
    return "?";
}

void SchoolSchedule::Awake() {
    if (instance_) {
        eng::Destroy(gameObject());
        return;
    }
    instance_ = this;
}

void SchoolSchedule::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void SchoolSchedule::SetPeriod(SchoolPeriod period) {
    const bool changed = period != _currentPeriod;
    _currentPeriod = period;
    // Setting the current period again rings no bell and does not restart the lesson for the
    // crowd.
    if (!changed) return;
    _lastChangeAt = _clock;
    SoundManager::PlayFlat("SchoolBell");
    TellCrowd(period);
}

float SchoolSchedule::TimeLeftInPeriod() const {
    float length = 0;
    switch (_currentPeriod) {
        case SchoolPeriod::Opening:
            length = TIME_TO_CLASS;
            break;
        case SchoolPeriod::ClassTime:
            length = CLASS_DURATION;
            break;
        case SchoolPeriod::BreakTime:
            length = BREAK_DURATION;
            break;
        case SchoolPeriod::Closing:
            return 0;
    }
    // After SetPeriod the kept timer can already exceed the new length: 150 s into a lesson,
    // switching to BreakTime (120 s) gives 0 here, and the next Update moves on to ClassTime.
    return length > _periodTimer ? length - _periodTimer : 0.0f;
}

void SchoolSchedule::Update() {
    // A duplicate must not tick, or it would ring the bell and notify the crowd a second time.
    if (instance_ != this) return;
    const float dt = eng::Time::DeltaTime();
    _periodTimer += dt;
    _clock += dt;
    switch (_currentPeriod) {
        case SchoolPeriod::Opening:
            if (_periodTimer >= TIME_TO_CLASS) TransitionTo(SchoolPeriod::ClassTime);
            break;
        case SchoolPeriod::ClassTime:
            if (_periodTimer >= CLASS_DURATION) TransitionTo(SchoolPeriod::BreakTime);
            break;
        case SchoolPeriod::BreakTime:
            if (_periodTimer >= BREAK_DURATION) TransitionTo(SchoolPeriod::ClassTime);
            break;
        case SchoolPeriod::Closing:
            break;
    }
}

void SchoolSchedule::TransitionTo(SchoolPeriod newPeriod) {
    _periodTimer = 0;  // the overshoot is dropped
    _currentPeriod = newPeriod;
    _lastChangeAt = _clock;
    SoundManager::PlayFlat("SchoolBell");
    TellCrowd(newPeriod);
}

// Called after _currentPeriod is set, so crowd code that reads the schedule sees the new period.
// Without a crowd the notice is lost, not repeated later; Opening and Closing send none.
void SchoolSchedule::TellCrowd(SchoolPeriod entered) {
    EntityManager* crowd = EntityManager::Instance();
    if (!crowd) return;
    if (entered == SchoolPeriod::ClassTime) crowd->OnLessonStart();
    if (entered == SchoolPeriod::BreakTime) crowd->OnLessonEnd();
}

}  // namespace game
