// Routing of the school day over the baked waypoint graph: the next hop toward a target by an
// A* search on static scratch arrays (a waypoint under a closed door cannot be entered), giving
// up a claimed point of interest, and the desires the lessons set at their start and end.
#include <algorithm>
#include <cfloat>

#include "engine/core/log.h"            // Required for: Log
#include "engine/core/random.h"         // Required for: Random
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/interaction/door.h"
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointNode, WaypointManager

namespace game {

namespace {

bool IsPassable(const WaypointNode& node) {
    return node.door == nullptr || !node.door->isClosed;
}

}  // namespace

int32_t EntityManager::GetNextWaypointTowards(Vec3 currentPos, Vec3 targetPos, int32_t startIdx) {
    (void)currentPos;
    const WaypointManager* graph = WaypointManager::Instance();
    if (!graph || graph->nodes.empty()) {
        eng::Log::ErrorOnce("EntityManager: no waypoint graph to route on!");
        return -1;
    }
    // The scratch arrays hold WAYPOINTS_LIMIT nodes: the search sees only the first ones, and a
    // start or goal beyond them has no route (the bake reports such a graph once).
    const int32_t count =
        std::min(static_cast<int32_t>(graph->nodes.size()), static_cast<int32_t>(WAYPOINTS_LIMIT));
    const int32_t goal = GetNearestWaypoint(targetPos);
    if (startIdx < 0 || startIdx >= count || goal >= count) return -1;
    if (startIdx == goal) return -1;

    for (int32_t k = 0; k < WAYPOINTS_LIMIT; ++k) {
        _gScore[k] = FLT_MAX;
        _fScore[k] = FLT_MAX;
        _inOpenSet[k] = false;
        _cameFrom[k] = -1;
    }
    const std::vector<WaypointNode>& nodes = graph->nodes;
    _gScore[startIdx] = 0;
    _fScore[startIdx] = glm::distance(nodes[static_cast<size_t>(startIdx)].position, targetPos);
    _openSet[0] = startIdx;
    _openSetCount = 1;
    _inOpenSet[startIdx] = true;

    for (;;) {
        if (_openSetCount == 0) return -1;
        int32_t at = 0;
        for (int32_t k = 1; k < _openSetCount; ++k)
            if (_fScore[_openSet[k]] < _fScore[_openSet[at]]) at = k;  // ties: the earlier entry
        const int32_t current = _openSet[at];
        if (current == goal) break;
        _openSet[at] = _openSet[--_openSetCount];
        _inOpenSet[current] = false;

        const WaypointNode& from = nodes[static_cast<size_t>(current)];
        for (const int32_t n : from.nextPointIndices) {
            if (n < 0 || n >= count) continue;
            const WaypointNode& next = nodes[static_cast<size_t>(n)];
            if (!IsPassable(next)) continue;
            const float tentative = _gScore[current] + glm::distance(from.position, next.position);
            if (!(tentative < _gScore[n])) continue;
            // No closed set: a node expanded before opens again when a shorter path reaches it.
            _cameFrom[n] = current;
            _gScore[n] = tentative;
            _fScore[n] = tentative + glm::distance(next.position, targetPos);
            if (!_inOpenSet[n]) {
                _openSet[_openSetCount++] = n;
                _inOpenSet[n] = true;
            }
        }
    }

    int32_t node = goal;
    while (_cameFrom[node] != startIdx && _cameFrom[node] != -1) node = _cameFrom[node];
    return node;
}

void EntityManager::ReleasePOI(int32_t entityIndex) {
    if (entityIndex < 0 || entityIndex >= MAX_ENTITIES) return;
    ColdData& c = _coldPool[entityIndex];
    if (!c.isUsingPOI) return;
    // The claim belongs to the point's own waypoint (targetWaypointIndex): the waypoint the
    // entity last passed may be another one, and freeing a point there would leave this one
    // claimed for good and hand someone else's point out twice.
    if (WaypointManager* graph = WaypointManager::Instance())
        graph->ReleasePOI(c.targetWaypointIndex, c.assignedPOIIndex);
    c.isUsingPOI = 0;
    c.assignedPOIIndex = -1;
}

void EntityManager::OnLessonStart() {
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        if (!IsAlive(_hotPool[i].state)) continue;
        ReleasePOI(i);
        ColdData& c = _coldPool[i];
        c.studyDesire = 255;
        c.socialDesire = 0;
        c.restDesire = 0;
    }
}

void EntityManager::OnLessonEnd() {
    const int32_t desks = static_cast<int32_t>(_deskPositions.size());
    for (int32_t i = 1; i < MAX_ENTITIES && i <= desks; ++i) {
        if (!IsAlive(_hotPool[i].state)) continue;
        ReleasePOI(i);
        ColdData& c = _coldPool[i];
        c.studyDesire = static_cast<uint8_t>(eng::Random::IntInclusive(0, 255));
        c.socialDesire = static_cast<uint8_t>(eng::Random::IntInclusive(0, 255));
        c.restDesire = static_cast<uint8_t>(eng::Random::IntInclusive(0, 255));
        if (i == rivalId) c.studyDesire = 0;
    }
}

}  // namespace game
