// door.h — a sliding door of the school level.
//
// The door's state as the rest of the game reads it: routing treats the waypoint a closed door
// stands on as impassable, and the waypoint graph links each door to the node it stands on.
// Sliding, the move routine and the interaction prompt belong with the school level's
// interactables and are not here yet. Depends on scene/component.
#pragma once

#include "engine/core/mathf.h"
#include "engine/scene/component.h"

namespace game {

class Door : public eng::Component {
  public:
    bool isClosed = true;            // shut: the waypoint under it cannot be entered
    eng::Vec3 closedPosition{0.0f};  // local position of the panel when shut
    eng::Vec3 openedPosition{0.0f};  // local position of the panel when open
    float speed = 2.0f;              // easing rate per second
    bool isMoving = false;           // a move is under way
};

}  // namespace game
