// input_manager.cpp — the touch pass, the double tap and the player's attack triggers.
#include "game/player/input_manager.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/animation/animator.h"
#include "engine/core/log.h"            // Required for: Log
#include "engine/core/string_id.h"      // Required for: StringHash
#include "engine/core/time.h"           // Required for: Time
#include "engine/input/gamepad.h"       // Required for: Gamepad
#include "engine/input/input.h"         // Required for: Touch, Input, TouchPhase
#include "engine/platform/platform.h"   // Required for: Screen
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/player/dynamic_joystick.h"

namespace game {

namespace {

constexpr float JOYSTICK_RANGE_PX = 100.0f;      // full deflection, pixels from the touch-down
constexpr float DOUBLE_TAP_DISTANCE_PX = 50.0f;  // two taps nearer than this are one place
constexpr float MOVING_SQ = 0.001f;              // squared stick vector that counts as moving
constexpr float CHANGE_SQ = 1e-10f;              // squared change that counts as a new vector

}  // namespace

// Constant-initialised, so other start-up code may read them in any order.
const int32_t InputManager::KickTrigger = static_cast<int32_t>(eng::StringHash("Kick"));
const int32_t InputManager::PunchTrigger = static_cast<int32_t>(eng::StringHash("Punch"));
const int32_t InputManager::HeavyPunchTrigger = static_cast<int32_t>(eng::StringHash("HeavyPunch"));
const int32_t InputManager::WalkBlendTreeHash =
    static_cast<int32_t>(eng::StringHash("MovementBlendTree"));

InputManager::~InputManager() {
    // Also for a manager destroyed without ever waking, so nothing points at freed memory.
    if (instance_ == this) instance_ = nullptr;
}

void InputManager::Awake() {
    // The last one created wins. The engine tracks every finger by id without being asked.
    instance_ = this;
    std::string error;
    _controls = PlayerInput::Create(error);
    if (!_controls) eng::Log::ErrorOnce(fmt::format("InputManager: {}", error));
}

void InputManager::OnEnable() {
    if (_controls) _controls->Enable();
}

void InputManager::OnDisable() {
    if (_controls) _controls->Disable();
}

void InputManager::Start() {
    _entityManager = EntityManager::Instance();
    if (!_entityManager) eng::Log::Error("InputHandler: EntityManager not found!");
}

void InputManager::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
    if (_controls) _controls->Dispose();
    _controls.reset();
}

EntityManager* InputManager::Crowd() {
    // A crowd owner destroyed after our start must not be written through a stale pointer.
    if (_entityManager && EntityManager::Instance() != _entityManager) _entityManager = nullptr;
    return _entityManager;
}

void InputManager::Update() {
    isMoveDirty_ = false;
    isCameraDirty_ = false;
    cameraDelta_ = eng::Vec2(0.0f);
    // Integer halving: on an odd width the middle column belongs to neither side.
    const float half = static_cast<float>(eng::Screen::width() / 2);
    eng::Vec2 v(0.0f);
    bool joystickSeen = false;
    bool cameraSeen = false;

    for (int i = 0; i < eng::Input::touchCount(); ++i) {
        const eng::Touch& t = eng::Input::GetTouch(i);
        if (t.overUI) continue;  // a finger on a button belongs to the HUD, not to the stick
        CheckDoubleTap(t);
        if (_joystickFingerId == -1 && t.position.x < half && t.phase == eng::TouchPhase::Began) {
            _joystickFingerId = t.fingerId;
            _startPosition = t.position;
            if (_joystick)
                _joystick->OnTouchStart(t.position);
            else
                eng::Log::ErrorOnce("InputManager: joystick missing!");
        }
        if (t.fingerId == _joystickFingerId) {
            joystickSeen = true;
            JoystickTouch(t, v);
            continue;
        }
        if (_cameraFingerId == -1 && t.position.x > half && t.phase == eng::TouchPhase::Began)
            _cameraFingerId = t.fingerId;
        if (t.fingerId == _cameraFingerId) {
            cameraSeen = true;
            CameraTouch(t);
        }
    }
    ReleaseVanishedFingers(joystickSeen, cameraSeen, v);
    if (_joystickFingerId == -1) v = KeyboardStick();

    const bool moving = glm::dot(v, v) > MOVING_SQ;
    if (EntityManager* em = Crowd()) em->_isManualInputActive = moving;
    if (moving && !CanMove) CancelAttack();
    if (!CanMove) v = eng::Vec2(0.0f);
    PublishMove(v);
}

