// The knife: the stab's strike frame kills the nearest live entity within 1 m and 45° of the
// player's facing outright. The kill frees the slot and leaves a ragdoll body, posed like the
// frame the entity was showing, tinted like it and thrown by the blow. Everyone within 15 m who
// faces the victim (within about 60°) with no wall or scenery in between panics and is marked a
// witness (one who escapes the school can name the killer).
#include <cmath>

#include "engine/core/log.h"                   // Required for: Log
#include "engine/physics/layers.h"             // Required for: Layers, LayerMask
#include "engine/physics/physics.h"            // Required for: Physics
#include "game/crowd/entity_manager.h"         // Required for: EntityManager
#include "game/interaction/ragdoll_manager.h"  // Required for: RagdollManager
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager
#include "game/presentation/sound_manager.h"   // Required for: SoundManager
#include "game/school/end_screen.h"            // Required for: EndScreen::OnKill, OnPanic

namespace game {

namespace {

constexpr float KNIFE_REACH_SQ = 1.0f;         // within 1 m
constexpr float KNIFE_CONE_COS = 0.70710677f;  // within 45° of the facing
constexpr float BLOW_FORCE = 5.0f;             // impulse along the facing
constexpr float WITNESS_RANGE_SQ = 225.0f;     // within 15 m of the victim
constexpr float WITNESS_CONE_COS = 0.49999997f;
constexpr float EYE_HEIGHT = 1.5f;  // witnesses look from here
constexpr int32_t WITNESS_PANIC = 100;

Vec3 UnitOrZero(Vec3 v) {
    const float len = glm::length(v);
    return len > 0 ? v / len : Vec3(0.0f);
}

}  // namespace

int32_t EntityManager::FindKnifeVictim(Vec3 playerPos, Vec3 facing) const {
    int32_t victim = -1;
    float best = INFINITY;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        const HotData& h = _hotPool[i];
        if (!IsAlive(h.state)) continue;
        const Vec3 d = h.position - playerPos;
        const float d2 = glm::dot(d, d);
        if (d2 > KNIFE_REACH_SQ || d2 >= best) continue;
        if (glm::dot(UnitOrZero(d), facing) <= KNIFE_CONE_COS) continue;
        best = d2;
        victim = i;
    }
    return victim;
}

int32_t EntityManager::KnifeVictimNow() const {
    const HotData& player = _hotPool[0];
    return FindKnifeVictim(player.position, eng::FacingOf(player.rotY));
}

void EntityManager::OnMeleeStrike() {
    const HotData& player = _hotPool[0];
    const Vec3 facing = eng::FacingOf(player.rotY);
    const Vec3 force = BLOW_FORCE * facing + player.moveDirection;  // her motion adds to the blow
    const int32_t victim = FindKnifeVictim(player.position, facing);
    if (victim < 0) return;
    KillEntity(victim, force);
    AlarmWitnesses(victim);
}

bool EntityManager::SeesThroughClearAir(int32_t watcher, Vec3 target) const {
    const Vec3 from = _hotPool[watcher].position;
    const Vec3 d = target - from;
    const float dist = glm::length(d);
    const eng::LayerMask mask = eng::Layers::GetMask({"Wall", "Enviroment"});
    if (mask == 0 || dist <= 0) return true;
    return !eng::Physics::Raycast(from + Vec3(0, EYE_HEIGHT, 0), d / dist, dist, mask);
}

bool EntityManager::WouldWitness(int32_t watcher, Vec3 at) const {
    if (watcher < 1 || watcher >= MAX_ENTITIES) return false;
    const HotData& h = _hotPool[watcher];
    if (!IsAlive(h.state)) return false;
    const Vec3 d = at - h.position;
    if (glm::dot(d, d) > WITNESS_RANGE_SQ) return false;
    if (glm::dot(UnitOrZero(d), eng::FacingOf(h.rotY)) <= WITNESS_CONE_COS) return false;
    return SeesThroughClearAir(watcher, at);
}

void EntityManager::AlarmWitnesses(int32_t victim) {
    const Vec3 at = _hotPool[victim].position;
    for (int32_t w = 1; w < MAX_ENTITIES; ++w) {
        if (w == victim || !WouldWitness(w, at)) continue;
        ColdData& c = _coldPool[w];
        c.panicDesire = static_cast<uint8_t>(c.panicDesire + WITNESS_PANIC);
        c.isWitness = 1;  // she saw the killer: escaping, she can name her
        if (EndScreen* end = EndScreen::Instance()) end->OnPanic(WITNESS_PANIC);
    }
}

void EntityManager::KillEntity(int32_t index, Vec3 force) {
    if (index < 1 || index >= MAX_ENTITIES) return;
    const EntityState s = _hotPool[index].state;
    if (s == EntityState::Inactive || s == EntityState::Dead) return;
    if (EndScreen* end = EndScreen::Instance()) end->OnKill(index == rivalId);
    SoundManager::PlayAt("KnifeStab", _hotPool[index].position);

    ColdData& c = _coldPool[index];
    if (WaypointManager* graph = WaypointManager::Instance();
        graph && c.targetWaypointIndex >= 0 && c.assignedPOIIndex >= 0)
        graph->ReleasePOI(c.targetWaypointIndex, c.assignedPOIIndex);
    c.isUsingPOI = 0;
    c.targetWaypointIndex = -1;
    c.assignedPOIIndex = -1;

    RequestBody(index, force);
    SetState(index, EntityState::Inactive);
}

// The body starts from the pose the entity was showing: its state's clip (or its seated one) at
// the phase it had reached, its own tint and the look it was drawn with.
void EntityManager::RequestBody(int32_t index, Vec3 force) {
    RagdollManager* bodies = RagdollManager::Instance();
    if (!bodies) {
        eng::Log::ErrorOnce("EntityManager: RagdollManager missing! A kill leaves no body");
        return;
    }
    const HotData& h = _hotPool[index];
    const eng::AnimationClip* clip = nullptr;
    if (h.typeId < entityConfigs.size() && !entityConfigs[h.typeId].stateAnimations.empty()) {
        const EntityConfigSO& type = entityConfigs[h.typeId];
        // A seated student plays her type's seated clip in the Idle state.
        const StateAnimationData& seated = type.seatedAnimation;
        const bool sitting = h.state == EntityState::Idle && !seated.sourceClip.empty() &&
                             h.atlasOffset == seated.atlasOffset;
        clip = bodies->FindClip(sitting ? seated.sourceClip
                                        : type.GetAnimationForState(h.state).sourceClip);
    }
    const float q = h.animLength > 0 ? h.animTime / h.animLength : 0.0f;
    const float phase = q - std::trunc(q);
    bodies->RequestRagdoll(h.typeId, h.position, h.rotY, clip, phase, PackTint(h.tint), force,
                           VariantOf(index));
}

}  // namespace game
