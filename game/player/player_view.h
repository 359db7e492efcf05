// player_view.h — the visible player character.
//
// Follows slot 0 late in every frame (position, yaw), eases the animator's "speed" blend value
// toward walk or run, sets "AttackSpeed" from the equipment, shows the health bar (only changes
// above half a percent) and regenerates the player's health. Plays the footstep sound when the
// walk cycle's animation event asks for it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/animation/animator.h"  // Required for: AnimationEventReceiver, Animator
#include "engine/scene/component.h"     // Required for: Component

namespace eng {
class Image;
}

namespace game {

class EntityManager;

class PlayerView : public eng::Component, public eng::AnimationEventReceiver {
public:
    static PlayerView* Instance() { return instance_; }
    static const int32_t SpeedHash;        // animator float "speed"
    static const int32_t AttackSpeedHash;  // animator float "AttackSpeed"

    eng::Image* _image = nullptr;  // the health bar (set in the scene)

    // Refreshes the health bar from a health and the total maximum health.
    void OnPlayerDamage(float currentHealth, float maxHealth);
    // Re-applies the attack-speed multiplier of the equipment.
    virtual void RefreshEquipmentStats();
    void OnFootstep();
    bool OnAnimationEvent(std::string_view functionName) override;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Protected so a test double derived from the manager can stand in for it.
    static inline PlayerView* instance_ = nullptr;

private:
    friend class PlayerViewTestAccess;
    void UpdatePlayerRegen(float dt);

    EntityManager* _entityManager = nullptr;
    eng::Transform* _transform = nullptr;
    eng::Animator* _animator = nullptr;
    float _currentAnimSpeed = 0;
    float _lastDisplayedFill = -1;
    float _regenUiTimer = 0;
};

}  // namespace game
