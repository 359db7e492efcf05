// The arena's decision tick, ten times a second: levels of detail, retiring the dead, enemies
// chasing the player or standing to strike, enemy strikes against the player, the nearest
// target and the player's auto-battle, and the separation push between overlapping bodies.
// Movement itself happens every frame; the tick only sets directions, headings, states and
// pushes. Every collaborator it calls may be missing: the call is skipped.
#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/log.h"                  // Required for: Log
#include "engine/core/random.h"               // Required for: Random
#include "engine/core/time.h"                 // Required for: Time
#include "engine/platform/device_feedback.h"  // Required for: DeviceFeedback
#include "engine/scene/transform.h"
#include "game/arena/arena_manager.h"  // Required for: ArenaManager::OnEntityDestroyed
#include "game/bridge/telegram_bridge.h"      // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"        // Required for: EntityManager
#include "game/equipment/anvil_manager.h"     // Required for: AnvilManager
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager
#include "game/hud/settings.h"                // Required for: Settings
#include "game/player/camera_shake.h"         // Required for: CameraShake, DAMAGE_TAKEN
#include "game/player/input_manager.h"        // Required for: InputManager
#include "game/player/player_view.h"          // Required for: PlayerView
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

constexpr float NEW_TARGET_MAX_DISTANCE_SQ = 999.9f;  // about 31.6 m
constexpr float STRIKE_REACH_SQ = 2.0f;               // √2 m: stand and strike
constexpr float AUTO_ATTACK_REACH_SQ = 4.0f;          // 2 m: the player attacks
constexpr float FACING_TURN_RATE = 3600.0f;           // degrees per second toward a foe
constexpr float CLIP_END_MARGIN = 0.1f;               // seconds before a clip's end = done
constexpr uint8_t STRIKE_COOLDOWN_TICKS = 10;         // one second between an enemy's strikes
constexpr float STRIKE_PHASE = 0.5f;                  // the blow lands past mid-swing
constexpr float MAX_EVASION = 0.75f;                  // a strike always has a chance
constexpr float MAX_DAMAGE_REDUCTION = 0.75f;         // a quarter always gets through
constexpr int32_t CRIT_ROLL_MIN = 91;                 // a roll of 91..99 of 0..99 doubles the blow
constexpr float LOW_HEALTH_SOUND = 0.3f;         // share of health under which the warning sounds
constexpr int32_t DAMAGE_TAKEN_NUMBER = 2;       // damage-number kind of a hit on the player
constexpr float SEPARATION_MIN_SQ = 1e-4f;       // closer than this: no direction to push along
constexpr float PUSH_WHILE_ATTACKING = 0.6f;     // fighters hold their ground
constexpr float PUSH_OTHERWISE = 1.5f;           // bodies that stand or walk
constexpr float PUSH_FROM_PLAYER = 4.0f;         // the player shoves, and is never shoved
constexpr float SEPARATION_CELL_MARGIN = 1.01f;  // cells a little wider than any push reaches
constexpr float SEPARATION_MIN_CELL = 0.5f;      // metres; radii of 0 still file sensibly
constexpr int DAMAGE_VIBRATION_MS = 40;          // the buzz of a blow taken, where a device has one

float DistanceSq(Vec3 a, Vec3 b) {
    return eng::LengthSq(a - b);
}

// Where the current animation stands, 0 up to 1. A state without a clip length never gets
// past the start, so it never reaches the moment of a blow.
float AnimPhase(const HotData& h) {
    if (!(h.animLength > 0)) return 0.0f;
    const float q = h.animTime / h.animLength;
    return q - std::trunc(q);
}

float TurnTowardPoint(float rotY, Vec3 from, Vec3 to) {
    return eng::TurnToward(rotY, eng::HeadingOf(to.x - from.x, to.z - from.z),
                           FACING_TURN_RATE * eng::Time::DeltaTime());
}

void CancelPlayerAttack() {
    if (InputManager* input = InputManager::Instance()) input->CancelAttack();
}

}  // namespace

void EntityManager::DecisionTick() {
    ++_decisionTicks;
    const Vec3 camera = CameraPosition();
    const Vec3 playerPos = _hotPool[0].position;
    const bool onlyLowQuality = Settings::UseOnlyLQ();

    ForgetLostTarget();
    float best = NEW_TARGET_MAX_DISTANCE_SQ;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        HotData& h = _hotPool[i];
        if (!IsAlive(h.state)) continue;
        ChooseLod(h, camera, onlyLowQuality);
        if (h.state == EntityState::Death) {
            RetireIfDeathPlayed(i);
            continue;
        }
        DecideEnemy(i, playerPos, best);
    }
    DriveAutoBattle();
    InterruptAutoAttackOnStick();
    SeparateBodies();
}

Vec3 EntityManager::CameraPosition() const {
    if (_mainCamTransform) return _mainCamTransform->position();
    // Without a camera the levels of detail are measured from the player instead.
    eng::Log::ErrorOnce("EntityManager: main camera missing!");
    return _hotPool[0].position;
}

