// Creation of the crowd owner, spawning into slots and state changes.
#include <cmath>

#include "engine/animation/animator.h"      // Required for: Animator
#include "engine/core/log.h"                // Required for: Log
#include "engine/core/random.h"             // Required for: Random
#include "engine/scene/game_object.h"       // Required for: GameObject, Destroy
#include "engine/scene/world.h"             // Required for: FindWithTag, FindGameObjectsWithTag
#include "game/arena/arena_manager.h"       // Required for: ArenaManager::OnBoss_1_ChangedAnimation
#include "game/bridge/telegram_bridge.h"    // Required for: TelegramBridge
#include "game/crowd/entity_manager.h"      // Required for: EntityManager
#include "game/equipment/item_generator.h"  // Required for: ItemGenerator
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager

namespace game {

// Sets up the fixed entity slots and fills them: slot 0 is the player, slot 1 a much stronger
// enemy, the rest ordinary crowd. Awake has to run before any spawn because it resets every pool.
// A spawn derives its numbers from the level, scales them, picks a point of interest and ends in
// SetState, which also loads the animation for the new state. The point picked here is only noted
// down; the school tick later turns it into a held claim.
const int32_t EntityManager::IsDeadHash = eng::Animator::StringToHash("Dead");

namespace {

// Powers as the game's formulas state them: single-precision base and result.
float PowF(float base, float exponent) {
    // The float base is widened as it stands, so 1.1111f keeps its single-precision error. Passing
    // double constants instead could move a result across an integer boundary where callers
    // truncate.
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// Round-half-to-even of a single-precision product, as every statistic is rounded.
int32_t RoundStat(float v) {
    // Halves go to the even neighbour: 22.5 gives 22 and 23.5 gives 24.
    return eng::RoundHalfToEven(static_cast<double>(v));
}

}  // namespace

// Some levels share a colour (7 with 8, 13 with 18, 14 to 16), so a tint can't be mapped back to
// one level.
Tint EntityManager::LevelTint(int level) {
    switch (level) {
        case 3:
            return {255, 200, 200, 255};
        case 4:
            return {255, 100, 100, 255};
        case 5:
            return {255, 50, 50, 255};
        case 6:
            return {255, 150, 50, 255};
        case 7:
        case 8:
            return {255, 250, 50, 255};
        case 9:
            return {255, 50, 150, 255};
        case 10:
            return {255, 50, 250, 255};
        case 11:
            return {0, 50, 250, 255};
        case 12:
            return {0, 150, 250, 255};
        case 13:
        case 18:
            return {0, 250, 250, 255};
        case 14:
        case 15:
        case 16:
            return {0, 250, 50, 255};
        case 17:
            return {0, 250, 150, 255};
        default:
            return {255, 255, 255, 255};  // 1, 2 and 19 upward
    }
}

void EntityManager::Awake() {
    if (TelegramBridge* bridge = TelegramBridge::Instance())
        bridge->StartDungeon();
    else
        eng::Log::ErrorOnce("EntityManager: TelegramBridge missing!");

    // Squared once so distances can be compared without a square root. A later change of
    // lod0Distance does not reach this copy by itself.
    _lod0DistanceSq = lod0Distance * lod0Distance;
    if (!instance_)
        instance_ = this;
    else
        eng::Destroy(gameObject());  // a duplicate; it still finishes setting itself up

    if (eng::GameObject* cam = eng::FindWithTag("MainCamera"))
        _mainCamTransform = &cam->transform();
    // Must precede the player's numbers below, since it resets slot 0 as well.
    InitPools();
    CollectDesks();

    EntityData& player = _entityDataPool[0];
    player.armor = 4;
    player.damage = 150;
    player.level = 1;
    // Gives 111.11, the level 1 step of the growth used for enemies, but on a base of 100 instead
    // of 70.
    player.healthMax = player.health = 1.1111f * 100.0f;

    ItemGenerator::GodRollCharges = 0;  // charges never carry over into a new level
}

void EntityManager::OnDestroy() {
    // Only the registered owner clears the pointer, so destroying a duplicate leaves the first one
    // reachable.
    if (instance_ == this) instance_ = nullptr;
}

void EntityManager::InitPools() {
    for (int32_t i = 0; i < MAX_ENTITIES; ++i) {
        _hotPool[i] = HotData{};
        _coldPool[i] = ColdData{};
        _entityDataPool[i] = EntityData{};
    }
    _hotPool[0].state = EntityState::Idle;
    _hotPool[0].typeId = 0;
    _coldPool[0].radius = 0.7f;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        _hotPool[i].state = EntityState::Inactive;
        _hotPool[i].animLength = 0;
        _coldPool[i].radius = 0.35f;
        // -1 means no waypoint known yet; WalkRoute then looks up the nearest one.
        _coldPool[i].currentWaypointIndex = -1;
    }
    // Looks come from the generator's state as the scene starts, read without drawing from it.
    DrawSlotLooks(LookSeedOf(eng::Random::GetState()), _slotLooks, MAX_ENTITIES);
    // Starts at 1 so the player's slot is never picked. This draw advances the generator, so it
    // has to stay after the state is read for the looks.
    rivalId = eng::Random::IntInclusive(1, MAX_ENTITIES - 1);
}

void EntityManager::CollectDesks() {
    std::vector<eng::GameObject*> desks;
    eng::FindGameObjectsWithTag("desk", desks);
    _deskPositions.clear();
    for (eng::GameObject* d : desks) {
        // The position is copied before the object is destroyed; from here on only the list
        // remembers the desk.
        _deskPositions.push_back(d->transform().position());
        eng::Destroy(d);
    }
    eng::Log::Info("desk positions: {0}", _deskPositions.size());
}

void EntityManager::SpawnEntity(int32_t index, uint8_t typeId, uint8_t level, Vec3 spawnPos,
                                EntityState initialState) {
    // Slot 0 is refused along with indexes out of range, so a spawn can't overwrite the player.
    if (index < 1 || index >= MAX_ENTITIES) return;
    HotData& h = _hotPool[index];
    EntityData& d = _entityDataPool[index];

    if (level < 1) level = 1;
    d.level = level;
    const float L = level;
    // Level 10 gives about 200.7 health.
    d.healthMax = d.health = 70.0f * PowF(1.1111f, L);
    // Truncated, not rounded: level 2 gets 0 armour and level 10 gets 3.
    d.armor = static_cast<int32_t>(L * 0.35f);
    // Extra damage growth starts at level 13. Level 12 deals 109 (109.2 rounded), level 13 deals
    // 125 (118.3 * 1.06 = 125.4).
    const float growth = L < 13 ? 1.0f : PowF(1.06f, L - 12.0f);
    d.damage = RoundStat(L * 9.1f * growth);
    d.baseExp = static_cast<int32_t>(50.0f * PowF(1.1f, L));
    d.baseSp = static_cast<int32_t>(5.0f * PowF(1.1f, L));
    d.baseGold = static_cast<int32_t>(PowF(1.2f, L));
    d.enemyType = 1;

    h.position = spawnPos;
    h.moveDirection = Vec3(0.0f);
    h.typeId = typeId;
    h.animTime = eng::Random::Range(0.0f, 1.0f);

    // At level 1, damage 9 becomes 22 (22.5 rounded to even) and armour 0 becomes 9 (4 * 2.2 =
    // 8.8). Rewards multiply the already truncated values, so gold 1 becomes 15, not 18.
    if (index == 1) {
        d.healthMax *= 38.0f;
        d.health = d.healthMax;
        d.damage = RoundStat(static_cast<float>(d.damage) * 2.5f);
        d.armor = RoundStat(static_cast<float>(d.armor + 4) * 2.2f);
        d.baseExp *= 15;
        d.baseSp *= 15;
        d.baseGold *= 15;
        d.enemyType = 10;
        h.tint = {0, 0, 0, 0};
    } else {
        // Set before the roll, because an elite result replaces the level's colour.
        h.tint = LevelTint(level);
        ApplyEliteRoll(index, eng::Random::IntInclusive(0, 200));
    }

    // A reused slot would otherwise keep its last occupant's activity, such as Left, and never
    // decide anything.
    _schoolAgents[index] = SchoolAgent{};
    AssignPointOfInterest(index, spawnPos);
    SetState(index, initialState);
}

// Of the 201 equally likely rolls, 3 give type 4, 6 give type 3, 10 give type 2 and 182 change
// nothing. A level 10 enemy rolling 5 goes from damage 91 to 155, armour 3 to 4 (4.5 to even) and
// experience 129 to 387.
void EntityManager::ApplyEliteRoll(int32_t index, int32_t r) {
    HotData& h = _hotPool[index];
    EntityData& d = _entityDataPool[index];
    int32_t rewardFactor = 1;
    if (r <= 2) {
        d.enemyType = 4;
        d.damage = RoundStat(static_cast<float>(d.damage) * 2.1f);
        d.armor *= 2;
        d.healthMax *= 4.0f;
        rewardFactor = 4;
        h.tint = {0, 0, 255, 255};
    } else if (r <= 8) {
        d.enemyType = 3;
        d.damage = RoundStat(static_cast<float>(d.damage) * 1.7f);
        d.armor = RoundStat(static_cast<float>(d.armor) * 1.5f);
        d.healthMax *= 3.0f;
        rewardFactor = 3;
        h.tint = {255, 1, 0, 255};
    } else if (r <= 18) {
        d.enemyType = 2;
        d.damage = RoundStat(static_cast<float>(d.damage) * 1.35f);
        d.healthMax *= 2.0f;
        rewardFactor = 2;
        h.tint = {0, 1, 255, 255};
    } else {
        return;
    }
    // The tiers scale only healthMax, so health is refilled to match.
    d.health = d.healthMax;
    d.baseExp *= rewardFactor;
    d.baseSp *= rewardFactor;
    d.baseGold *= rewardFactor;
}

void EntityManager::AssignPointOfInterest(int32_t index, Vec3 spawnPos) {
    ColdData& c = _coldPool[index];
    c.panicDesire = 0;
    c.isSuspicious = 0;
    // Stays 0 even when a point is found below; ChooseNextPoint sets it when it adopts the two
    // indexes as a claim.
    c.isUsingPOI = 0;
    c.targetWaypointIndex = -1;
    c.assignedPOIIndex = -1;

    // A level without a baked graph has no points to claim: the entity simply has no target.
    WaypointManager* graph = WaypointManager::Instance();
    int32_t poi = -1;
    const int32_t waypoint = graph ? graph->GetRandomWaypointWithFreePOI(poi) : -1;
    // With both indexes left at -1, ChooseNextPoint skips the spawn point and goes by desire.
    if (waypoint < 0) {
        c.targetDestination = Vec3(0.0f);
        return;
    }
    c.targetWaypointIndex = waypoint;
    c.assignedPOIIndex = poi;
    // The route starts from where the entity stands, not from the waypoint that owns its point.
    c.currentWaypointIndex = GetNearestWaypoint(spawnPos);
    c.targetDestination = graph->nodes[static_cast<size_t>(waypoint)]
                              .pointsOfInterest[static_cast<size_t>(poi)]
                              .position;
}

void EntityManager::SetState(int32_t index, EntityState newState) {
    if (index < 0 || index >= MAX_ENTITIES) return;
    HotData& h = _hotPool[index];
    // Repeating a state neither restarts the clip nor replaces its frames, so a seated pose set
    // after Idle lasts until the state really changes.
    if (h.state == newState) return;
    h.state = newState;

    if (index == 0) {
        if (_animator)
            _animator->SetBool(IsDeadHash,
                               newState == EntityState::Dead || newState == EntityState::Death);
        else
            eng::Log::ErrorOnce("EntityManager: player animator missing!");
        // The player is driven by the animator, so the atlas fields below are not touched for slot
        // 0.
        return;
    }
    if (index == 1)
        if (ArenaManager* arena = ArenaManager::Instance()) arena->OnBoss_1_ChangedAnimation();

    // Without animations for the type, the state still changes but the old frames stay.
    if (h.typeId >= entityConfigs.size() || entityConfigs[h.typeId].stateAnimations.empty()) return;
    const StateAnimationData& anim = entityConfigs[h.typeId].GetAnimationForState(newState);
    h.animTime = 0;
    h.atlasOffset = anim.atlasOffset;
    h.atlasScale = anim.atlasScale;
    h.animLength = anim.animLength;
}

// Compares on the ground plane, ignoring height; on a tie the lower index wins. It returns 0 for a
// missing or empty graph too, so callers must check that a node exists before indexing.
int32_t EntityManager::GetNearestWaypoint(Vec3 position) const {
    const WaypointManager* graph = WaypointManager::Instance();
    if (!graph) return 0;
    int32_t best = 0;
    float bestSq = INFINITY;
    for (size_t i = 0; i < graph->nodes.size(); ++i) {
        const Vec3& p = graph->nodes[i].position;
        const float dx = p.x - position.x, dz = p.z - position.z;
        const float sq = dx * dx + dz * dz;
        if (sq < bestSq) {
            bestSq = sq;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

void EntityManager::DeactivateAllStudents() {
    // Only the destination changes: state, activity and any claimed point stay as they were.
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) _coldPool[i].targetDestination = _entrancePoint;
}

}  // namespace game
