// fixed_move_speed.h — the player's walking speed as the crowd reads it.
//
// The crowd reads the player's speed from here. Until a rolled appearance is linked
// (`source`, the player's ActorCustomization, which scales the speed with her height) the
// character walks at the base speed. Levels find it on the player object, so the appearance
// only has to be plugged in here.
#pragma once

#include "engine/scene/component.h"                 // Required for: Component
#include "game/presentation/actor_customization.h"  // Required for: MoveSpeedSource

namespace content {

class FixedMoveSpeed : public eng::Component, public game::MoveSpeedSource {
public:
    float speed = 5.0f;                             // metres per second without a source
    const game::MoveSpeedSource* source = nullptr;  // the appearance's speed, when linked

    float CurrentMoveSpeed() const override { return source ? source->CurrentMoveSpeed() : speed; }
};

}  // namespace content