void EntityManager::ForgetLostTarget() {
    if (bestTarget < 0 || bestTarget >= MAX_ENTITIES) {
        bestTarget = 0;  // written from outside; never index the pools with it
        return;
    }
    const EntityState s = _hotPool[bestTarget].state;
    if (bestTarget >= 1 && (s == EntityState::Inactive || s == EntityState::Dead)) bestTarget = 0;
}

void EntityManager::ChooseLod(HotData& h, Vec3 camera, bool onlyLowQuality) const {
    const float d2 = DistanceSq(h.position, camera);
    if (!onlyLowQuality && d2 < _lod0DistanceSq)
        h.currentLod = 0;
    else if (d2 < _cullingDistanceSq)
        h.currentLod = 1;
    else
        h.currentLod = 255;  // not drawn, still simulated
}

void EntityManager::RetireIfDeathPlayed(int32_t i) {
    HotData& h = _hotPool[i];
    if (h.animTime < h.animLength - CLIP_END_MARGIN) return;
    SetState(i, EntityState::Inactive);
    if (ArenaManager* arena = ArenaManager::Instance()) arena->OnEntityDestroyed(i);
}

void EntityManager::DecideEnemy(int32_t i, Vec3 playerPos, float& best) {
    HotData& h = _hotPool[i];
    if (h.attackCooldown > 0) --h.attackCooldown;

    const float e = DistanceSq(h.position, playerPos);
    if (e < best) {  // the first of equally near slots wins
        best = e;
        bestTarget = i;
    }
    if (h.state == EntityState::Dummy) return;
    if (_hotPool[0].state == EntityState::Dead) {
        StandDown(i);
        return;
    }

    if (e > STRIKE_REACH_SQ) {
        // A strike in progress is finished before the chase goes on.
        const bool midStrike =
            h.state == EntityState::Attack && h.animTime < h.animLength - CLIP_END_MARGIN;
        if (!midStrike) MoveTo(i, playerPos, EntityState::Walk);
        return;
    }
    StandAndStrike(i, playerPos);
}

// The hero has fallen: nobody is left to chase or strike, so the crowd stops where it is.
void EntityManager::StandDown(int32_t i) {
    HotData& h = _hotPool[i];
    h.moveDirection = Vec3(0.0f);
    if (h.state == EntityState::Walk || h.state == EntityState::Attack)
        SetState(i, EntityState::Idle);
}

void EntityManager::StandAndStrike(int32_t i, Vec3 playerPos) {
    HotData& h = _hotPool[i];
    h.moveDirection = Vec3(0.0f);
    h.rotY = TurnTowardPoint(h.rotY, h.position, playerPos);
    SetState(i, EntityState::Attack);  // an attack already playing keeps looping
    if (h.attackCooldown == 0 && AnimPhase(h) > STRIKE_PHASE) {
        h.attackCooldown = STRIKE_COOLDOWN_TICKS;
        StrikePlayer(i, playerPos);
    }
}

void EntityManager::StrikePlayer(int32_t attacker, Vec3 playerPos) {
    // Without a forge the player has no equipment: no evasion, no reduction, bare totals.
    const AnvilManager* forge = AnvilManager::Instance();
    const float evasion = forge ? forge->CachedStats().evasionChance : 0.0f;
    const float reduction = forge ? forge->CachedStats().damageReduction : 0.0f;

    // The draws come in this order: evasion, the blow, the critical roll.
    if (eng::Random::Value() < std::clamp(evasion, 0.0f, MAX_EVASION)) return;
    const float d = static_cast<float>(_entityDataPool[attacker].damage);
    float roll = eng::Random::Range(0.7f * d, 1.3f * d);
    if (eng::Random::IntInclusive(0, 99) >= CRIT_ROLL_MIN) roll *= 2.0f;

    EntityData& player = _entityDataPool[0];
    const float baseArmor = static_cast<float>(player.armor);
    const float armor = forge ? forge->GetTotalArmor(baseArmor) : baseArmor;
    const float kept = 1.0f - std::clamp(reduction, 0.0f, MAX_DAMAGE_REDUCTION);
    const float taken = kept * roll * 1.0f / (armor * 0.06f + 1.0f);
    const int32_t hit = std::max(1, RoundSaturated(taken));

    const float healthBefore = player.health;
    player.health -= static_cast<float>(hit);
    CameraShake::Add(CameraShake::DAMAGE_TAKEN);
    eng::DeviceFeedback::Vibrate(DAMAGE_VIBRATION_MS);
    if (DamageNumbersManager)
        DamageNumbersManager->SpawnNumber(0, playerPos, hit, DAMAGE_TAKEN_NUMBER);
    const float maxHealth = forge ? forge->GetTotalMaxHealth(player.healthMax) : player.healthMax;
    if (PlayerView* view = PlayerView::Instance()) view->OnPlayerDamage(player.health, maxHealth);
    if (player.health > 0) {
        SoundManager::PlayAt("PlayerHurt", playerPos);
        // The warning sounds once as health falls under the low mark, not on every blow there.
        const float low = LOW_HEALTH_SOUND * maxHealth;
        if (healthBefore > low && player.health <= low) SoundManager::PlayFlat("LowHealth");
    }
    if (player.health <= 0) KillPlayer(attacker);
}

