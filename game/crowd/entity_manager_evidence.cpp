// Evidence records: a small fixed pool of things that betray the player (a body, a weapon),
// each tied to the waypoint nearest to it. An entity at that waypoint or at one whose edges lead
// there, looking toward the record and nearer than 10 m, is alarmed: its panic grows by the
// record's power and the day's panic score with it. Walls are not tested: a record is seen
// from the waypoint graph's neighbourhood, which the graph's own edges already keep to one room
// and its doorways. Records never expire.
#include <cmath>

#include "engine/core/log.h"                   // Required for: Log
#include "game/crowd/entity_manager.h"         // Required for: EntityManager
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager
#include "game/school/end_screen.h"  // Required for: EndScreen::OnPanic

namespace game {

namespace {

constexpr float NOTICE_DISTANCE_SQ = 100.0f;  // closer than 10 m
constexpr float NOTICE_CONE_COS = 0.7f;       // within about 45.6° of the facing
constexpr float MIN_DIRECTION = 1e-5f;        // shorter offsets have no direction

}  // namespace

int32_t EntityManager::CreateEvidence(int32_t owner, EvidenceType type, Vec3 pos, int32_t power,
                                      float duration) {
    for (int32_t k = 0; k < MAX_EVIDENCE; ++k) {
        EvidenceData& e = _evidencePool[k];
        if (e.isActive) continue;
        e.position = pos;
        e.isActive = true;
        e.typeId = type;
        e.timer = duration;
        e.waypointIndex = GetNearestWaypoint(pos);
        e.creatorEntityId = owner;
        e.power = power;
        return k;
    }
    return -1;
}

void EntityManager::UpdateEvidencePosition(int32_t index, Vec3 pos) {
    if (index < 0 || index >= MAX_EVIDENCE) {
        eng::Log::ErrorOnce("EntityManager: UpdateEvidencePosition with an index outside 0..63");
        return;
    }
    _evidencePool[index].position = pos;
    _evidencePool[index].waypointIndex = GetNearestWaypoint(pos);
}

bool EntityManager::IsNeighbor(int32_t myWp, int32_t targetWp) const {
    const WaypointManager* graph = WaypointManager::Instance();
    if (!graph || myWp < 0 || myWp >= static_cast<int32_t>(graph->nodes.size())) return false;
    for (int32_t next : graph->nodes[static_cast<size_t>(myWp)].nextPointIndices)
        if (next == targetWp) return true;
    return false;
}

bool EntityManager::CanSeeEvidence(int32_t entityIndex, Vec3 evidencePos) const {
    const HotData& h = _hotPool[entityIndex];
    const Vec3 d = evidencePos - h.position;
    const float len = glm::length(d);
    const Vec3 dir = len < MIN_DIRECTION ? Vec3(0.0f) : d / len;
    return glm::dot(dir, eng::FacingOf(h.rotY)) > NOTICE_CONE_COS;
}

void EntityManager::CheckEvidenceForEntity(int32_t entityIndex) {
    if (entityIndex < 0 || entityIndex >= MAX_ENTITIES) return;
    ColdData& c = _coldPool[entityIndex];
    const int32_t w = c.currentWaypointIndex;
    if (w < 0) return;
    const Vec3 at = _hotPool[entityIndex].position;
    for (const EvidenceData& e : _evidencePool) {
        if (!e.isActive || e.creatorEntityId == entityIndex) continue;
        if (e.waypointIndex != w && !IsNeighbor(w, e.waypointIndex)) continue;
        if (!CanSeeEvidence(entityIndex, e.position)) continue;
        const Vec3 d = e.position - at;
        if (glm::dot(d, d) >= NOTICE_DISTANCE_SQ) continue;
        c.panicDesire = static_cast<uint8_t>(c.panicDesire + e.power);  // wraps modulo 256
        if (EndScreen* end = EndScreen::Instance()) end->OnPanic(e.power);
        return;
    }
}

}  // namespace game
