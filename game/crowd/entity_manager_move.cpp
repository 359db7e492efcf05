// The crowd's frame: play time, the hot update of every live slot and the decision schedule
// (the tick itself is in entity_manager_tick.cpp).
#include "engine/core/log.h"   // Required for: Log
#include "engine/core/time.h"  // Required for: Time
#include "engine/physics/character_controller.h"
#include "engine/scene/transform.h"
#include "game/crowd/entity_manager.h"              // Required for: EntityManager
#include "game/player/input_manager.h"              // Required for: InputManager::CancelAttack
#include "game/presentation/actor_customization.h"  // Required for: MoveSpeedSource

namespace game {

using eng::LengthSq;

// The order matters: playTime advances first, so the tick compares its timers with this frame's
// time, and movement runs before decisions, so they see this frame's positions. A direction chosen
// in the tick therefore takes effect in the next frame's HotUpdate.
void EntityManager::Update() {
    const float dt = eng::Time::DeltaTime();
    playTime += dt;
    HotUpdate(dt);
    RunColdTickIfDue();
    DrawCrowd(dt);
}

void EntityManager::RunColdTickIfDue() {
    // At most one tick per frame, on the first frame at or after each due time: a long frame
    // does not catch up on the ticks it spanned.
    const float now = eng::Time::Now();
    if (now < _nextColdTick) return;
    (this->*_decisionTick)();
    _nextColdTick = now + COLD_TICK_RATE;
}

void EntityManager::HotUpdate(float dt) {
    if (_hotPool[0].state != EntityState::Inactive) MovePlayer(dt);
    for (int32_t i = 1; i < MAX_ENTITIES; ++i)
        if (IsAlive(_hotPool[i].state)) MoveEntity(_hotPool[i], dt);
}

void EntityManager::MovePlayer(float dt) {
    HotData& h = _hotPool[0];
    if (LengthSq(h.moveDirection) > 0.01f) {
        if (h.state == EntityState::Attack)
            if (InputManager* input = InputManager::Instance()) input->CancelAttack();
        h.rotY = eng::TurnToward(h.rotY, eng::HeadingOf(h.moveDirection.x, h.moveDirection.z),
                                 1360.0f * dt);
    }
    if (!_cc || !_pt) {
        eng::Log::ErrorOnce("EntityManager: player character controller or transform missing!");
    } else {
        float speed = 0;
        if (actorCustomization)
            speed = actorCustomization->CurrentMoveSpeed();
        else
            eng::Log::ErrorOnce("EntityManager: actorCustomization missing!");
        _verticalVelocity = _cc->isGrounded() ? -0.5f : _verticalVelocity + _gravity * dt;
        _cc->Move(Vec3((h.moveDirection.x * speed + h.pushVelocity.x) * dt, _verticalVelocity * dt,
                       (h.moveDirection.z * speed + h.pushVelocity.z) * dt));
        h.position = _pt->position();
    }
    h.animTime += dt;
}

void EntityManager::MoveEntity(HotData& h, float dt) {
    if (h.state != EntityState::Death) {
        float f = 1.0f;
        if (LengthSq(h.moveDirection) > 0.001f) {
            h.rotY = eng::TurnToward(h.rotY, eng::HeadingOf(h.moveDirection.x, h.moveDirection.z),
                                     360.0f * dt);
            // Walk only while facing within 60° of the wanted direction; turn on the spot else.
            f = glm::dot(eng::FacingOf(h.rotY), glm::normalize(h.moveDirection)) >= 0.5f ? 1.0f
                                                                                         : 0.0f;
        }
        // The length of moveDirection scales the speed, which is how WalkRoute makes a panicking
        // student run. The factor f stops only the walking, so a push still shifts someone turning
        // on the spot.
        h.position += (h.moveDirection * WALK_SPEED * f + h.pushVelocity) * dt;
        // The push fades by 8 * dt of itself: at dt = 0.02 it keeps 84%. The clamp makes frames
        // over 0.125 s end it at zero instead of reversing it.
        h.pushVelocity += (Vec3(0.0f) - h.pushVelocity) * std::min(std::max(8.0f * dt, 0.0f), 1.0f);
    }
    h.animTime += dt;
}

void EntityManager::MoveTo(int32_t entityIndex, Vec3 targetPos, EntityState moveState) {
    if (entityIndex < 0 || entityIndex >= MAX_ENTITIES) return;
    HotData& h = _hotPool[entityIndex];
    const float dx = targetPos.x - h.position.x, dz = targetPos.z - h.position.z;
    const float sq = dx * dx + dz * dz;
    // Closer than 0.2 m on the ground plane counts as arrived, which also keeps the division below
    // away from zero.
    if (sq < 0.04f) {
        h.moveDirection = Vec3(0.0f);
        SetState(entityIndex, EntityState::Idle);
        return;
    }
    h.moveDirection = Vec3(dx, 0.0f, dz) / std::sqrt(sq);
    SetState(entityIndex, moveState);
}

void EntityManager::SyncPlayerTransform(Vec3 pos, float rotationY) {
    _hotPool[0].position = pos;
    _hotPool[0].rotY = rotationY;
}

// A new call replaces the count still pending; it does not add to it.
void EntityManager::StartStreamingSpawn(int32_t count) {
    _entitiesToSpawn = count;
    _isSpawningWave = true;
    _spawnTimer = 0;
}

}  // namespace game
