// The sword strike: up to seven enemies within a radius and 60° of the player's facing, hit
// with the equipment's totals; hit rings and damage numbers; kills with experience, gold and
// forge charges; and the player's heal by lifesteal and per kill. Every collaborator it calls
// may be missing: the call is skipped, and without a forge the bare base values count.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/random.h"           // Required for: Random
#include "game/arena/ability_manager.h"   // Required for: AbilityManager
#include "game/bridge/telegram_bridge.h"  // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"    // Required for: EntityManager, StrikeFigures, StrikeTally
#include "game/equipment/anvil_manager.h"     // Required for: AnvilManager
#include "game/hud/damage_numbers_manager.h"  // Required for: DamageNumbersManager
#include "game/player/camera_shake.h"         // Required for: CameraShake, CRIT, KILL
#include "game/player/player_view.h"          // Required for: PlayerView
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

namespace {

constexpr int32_t MAX_STRIKE_HITS = 7;
constexpr float POINT_BLANK_SQ = 1e-4f;    // no direction to the target: never hit
constexpr float STRIKE_CONE_COS = 0.5f;    // 60° either side of the facing
constexpr float BASE_CRIT_CHANCE = 0.05f;  // even without equipment one hit in twenty
constexpr float BASE_CRIT_MULT = 1.5f;     // a critical hit without equipment
constexpr float MAX_ARMOR_PENETRATION = 0.95f;
constexpr int32_t GOLD_DROP_PERCENT = 70;
constexpr float HIT_MARK_HEIGHT = 1.0f;  // rings and numbers over a hit enemy
constexpr float XP_MARK_HEIGHT = 1.5f;   // the experience number over the player
constexpr int32_t HIT_NUMBER = 0;
constexpr int32_t CRIT_NUMBER = 1;
constexpr int32_t XP_NUMBER = 5;
constexpr float KILL_HEAL_FRACTION = 0.01f;  // of the total maximum health, per kill
constexpr float KILL_HEAL_FLAT = 10.0f;      // hit points per kill

float TotalMaxHealth(const AnvilManager* forge, float baseMax) {
    return forge ? forge->GetTotalMaxHealth(baseMax) : baseMax;
}

}  // namespace

int32_t EntityManager::RoundSaturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return eng::RoundHalfToEven(v);
}

bool EntityManager::CanBeStruck(EntityState s) {
    switch (s) {
        case EntityState::Idle:
        case EntityState::Walk:
        case EntityState::Run:
        case EntityState::Attack:
        case EntityState::Dummy:
            return true;
        default:
            return false;  // free, dead or already dying
    }
}

bool EntityManager::InStrikeCone(Vec3 playerPos, Vec3 facing, Vec3 target, float radiusSq) {
    const float dx = target.x - playerPos.x, dz = target.z - playerPos.z;
    const float d2 = dx * dx + dz * dz;
    if (!(d2 > POINT_BLANK_SQ && d2 <= radiusSq)) return false;
    const float d = std::sqrt(d2);
    return glm::dot(facing, Vec3(dx / d, 0.0f, dz / d)) >= STRIKE_CONE_COS;
}

EntityManager::StrikeFigures EntityManager::ReadStrikeFigures() const {
    const AnvilManager* forge = AnvilManager::Instance();
    const EquipmentStats stats = forge ? forge->CachedStats() : EquipmentStats{};
    const float baseDamage = static_cast<float>(_entityDataPool[0].damage);
    StrikeFigures f;
    f.critChance = std::clamp(stats.critChance + BASE_CRIT_CHANCE, 0.0f, 1.0f);
    f.critMult = stats.critMultiplier + BASE_CRIT_MULT;
    f.armorKept = 1.0f - std::clamp(stats.armorPenetration, 0.0f, MAX_ARMOR_PENETRATION);
    f.lifesteal = stats.lifesteal;
    f.attack = forge ? forge->GetTotalAttack(baseDamage) : baseDamage;
    return f;
}

int32_t EntityManager::ApplyDamageInArea(Vec3 /*center: the strike is measured from slot 0*/,
                                         float radius) {
    const Vec3 playerPos = _hotPool[0].position;
    const Vec3 facing = eng::FacingOf(_hotPool[0].rotY);
    const StrikeFigures figures = ReadStrikeFigures();
    const float radiusSq = radius * radius;

    StrikeTally tally;
    for (int32_t i = 1; i < MAX_ENTITIES && tally.hits < MAX_STRIKE_HITS; ++i) {
        if (!CanBeStruck(_hotPool[i].state)) continue;
        if (!InStrikeCone(playerPos, facing, _hotPool[i].position, radiusSq)) continue;
        StrikeEntity(i, figures, tally);
    }
    PayExperience(tally.xp, playerPos);
    HealAfterStrike(tally, figures.lifesteal);
    if (tally.kills > 0)
        CameraShake::Add(CameraShake::KILL);
    else if (tally.anyCrit)
        CameraShake::Add(CameraShake::CRIT);

    if (tally.anyCrit) return 2;
    return tally.totalDamage > 0 ? 1 : 0;
}

