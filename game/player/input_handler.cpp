// input_handler.cpp — the keyboard path into slot 0.
#include "game/player/input_handler.h"

#include <fmt/format.h>

#include "engine/core/log.h"            // Required for: Log
#include "engine/core/rotation.h"       // Required for: NormalizeSafe
#include "game/crowd/entity_manager.h"  // Required for: EntityManager

namespace game {

namespace {
constexpr float MOVING_SQ = 0.001f;  // squared length that counts as moving
}  // namespace

InputHandler::~InputHandler() = default;

void InputHandler::Awake() {
    std::string error;
    _controls = PlayerInput::Create(error);
    if (!_controls) eng::Log::ErrorOnce(fmt::format("InputHandler: {}", error));
}

void InputHandler::OnEnable() {
    if (_controls) _controls->Player().Enable();
}

void InputHandler::OnDisable() {
    if (_controls) _controls->Player().Disable();
}

void InputHandler::Start() {
    _entityManager = EntityManager::Instance();
    if (!_entityManager) eng::Log::Error("InputHandler: EntityManager not found!");
}

void InputHandler::Update() {
    // A crowd owner destroyed after our start must not be written through a stale pointer.
    if (_entityManager && EntityManager::Instance() != _entityManager) _entityManager = nullptr;
    if (!_entityManager || !_controls) return;

    const eng::Vec2 read = _controls->Player().ReadMove();
    eng::Vec3 move(read.x, 0.0f, read.y);
    if (eng::LengthSq(move) > 1.0f) move = eng::NormalizeSafe(move);

    HotData& player = _entityManager->GetPool()[0];
    if (player.state == EntityState::Dead) {
        player.moveDirection = eng::Vec3(0.0f);
        return;
    }
    const bool moving = eng::LengthSq(move) > MOVING_SQ;
    _entityManager->_isManualInputActive = moving;
    eng::Log::Info("isMoving: {0}", moving);

    player.moveDirection = move;
    if (!moving && player.state != EntityState::Idle)
        _entityManager->SetState(0, EntityState::Idle);
    if (moving && player.state != EntityState::Walk) _entityManager->SetState(0, EntityState::Walk);
}

}  // namespace game
