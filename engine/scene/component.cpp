#include "engine/scene/component.h"

#include <algorithm>

#include "engine/core/log.h"  // Required for: Log
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"  // Required for: World

namespace eng {

namespace {
RoutineId g_nextRoutineId = 1;
}

Component::~Component() {
    for (RoutineSlot& r : routines_)
        if (r.handle) r.handle.destroy();
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_) gameObject_->RefreshLiveState();
}

RoutineId Component::StartRoutine(Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        // Deactivation ends routines, so an inactive object never runs one.
        Log::Error("StartRoutine: object '{0}' is inactive; routine not started",
                   gameObject_ ? std::string_view(gameObject_->name) : std::string_view("none"));
        h.destroy();
        return 0;
    }
    const RoutineId id = g_nextRoutineId++;
    // Listed before it runs, so a StopAllRoutines inside its first part stops it too.
    routines_.push_back({h, id, false});
    World::RoutinesChanged(this);
    // Run to the first wait now, as a caller expects of a routine it just started.
    const bool wasInRoutine = inRoutine_;
    inRoutine_ = true;
    h.resume();
    inRoutine_ = wasInRoutine;
    if (h.done())
        for (RoutineSlot& slot : routines_)
            if (slot.id == id) slot.stop = true;
    if (!inRoutine_) DestroyStoppedRoutines();
    return id;
}

void Component::StopRoutine(RoutineId id) {
    for (RoutineSlot& r : routines_)
        if (r.id == id) r.stop = true;
    if (!inRoutine_) DestroyStoppedRoutines();
}

void Component::StopAllRoutines() {
    for (RoutineSlot& r : routines_) r.stop = true;
    if (!inRoutine_) DestroyStoppedRoutines();
}

int Component::RunningRoutineCount() const {
    int n = 0;
    for (const RoutineSlot& r : routines_) n += r.stop ? 0 : 1;
    return n;
}

void Component::TickRoutines() {
    // Index loop: a resumed routine may start others, which appends to the list.
    for (size_t i = 0; i < routines_.size(); ++i) {
        if (routines_[i].stop || !RoutineIsDue(routines_[i].handle.promise())) continue;
        Routine::Handle h = routines_[i].handle;
        inRoutine_ = true;
        h.resume();
        inRoutine_ = false;
        if (h.done()) routines_[i].stop = true;
    }
    DestroyStoppedRoutines();
}

void Component::DestroyStoppedRoutines() {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineSlot& r) {
        if (!r.stop) return false;
        r.handle.destroy();
        return true;
    });
    routines_.erase(it, routines_.end());
    if (routines_.empty()) World::RoutinesChanged(this);
}

}  // namespace eng
