// component.h — the base of everything the engine calls on a scene object.
//
// Lifecycle, in the order the engine calls it: Awake when the component is added to an active
// object (or when its object first becomes active); OnEnable whenever it becomes enabled and
// active; Start once, before its first Update or FixedUpdate; Update, FixedUpdate, LateUpdate
// each frame or physics step while enabled; OnDisable when it stops being enabled and active;
// OnDestroy when its destruction takes effect at the end of the frame (only if it was awoken).
// A component also owns the routines it started.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/routine.h"  // Required for: Routine, Handle, RoutineId

namespace eng {

class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, on an active object, OnEnable called and not yet disabled.
    bool isActiveAndEnabled() const { return live_; }
    bool isDestroyPending() const { return destroyPending_; }

    // Runs `r` at once up to its first wait; the rest resumes in the routine phase.
    RoutineId StartRoutine(Routine r);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    int RunningRoutineCount() const;

    // What the engine's per-frame passes look for in this component (the UI's kinds, see
    // ui/ui_kinds.h), worked out from its type on the first look and kept, since a component's
    // type never changes; 0 until then.
    uint16_t lookupKinds() const { return lookupKinds_; }
    void setLookupKinds(uint16_t kinds) const { lookupKinds_ = kinds; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;
    friend class ComponentList;

    struct RoutineSlot {
        Routine::Handle handle;  // suspended coroutine frame
        RoutineId id;            // what StartRoutine returned
        bool stop;               // stop requested; destroyed at the next safe point
    };
    void TickRoutines();
    void DestroyStoppedRoutines();

    GameObject* gameObject_ = nullptr;   // owner, set by AddComponent
    bool enabled_ = true;                // the component's own switch
    bool awoken_ = false;                // Awake has run
    bool started_ = false;               // Start has run
    bool live_ = false;                  // OnEnable ran and OnDisable has not
    bool destroyPending_ = false;        // Destroy was called; takes effect at frame end
    bool inRoutine_ = false;             // a routine of ours is executing right now
    mutable uint16_t lookupKinds_ = 0;   // see lookupKinds()
    uint64_t order_ = 0;                 // registration number: the order of the passes
    std::vector<RoutineSlot> routines_;  // started and not finished
};

}  // namespace eng