// Runs again for every strike that lands on a player already dead: the health bar clamps at 0
// and the bridge reports the end of a match only once.
void EntityManager::KillPlayer(int32_t attacker) {
    if (_hotPool[0].state != EntityState::Dead) {
        SoundManager::PlayFlat("PlayerDeath");
        SoundManager::DuckMusic(2.0f);
    }
    _autoBattle = false;
    CancelPlayerAttack();
    _hotPool[attacker].moveDirection = Vec3(0.0f);
    SetState(0, EntityState::Dead);
    if (_animator) _animator->SetBool(IsDeadHash, true);
    if (TelegramBridge* bridge = TelegramBridge::Instance()) bridge->FinishDungeon();
}

void EntityManager::DriveAutoBattle() {
    if (!_autoBattle || _isManualInputActive) return;
    HotData& player = _hotPool[0];
    if (bestTarget < 1) {
        player.moveDirection = Vec3(0.0f);
        if (_entityDataPool[0].health > 0) SetState(0, EntityState::Idle);
        return;
    }
    const Vec3 target = _hotPool[bestTarget].position;
    const float dx = target.x - player.position.x, dz = target.z - player.position.z;
    if (dx * dx + dz * dz > AUTO_ATTACK_REACH_SQ) {
        MoveTo(0, target, EntityState::Run);
        return;
    }
    player.moveDirection = Vec3(0.0f);
    player.rotY = TurnTowardPoint(player.rotY, player.position, target);
    if (player.state == EntityState::Attack) return;
    // Written directly: the attack animation delivers the blow and returns the state to Idle.
    player.state = EntityState::Attack;
    // The action is drawn even when no input listens, so the draws of a run do not depend on
    // how the scene is wired.
    const int32_t action = eng::Random::IntInclusive(0, 2);
    if (InputManager* input = InputManager::Instance()) input->OnPlayerAttack(action);
}

void EntityManager::InterruptAutoAttackOnStick() {
    if (_autoBattle && _isManualInputActive && _hotPool[0].state == EntityState::Attack)
        CancelPlayerAttack();
}

void EntityManager::SeparateBodies() {
    // The bodies that take part, in slot order: the player always, the others unless free.
    int32_t* present = _separationSlots;
    int32_t count = 0;
    present[count++] = 0;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i)
        if (_hotPool[i].state != EntityState::Inactive) present[count++] = i;

    // The pushes must add up exactly as in a pass over all pairs (j, k), j < k, in slot order.
    // The player's pairs come first for every body there, so they go first here too.
    for (int32_t b = 1; b < count; ++b) PushApart(0, present[b]);

    // Then, for each other body in turn, its later neighbours in ascending order: only bodies
    // in neighbouring cells can overlap.
    float widest = 0;
    for (int32_t n = 1; n < count; ++n) widest = std::max(widest, _coldPool[present[n]].radius);
    const float cell = std::max(2.0f * widest * SEPARATION_CELL_MARGIN, SEPARATION_MIN_CELL);
    _separationGrid.Build(_hotPool, _coldPool, present + 1, count - 1, cell);
    int32_t* later = _separationNeighbours;
    for (int32_t a = 1; a < count; ++a) {
        const int32_t j = present[a];
        const int32_t n = _separationGrid.LaterOverlaps(j, later);
        for (int32_t b = 0; b < n; ++b) PushApart(j, later[b]);
    }
}

void EntityManager::PushApart(int32_t j, int32_t k) {
    HotData& hj = _hotPool[j];
    HotData& hk = _hotPool[k];
    const float dx = hk.position.x - hj.position.x, dz = hk.position.z - hj.position.z;
    const float d2 = dx * dx + dz * dz;
    const float r = _coldPool[j].radius + _coldPool[k].radius;
    if (!(d2 > SEPARATION_MIN_SQ && d2 < r * r)) return;  // apart, or on the same point

    const float d = std::sqrt(d2);
    const float overlap = r - d;
    float px = overlap * (dx / d), pz = overlap * (dz / d);
    if (j == 0) {
        hk.pushVelocity.x += px * PUSH_FROM_PLAYER;
        hk.pushVelocity.z += pz * PUSH_FROM_PLAYER;
        return;
    }
    const bool fighting = hj.state == EntityState::Attack || hk.state == EntityState::Attack;
    const float factor = fighting ? PUSH_WHILE_ATTACKING : PUSH_OTHERWISE;
    px *= factor;
    pz *= factor;
    hj.pushVelocity.x -= px;
    hj.pushVelocity.z -= pz;
    hk.pushVelocity.x += px;
    hk.pushVelocity.z += pz;
}

void EntityManager::ToggleAutoHunt() {
    HotData& player = _hotPool[0];
    if (player.state == EntityState::Dead) return;
    _autoBattle = !_autoBattle;
    player.moveDirection = Vec3(0.0f);
    SetState(0, EntityState::Idle);
    if (!_autoBattle) CancelPlayerAttack();
}

}  // namespace game