// W/A/S/D stand in for the stick while no finger holds it: a full key press runs, a diagonal
// is as long as a straight one. Without a key held, a gamepad's left stick steers.
eng::Vec2 InputManager::KeyboardStick() const {
    const eng::Vec2 k = _controls ? _controls->Player().ReadMove() : eng::Vec2(0.0f);
    const float sq = glm::dot(k, k);
    if (sq == 0.0f) return eng::Gamepad::LeftStick();
    return sq > 1.0f ? k / std::sqrt(sq) : k;
}

void InputManager::CheckDoubleTap(const eng::Touch& t) {
    if (t.phase != eng::TouchPhase::Began) return;
    const float now = eng::Time::Now();
    if (now - _lastTapTime < doubleTapTime &&
        glm::distance(t.position, _lastTapPosition) < DOUBLE_TAP_DISTANCE_PX) {
        Equip();
        _lastTapTime = NO_TAP;  // a third tap starts over
        return;
    }
    _lastTapTime = now;
    _lastTapPosition = t.position;
}

void InputManager::JoystickTouch(const eng::Touch& t, eng::Vec2& v) {
    switch (t.phase) {
        case eng::TouchPhase::Moved:
        case eng::TouchPhase::Stationary: {
            eng::Vec2 d = t.position - _startPosition;
            if (glm::dot(d, d) > JOYSTICK_RANGE_PX * JOYSTICK_RANGE_PX)
                d = glm::normalize(d) * JOYSTICK_RANGE_PX;
            v = d / JOYSTICK_RANGE_PX;
            break;
        }
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Canceled:
            _joystickFingerId = -1;
            v = eng::Vec2(0.0f);
            if (_joystick) _joystick->OnTouchEnd(t.position);
            break;
        case eng::TouchPhase::Began:
            break;  // the touch-down frame gives no deflection yet
    }
}

void InputManager::CameraTouch(const eng::Touch& t) {
    if (t.phase == eng::TouchPhase::Moved) {
        cameraDelta_ = t.deltaPosition;
        isCameraDirty_ = true;
    } else if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled) {
        _cameraFingerId = -1;
    }
}

void InputManager::ReleaseVanishedFingers(bool joystickSeen, bool cameraSeen, eng::Vec2& v) {
    // The engine reports every lift as ended or canceled; only a reset of the input (a lost
    // window, a test) drops a finger silently. Treat that as a lift, or the stick would stick.
    if (_joystickFingerId != -1 && !joystickSeen) {
        _joystickFingerId = -1;
        v = eng::Vec2(0.0f);
        if (_joystick) _joystick->OnTouchEnd(_startPosition);
    }
    if (_cameraFingerId != -1 && !cameraSeen) _cameraFingerId = -1;
}

void InputManager::PublishMove(eng::Vec2 v) {
    const eng::Vec2 change = v - moveInput_;
    if (glm::dot(change, change) < CHANGE_SQ) return;
    moveInput_ = v;
    isMoveDirty_ = true;
}

void InputManager::Equip() {
    eng::Log::Info("Equip function called!");
    if (ikController) ikController->ToggleEquip();
}

void InputManager::OnPlayerAttack(int32_t action) {
    if (!playerAnimator) {
        eng::Log::ErrorOnce("InputManager: playerAnimator missing!");
        return;
    }
    switch (action) {
        case 1:
            playerAnimator->SetTrigger(HeavyPunchTrigger);
            break;
        case 2:
            playerAnimator->SetTrigger(KickTrigger);
            break;
        default:
            playerAnimator->SetTrigger(PunchTrigger);
            break;
    }
}

void InputManager::CancelAttack() {
    if (!playerAnimator) {
        eng::Log::ErrorOnce("InputManager: playerAnimator missing!");
        return;
    }
    if (playerAnimator->GetCurrentAnimatorStateInfo(0).shortNameHash == WalkBlendTreeHash) return;
    playerAnimator->ResetTrigger(PunchTrigger);
    playerAnimator->ResetTrigger(HeavyPunchTrigger);
    playerAnimator->ResetTrigger(KickTrigger);
}

}  // namespace game
