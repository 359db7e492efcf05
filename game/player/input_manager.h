// input_manager.h — the player's fingers as movement, camera turns and attack triggers.
//
// The single touch reader: each frame it sorts the touches into one joystick finger (touched
// down on the left half of the screen) and one camera finger (right half), publishes the
// joystick vector MoveInput and the camera drag CameraDelta with their change flags, writes the
// crowd's manual-input flag, and owns the attack triggers of the player character's animator.
// While no finger holds the stick, the "Move" keys (W/A/S/D) give MoveInput instead, so a
// desktop keyboard steers through the same joystick path.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "engine/core/mathf.h"         // Required for: Vec2
#include "engine/scene/component.h"    // Required for: Component
#include "game/player/player_input.h"  // Required for: PlayerInput

namespace eng {
class Animator;
struct Touch;
}  // namespace eng

namespace game {

class DynamicJoystick;
class EntityManager;

// What a double tap toggles: the knife of the school level.
class EquipToggleLink {
public:
    virtual ~EquipToggleLink() = default;
    virtual void ToggleEquip() = 0;
};

class InputManager : public eng::Component {
public:
    static InputManager* Instance() { return instance_; }

    static inline bool CanMove = true;  // false while an attack state plays
    static const int32_t KickTrigger;
    static const int32_t PunchTrigger;
    static const int32_t HeavyPunchTrigger;
    static const int32_t WalkBlendTreeHash;  // the state "MovementBlendTree"

    static eng::Vec2 MoveInput() { return moveInput_; }      // joystick, length <= 1
    static eng::Vec2 CameraDelta() { return cameraDelta_; }  // camera finger, pixels this frame
    static bool IsMoveDirty() { return isMoveDirty_; }
    static bool IsCameraDirty() { return isCameraDirty_; }

    // Set in the scene.
    eng::Animator* playerAnimator = nullptr;
    DynamicJoystick* _joystick = nullptr;
    EquipToggleLink* ikController = nullptr;
    float doubleTapTime = 0.3f;  // seconds

    // 1 "HeavyPunch", 2 "Kick", anything else "Punch".
    void OnPlayerAttack(int32_t action);
    // Resets the three attack triggers unless the animator plays the movement blend tree.
    virtual void CancelAttack();

    ~InputManager() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Protected so a test double derived from the manager can stand in for it.
    static inline InputManager* instance_ = nullptr;

private:
    friend class InputManagerTestAccess;

    static inline eng::Vec2 moveInput_{0.0f};
    static inline eng::Vec2 cameraDelta_{0.0f};
    static inline bool isMoveDirty_ = false;
    static inline bool isCameraDirty_ = false;

    // No tap recorded: no touch-down can be within doubleTapTime of it, even at game start.
    static constexpr float NO_TAP = -std::numeric_limits<float>::infinity();

    EntityManager* Crowd();
    void CheckDoubleTap(const eng::Touch& t);
    // The joystick finger's part of the pass; may change the frame's vector `v`.
    void JoystickTouch(const eng::Touch& t, eng::Vec2& v);
    void CameraTouch(const eng::Touch& t);
    // Lets go of a claimed finger the engine no longer lists (its end was never reported).
    void ReleaseVanishedFingers(bool joystickSeen, bool cameraSeen, eng::Vec2& v);
    eng::Vec2 KeyboardStick() const;
    void PublishMove(eng::Vec2 v);
    void Equip();

    EntityManager* _entityManager = nullptr;
    std::unique_ptr<PlayerInput> _controls;  // made on wake; null if the description is bad
    float _lastTapTime = NO_TAP;             // game time of the last recorded touch-down
    eng::Vec2 _lastTapPosition{0.0f};        // screen position of that touch-down
    int32_t _joystickFingerId = -1;          // finger owning the joystick, -1 none
    int32_t _cameraFingerId = -1;            // finger owning the camera, -1 none
    eng::Vec2 _startPosition{0.0f};          // where the joystick finger touched down
};

}  // namespace game
