// fixed_move_speed.h — a character's walking speed before its appearance sets one.
//
// The crowd reads the player's speed through a link; characters without a rolled appearance
// (height 1) walk at the base speed. Depends on crowd/crowd_links and scene/component.
#pragma once

#include "engine/scene/component.h"
#include "game/crowd/crowd_links.h"

namespace content {

class FixedMoveSpeed : public eng::Component, public game::MoveSpeedLink {
public:
    float speed = 5.0f;  // metres per second
    float CurrentMoveSpeed() const override { return speed; }
};

}  // namespace content
