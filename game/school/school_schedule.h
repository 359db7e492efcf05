// school_schedule.h — the school day's clock.
//
// Steps through the periods on fixed durations of game time: Opening for TIME_TO_CLASS, then
// lessons of CLASS_DURATION and breaks of BREAK_DURATION in turn, for as long as the level runs.
// Closing is entered only through SetPeriod. The timer adds the scaled frame time, so a paused
// game holds the clock. Entering ClassTime tells the crowd a lesson starts (OnLessonStart),
// entering BreakTime that it ended (OnLessonEnd). The first live schedule is the Instance; a
// later one destroys its own object.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Text;
}

namespace game {

enum class SchoolPeriod : int32_t { Opening = 0, ClassTime = 1, BreakTime = 2, Closing = 3 };

// "Opening", "ClassTime", "BreakTime", "Closing".
const char* SchoolPeriodName(SchoolPeriod p);

class SchoolSchedule : public eng::Component {
public:
    static constexpr float TIME_TO_CLASS = 120.0f;   // seconds of Opening before the first lesson
    static constexpr float CLASS_DURATION = 180.0f;  // seconds of a lesson
    static constexpr float BREAK_DURATION = 120.0f;  // seconds of a break

    static SchoolSchedule* Instance() { return instance_; }

    eng::Text* text = nullptr;  // set in the scene; the HUD writes the period, not this logic

    SchoolPeriod CurrentPeriod() const { return _currentPeriod; }
    // Sets the period and keeps the timer: the time spent so far counts against the new one.
    void SetPeriod(SchoolPeriod period);
    float periodTimer() const { return _periodTimer; }
    // Seconds until the period changes by itself; 0 in Closing.
    float TimeLeftInPeriod() const;
    // Game seconds of the level at the last period change (the Opening starts at 0).
    float lastChangeAt() const { return _lastChangeAt; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void TransitionTo(SchoolPeriod newPeriod);
    void TellCrowd(SchoolPeriod entered);

    static inline SchoolSchedule* instance_ = nullptr;
    float _periodTimer = 0;  // seconds spent in the current period
    float _clock = 0;        // seconds of the level so far
    float _lastChangeAt = 0;
    SchoolPeriod _currentPeriod = SchoolPeriod::Opening;
};

}  // namespace game