void EntityManager::StrikeEntity(int32_t i, const StrikeFigures& f, StrikeTally& tally) {
    const HotData& h = _hotPool[i];
    EntityData& d = _entityDataPool[i];

    // The draws come in this order: the critical roll, the blow, then a kill's gold.
    const float v = eng::Random::Value();
    float roll = eng::Random::Range(0.85f * f.attack, 1.15f * f.attack);
    const bool critical = v < f.critChance;
    if (critical) roll *= f.critMult;
    const float armor = std::max(0.0f, static_cast<float>(d.armor) * f.armorKept);
    const int32_t dmg = std::max(1, RoundSaturated(roll / (armor * 0.06f + 1.0f)));

    const Vec3 mark = h.position + Vec3(0.0f, HIT_MARK_HEIGHT, 0.0f);
    SpawnHitRing(mark);
    if (DamageNumbersManager)
        DamageNumbersManager->SpawnNumber(i, mark, dmg, critical ? CRIT_NUMBER : HIT_NUMBER);

    d.health -= static_cast<float>(dmg);
    if (d.health <= 0) RewardKill(i, tally);

    tally.totalDamage += dmg;
    tally.anyCrit = tally.anyCrit || critical;
    ++tally.hits;
}

void EntityManager::RewardKill(int32_t i, StrikeTally& tally) {
    const EntityData& d = _entityDataPool[i];
    SetState(i, EntityState::Death);  // the decision tick retires it when the clip has played
    SoundManager::PlayAt("EnemyDeath", _hotPool[i].position);  // its own gap keeps a crowd quiet
    // Elite tiers give 1, 2 or 3 forge charges, the boss 9.
    if (d.enemyType >= 2)
        if (AnvilManager* forge = AnvilManager::Instance()) forge->AppendCharges(d.enemyType - 1);
    ++tally.kills;
    tally.xp += d.baseExp;
    const int32_t gold = RollGoldDrop(d.baseGold);
    if (gold >= 1)
        if (TelegramBridge* bridge = TelegramBridge::Instance()) bridge->CollectGold(gold);
}

int32_t EntityManager::RollGoldDrop(int32_t baseGold) {
    if (eng::Random::IntInclusive(0, 99) >= GOLD_DROP_PERCENT) return 0;
    const float base = static_cast<float>(baseGold);
    return RoundSaturated(eng::Random::Range(0.5f * base, 1.5f * base));
}

void EntityManager::PayExperience(int64_t xp, Vec3 playerPos) {
    if (xp <= 0) return;
    const auto shown = static_cast<int32_t>(std::min<int64_t>(xp, INT32_MAX));
    if (DamageNumbersManager)
        DamageNumbersManager->SpawnNumber(0, playerPos + Vec3(0.0f, XP_MARK_HEIGHT, 0.0f), shown,
                                          XP_NUMBER);
    if (AbilityManager* ability = AbilityManager::Instance())
        ability->OnXpCollected(static_cast<float>(xp));
}

void EntityManager::HealAfterStrike(const StrikeTally& tally, float lifesteal) {
    EntityData& player = _entityDataPool[0];
    const AnvilManager* forge = AnvilManager::Instance();
    const float maxHealth = TotalMaxHealth(forge, player.healthMax);

    float heal = 0;
    if (lifesteal > 0 && tally.totalDamage > 0)
        heal += lifesteal * static_cast<float>(tally.totalDamage);
    if (tally.kills >= 1)
        heal += static_cast<float>(tally.kills) * (KILL_HEAL_FRACTION * maxHealth + KILL_HEAL_FLAT);
    if (!(heal > 0) || !(player.health > 0)) return;  // a dead player is not healed

    player.health = std::min(player.health + heal, maxHealth);
    if (PlayerView* view = PlayerView::Instance()) view->OnPlayerDamage(player.health, maxHealth);
}

void EntityManager::SpawnHitRing(Vec3 worldPos) {
    // A ring buffer: the eighth ring in a row overwrites the first, whatever its age.
    HitRingLogic& ring = _hitRingPool[_nextHitRingIndex];
    ring.pos = worldPos;
    ring.age = 0;
    ring.active = true;
    _nextHitRingIndex = (_nextHitRingIndex + 1) % MAX_HIT_RINGS;
}

}  // namespace game
