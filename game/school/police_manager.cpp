/*
 * Runs the countdown as a two-state machine: the first Trigger arms it, and from then on Update
 * lowers the time, asks the end screen to close the day and refreshes the panel text. Trigger only
 * changes the time, so a later trigger takes effect on screen, or ends the day, at the next
 * Update.
 */
#include "game/school/police_manager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"           // Required for: Log
#include "engine/core/time.h"          // Required for: Time
#include "engine/scene/game_object.h"  // Required for: Destroy
#include "engine/ui/widgets.h"
#include "game/presentation/sound_manager.h"  // Required for: SoundManager
#include "game/school/end_screen.h"           // Required for: EndScreen

namespace game {

void FormatPoliceTime(int32_t seconds, char* out, int size) {
    // A time below zero shows as 00:00: the day ends on that frame anyway.
    if (seconds < 0) seconds = 0;
    std::snprintf(out, static_cast<size_t>(size), "Police arrive in %02d:%02d", seconds / 60,
                  seconds % 60);
}

void PoliceManager::Awake() {
    if (instance_)
        eng::Destroy(gameObject());
    else
        instance_ = this;
    if (canvas) canvas->SetActive(false);
}

void PoliceManager::OnDestroy() {
    // A duplicate destroyed by Awake also gets here and must not clear the live instance.
    if (instance_ == this) instance_ = nullptr;
}

void PoliceManager::Trigger() {
    if (!_isTriggered) {
        _isTriggered = true;
        SoundManager::PlayFlat("PoliceSiren");
        SoundManager::musicMood.tension = 1;
        _timeToArrive = ARRIVAL_TIME;
        if (canvas) canvas->SetActive(true);
        return;
    }
    // With 8 s left this gives -2, and the next Update ends the day.
    _timeToArrive -= TRIGGER_STEP;
}

void PoliceManager::Update() {
    if (!_isTriggered) return;
    _timeToArrive -= eng::Time::DeltaTime();
    if (_timeToArrive <= 0) {
        if (EndScreen* end = EndScreen::Instance())
            end->OnGameEnd();
        else
            eng::Log::ErrorOnce("PoliceManager: EndScreen missing!");
    }
    UpdateTimerUI();
}

void PoliceManager::UpdateTimerUI() {
    // Rounding up keeps 00:01 on the panel at 0.2 s left; 00:00 appears only once the time has run
    // out.
    const auto seconds = static_cast<int32_t>(std::ceil(_timeToArrive));
    if (seconds == _lastDisplayedSecond) return;
    _lastDisplayedSecond = seconds;
    if (!text) return;
    FormatPoliceTime(seconds, _line, sizeof _line);
    text->SetText(_line);
}

}  // namespace game
