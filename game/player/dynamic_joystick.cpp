// dynamic_joystick.cpp — showing the joystick, moving its knob and steering slot 0.
#include "game/player/dynamic_joystick.h"

#include "engine/core/log.h"       // Required for: Log
#include "engine/core/rotation.h"  // Required for: NormalizeSafe
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"           // Required for: Canvas
#include "engine/ui/rect_transform.h"   // Required for: RectTransform
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/player/input_manager.h"  // Required for: InputManager

namespace game {

void DynamicJoystick::Start() {
    _entityManager = EntityManager::Instance();
    if (!_entityManager) eng::Log::ErrorOnce("DynamicJoystick: EntityManager missing!");
    if (background)
        background->SetActive(false);
    else
        eng::Log::ErrorOnce("DynamicJoystick: background missing!");
}

void DynamicJoystick::OnTouchStart(eng::Vec2 point) {
    if (!background) return;
    background->transform().SetPosition(eng::Vec3(point.x, point.y, 0.0f));
    // On a laid-out HUD the base is drawn by its rect: anchored at the canvas's bottom left,
    // in canvas units.
    if (auto* rect = background->GetComponent<eng::RectTransform>()) {
        const eng::Canvas* canvas = background->GetComponentInParent<eng::Canvas>();
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        rect->SetAnchor(eng::Vec2(0.0f));
        rect->anchoredPosition = point / (scale > 0 ? scale : 1.0f);
    }
    if (!background->activeSelf()) background->SetActive(true);
}

void DynamicJoystick::OnTouchEnd(eng::Vec2) {
    if (background && background->activeSelf()) background->SetActive(false);
}

void DynamicJoystick::Update() {
    // Only a changed vector is sent, so slot 0 keeps its direction and state in between.
    if (!InputManager::IsMoveDirty()) return;
    const eng::Vec2 input = InputManager::MoveInput();
    MoveKnob(input);
    SendInputToManager(input);
}

void DynamicJoystick::MoveKnob(eng::Vec2 input) {
    // A centred stick leaves the knob where it was: the hidden base keeps its last look.
    if (glm::dot(input, input) <= MOVE_THRESHOLD) return;
    if (!stick) {
        eng::Log::ErrorOnce("DynamicJoystick: stick missing!");
        return;
    }
    stick->SetLocalPosition(eng::Vec3(input * moveRange, 0.0f));
    if (auto* rect = stick->gameObject()->GetComponent<eng::RectTransform>())
        rect->anchoredPosition = input * moveRange;
}

void DynamicJoystick::SendInputToManager(eng::Vec2 input) {
    // A crowd owner destroyed after our start must not be written through a stale pointer.
    if (_entityManager && EntityManager::Instance() != _entityManager) _entityManager = nullptr;
    if (!_entityManager) return;
    HotData& player = _entityManager->GetPool()[0];
    if (player.state == EntityState::Dead) return;  // a dead player is not steered
    if (glm::dot(input, input) < MOVE_THRESHOLD) {
        player.moveDirection = eng::Vec3(0.0f);
        _entityManager->SetState(0, EntityState::Idle);
        return;
    }
    if (!_ct) {
        eng::Log::ErrorOnce("DynamicJoystick: camera transform missing!");
        return;
    }
    float len = 0;
    player.moveDirection = CameraRelative(input, len);
    const EntityState wanted = len > RUN_THRESHOLD ? EntityState::Run : EntityState::Walk;
    if (player.state != wanted) _entityManager->SetState(0, wanted);
}

eng::Vec3 DynamicJoystick::CameraRelative(eng::Vec2 input, float& length) const {
    // The camera's forward and right laid flat: a camera looking down still steers level.
    const eng::Vec3 f = _ct->forward();
    const eng::Vec3 r = _ct->right();
    const eng::Vec3 forward = eng::NormalizeSafe(eng::Vec3(f.x, 0.0f, f.z));
    const eng::Vec3 right = eng::NormalizeSafe(eng::Vec3(r.x, 0.0f, r.z));
    const eng::Vec3 dir = forward * input.y + right * input.x;
    length = glm::length(dir);
    return eng::LengthSq(dir) > 1.0f ? eng::NormalizeSafe(dir) : dir;
}

}  // namespace game
