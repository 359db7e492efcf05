// player_view.cpp — the visible player character: following slot 0, the locomotion blend, the
// health bar, regeneration, attack speed and footsteps.
#include "game/player/player_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"           // Required for: Log
#include "engine/core/rotation.h"      // Required for: YawRotation
#include "engine/core/time.h"          // Required for: Time
#include "engine/scene/game_object.h"  // Required for: Destroy
#include "engine/ui/widgets.h"
#include "game/crowd/entity_manager.h"        // Required for: EntityManager
#include "game/equipment/anvil_manager.h"     // Required for: AnvilManager
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

const int32_t PlayerView::SpeedHash = eng::Animator::StringToHash("speed");
const int32_t PlayerView::AttackSpeedHash = eng::Animator::StringToHash("AttackSpeed");

namespace {

constexpr float SPEED_EASE_RATE = 5.0f;    // blend units per second: 0 to 1 in 0.2 s
constexpr float REGEN_UI_INTERVAL = 0.2f;  // seconds between bar refreshes while regenerating
constexpr float FILL_THRESHOLD = 0.005f;   // smaller changes of the bar are not shown

// The engine's float comparison: equal within a millionth of the larger magnitude (or a few of
// the smallest positive floats near zero).
bool Approximately(float a, float b) {
    const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    return std::abs(b - a) < tolerance;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

// The locomotion blend value each state of slot 0 asks for.
float TargetBlend(EntityState state) {
    switch (state) {
        case EntityState::Walk:
            return 0.5f;
        case EntityState::Run:
            return 1.0f;
        default:
            return 0.0f;
    }
}

}  // namespace

void PlayerView::Awake() {
    if (instance_ && instance_ != this) {
        eng::Destroy(gameObject());  // a second player character: the first one stays
        return;
    }
    instance_ = this;
}

void PlayerView::OnDestroy() {
    if (instance_ != this) return;
    instance_ = nullptr;
}

void PlayerView::Start() {
    if (instance_ != this) return;
    _transform = &transform();
    _entityManager = EntityManager::Instance();
    _animator = gameObject()->GetComponentInChildren<eng::Animator>();
    if (!_entityManager) {
        eng::Log::Error("PlayerView: EntityManager missing!");
        return;
    }
    _entityManager->SyncPlayerTransform(_transform->position(),
                                        eng::YawDeg(_transform->rotation()));
    RefreshEquipmentStats();
}

void PlayerView::LateUpdate() {
    // A crowd owner destroyed since Start (it clears Instance) is not followed any more.
    if (!_entityManager || EntityManager::Instance() != _entityManager) return;
    const HotData& player = _entityManager->GetPool()[0];
    _transform->SetPositionAndRotation(player.position, eng::YawRotation(player.rotY));

    const float dt = eng::Time::DeltaTime();
    UpdatePlayerRegen(dt);

    if (!_animator) return;
    const float target = TargetBlend(player.state);
    if (Approximately(_currentAnimSpeed, target)) return;
    _currentAnimSpeed = MoveTowards(_currentAnimSpeed, target, SPEED_EASE_RATE * dt);
    _animator->SetFloat(SpeedHash, _currentAnimSpeed);
}

void PlayerView::UpdatePlayerRegen(float dt) {
    const AnvilManager* anvil = AnvilManager::Instance();
    if (!anvil) return;
    const EquipmentStats& stats = anvil->CachedStats();
    if (stats.healthRegenFlat <= 0 && stats.healthRegenPercent <= 0) return;

    EntityData& player = _entityManager->GetDataPool()[0];
    if (player.health <= 0) return;  // the dead do not heal
    const float max = anvil->GetTotalMaxHealth(player.healthMax);
    if (player.health >= max) return;

    // A negative line outweighing the other would drain health: regeneration only ever adds.
    const float perSecond = stats.healthRegenFlat + stats.healthRegenPercent * max;
    if (perSecond <= 0) return;
    player.health = std::min(player.health + perSecond * dt, max);

    _regenUiTimer += dt;
    if (_regenUiTimer < REGEN_UI_INTERVAL) return;
    _regenUiTimer = 0;
    OnPlayerDamage(player.health, max);
}

void PlayerView::OnPlayerDamage(float currentHealth, float maxHealth) {
    if (!_image || maxHealth <= 0) return;
    const float fill = eng::Clamp01(currentHealth / maxHealth);
    if (std::abs(fill - _lastDisplayedFill) <= FILL_THRESHOLD) return;
    _image->fillAmount = fill;
    _lastDisplayedFill = fill;
}

void PlayerView::RefreshEquipmentStats() {
    const AnvilManager* anvil = AnvilManager::Instance();
    if (!_animator || !anvil) return;
    const EquipmentStats& stats = anvil->CachedStats();
    _animator->SetFloat(AttackSpeedHash,
                        (1.0f + stats.attackSpeedFlat) * (1.0f + stats.attackSpeedPercent));
}

void PlayerView::OnFootstep() {
    if (SoundManager* sounds = SoundManager::Instance)
        sounds->PlaySound("SchoolLoafersProtagonist", transform().position());
}

bool PlayerView::OnAnimationEvent(std::string_view functionName) {
    if (functionName != "OnFootstep") return false;
    OnFootstep();
    return true;
}

}  // namespace game
