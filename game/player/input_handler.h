// input_handler.h — the keyboard reader: W/A/S/D straight into the player's slot.
//
// An optional scene object. Every frame it reads "Move" of the player's input actions, lays it
// flat as (x, 0, y) in world axes (no camera turn), writes it into slot 0 with Idle or Walk (the
// keyboard never runs) and sets the crowd's manual-input flag. A dead player's direction is
// zeroed. When active with the touch joystick it overrides the joystick every frame.
#pragma once

#include <memory>

#include "engine/scene/component.h"    // Required for: Component
#include "game/player/player_input.h"  // Required for: PlayerInput

namespace game {

class EntityManager;

class InputHandler : public eng::Component {
public:
    ~InputHandler() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    friend class InputHandlerTestAccess;

    std::unique_ptr<PlayerInput> _controls;  // made on wake; null if the description is bad
    EntityManager* _entityManager = nullptr;
};

}  // namespace game
