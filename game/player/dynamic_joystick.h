// dynamic_joystick.h — the floating on-screen joystick and its send to the player's slot.
//
// The base appears where the joystick finger touched down and hides when it lifts; the knob
// follows the stick vector. Whenever the touch pass changed InputManager::MoveInput, the vector
// is turned into a world direction relative to the camera's flattened forward and right and
// written into slot 0 with Idle, Walk or Run (Run beyond 0.7 of a full deflection). A dead
// player gets nothing. The base is a screen-space object whose position is the screen point;
// the knob is a child whose local position is its offset from the base.
#pragma once

#include "engine/core/mathf.h"       // Required for: Vec2, Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace game {

class EntityManager;

class DynamicJoystick : public eng::Component {
public:
    static constexpr float RUN_THRESHOLD = 0.7f;     // deflection beyond which the player runs
    static constexpr float MOVE_THRESHOLD = 0.001f;  // squared deflection that counts as moving

    // Set in the scene.
    eng::GameObject* background = nullptr;  // the base; its position is a screen position
    eng::Transform* stick = nullptr;        // the knob; local position = offset from the base
    float moveRange = 50;                   // knob travel for a full deflection, widget units
    eng::Transform* _ct = nullptr;          // the camera whose heading is "forward"

    // The joystick finger went down at `point` (pixels): the base goes there and shows.
    void OnTouchStart(eng::Vec2 point);
    // The joystick finger lifted: the base hides; the knob keeps its offset.
    void OnTouchEnd(eng::Vec2 point);

protected:
    void Start() override;
    void Update() override;

private:
    void MoveKnob(eng::Vec2 input);
    void SendInputToManager(eng::Vec2 input);
    // The stick vector as a level world direction from the camera; `length` before clamping.
    eng::Vec3 CameraRelative(eng::Vec2 input, float& length) const;

    EntityManager* _entityManager = nullptr;
};

}  // namespace game
