// door.h — a sliding door of the school level.
//
// Using it flips isClosed and slides the panel (the door's own object) toward closedPosition
// or openedPosition by exponential easing: each frame covers speed × frame time of the
// remaining way, and within 0.01 m it lands exactly on the target. Uses during a slide are
// ignored. Routing reads isClosed at once: the waypoint a closed door stands on cannot be
// entered, and the waypoint graph links each door to the node it stands on. The prompt sits
// 1 m above the door.
#pragma once

#include "engine/core/mathf.h"              // Required for: Vec3
#include "engine/scene/component.h"         // Required for: Component
#include "engine/scene/routine.h"           // Required for: Routine, RoutineId
#include "game/interaction/interactable.h"  // Required for: IInteractable

namespace game {

class Door : public eng::Component, public IInteractable {
public:
    bool isClosed = true;            // shut: the waypoint under it cannot be entered
    eng::Vec3 closedPosition{0.0f};  // local position of the panel when shut
    eng::Vec3 openedPosition{0.0f};  // local position of the panel when open
    float speed = 2.0f;              // easing rate per second
    bool isMoving = false;           // a move is under way
    eng::RoutineId moveRoutine = 0;  // the running move, 0 when none was started

    eng::Vec3 GetOffset() const override { return eng::Vec3(0, 1, 0); }
    void Interact() override;
    const char* GetInteractionName() const override { return isClosed ? "OPEN" : "CLOSE"; }

private:
    eng::Routine MoveDoor(eng::Vec3 target);
};

}  // namespace game
