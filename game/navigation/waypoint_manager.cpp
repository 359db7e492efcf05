/*
 * Turns the marker objects below the manager into an array of linked nodes when it wakes, then
 * lends out the points of interest on them. Waypoints and points are named by their index in that
 * array and in the node's own list, so an index holds until the graph is baked again. The only
 * state that changes in between is each point's occupied flag: GetAvailablePOI sets it, ReleasePOI
 * clears it, and the random search reads it before claiming through GetAvailablePOI.
 */
#include "game/navigation/waypoint_manager.h"

#include "engine/core/log.h"            // Required for: Log
#include "engine/core/random.h"         // Required for: Random
#include "engine/physics/collider.h"    // Required for: Collider
#include "engine/physics/physics.h"     // Required for: Physics
#include "engine/scene/game_object.h"   // Required for: Destroy
#include "game/crowd/entity_records.h"  // Required for: WAYPOINTS_LIMIT
#include "game/interaction/door.h"      // Required for: Door

namespace game {

using eng::Vec3;

PoiKind PoiKindFromName(std::string_view name) {
    const auto starts = [name](std::string_view prefix) {
        // substr cuts to the shorter length, so a name shorter than the prefix compares unequal
        // instead of reading past its end.
        return name.substr(0, prefix.size()) == prefix;
    };
    if (starts("Desk")) return PoiKind::Study;
    if (starts("Bench") || starts("Window") || starts("Sink")) return PoiKind::Rest;
    return PoiKind::Social;
}

bool IsSeatName(std::string_view name) {
    // Whole names, not prefixes: "Table Lab" begins with "Table" but is stood at.
    return name == "Desk" || name == "Bench" || name == "Table";
}

void WaypointManager::Awake() {
    if (!instance_)
        instance_ = this;
    else
        eng::Destroy(gameObject());
    BakeGraph();
}

void WaypointManager::OnDestroy() {
    // A surplus manager being destroyed must not clear the pointer to the first one.
    if (instance_ == this) instance_ = nullptr;
}

static Door* DoorAt(const Vec3& position) {
    const int doorLayer = eng::Layers::NameToLayer("Door");
    if (doorLayer < 0) return nullptr;
    eng::Collider* hits[1];
    // Room for one hit: with several doors in reach, the one physics reports first is taken.
    if (eng::Physics::OverlapSphere(position, 1.0f, eng::Layers::MaskOf(doorLayer), hits, 1) == 0)
        return nullptr;
    return hits[0]->gameObject()->GetComponent<Door>();
}

void WaypointManager::BakeGraph() {
    const std::vector<eng::Transform*>& markers = transform().children();
    if (markers.empty()) return;

    // Fresh nodes drop old edges and claims, so a second bake does not double them. Node i is
    // child i.
    nodes.assign(markers.size(), WaypointNode{});
    int totalPoi = 0;
    for (size_t i = 0; i < markers.size(); ++i) {
        WaypointNode& node = nodes[i];
        node.position = markers[i]->position();
        node.door = DoorAt(node.position);
        for (eng::Transform* child : markers[i]->children()) {
            if (!child->gameObject()->CompareTag("POI")) continue;
            const std::string& name = child->gameObject()->name;
            node.pointsOfInterest.push_back({child->position(), child->rotation(), false,
                                             PoiKindFromName(name), IsSeatName(name)});
        }
        totalPoi += static_cast<int>(node.pointsOfInterest.size());
    }

    // Each direction is its own test: a ray that starts inside a wall may pass one way only.
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (size_t j = 0; j < nodes.size(); ++j) {
            if (i == j) continue;
            const Vec3 delta = nodes[j].position - nodes[i].position;
            const float d = glm::length(delta);
            if (d > connectDistance) continue;
            // Markers on the same spot have no direction to divide out; they are linked without a
            // ray.
            if (d > 0 && eng::Physics::Raycast(nodes[i].position, delta / d, d, wallLayer))
                continue;
            nodes[i].nextPointIndices.push_back(static_cast<int32_t>(j));
        }
    }

    eng::Log::Info("[WaypointManager] Baked nodes: {0}, baked POI: {1}", nodes.size(), totalPoi);
    if (nodes.size() > static_cast<size_t>(WAYPOINTS_LIMIT))
        eng::Log::Error(
            "[WaypointManager] {0} waypoints exceed the route search limit of {1}; "
            "routes only use the first {1}",
            nodes.size(), WAYPOINTS_LIMIT);
}

int32_t WaypointManager::GetAvailablePOI(int32_t waypointIndex) {
    if (waypointIndex < 0 || waypointIndex >= static_cast<int32_t>(nodes.size())) return -1;
    std::vector<PointOfInterest>& points =
        nodes[static_cast<size_t>(waypointIndex)].pointsOfInterest;
    for (size_t p = 0; p < points.size(); ++p) {
        if (points[p].isOccupied) continue;
        points[p].isOccupied = true;
        return static_cast<int32_t>(p);
    }
    return -1;
}

void WaypointManager::ReleasePOI(int32_t waypointIndex, int32_t poiIndex) {
    // The -1 of a failed claim can be passed straight in and is ignored.
    if (waypointIndex < 0 || waypointIndex >= static_cast<int32_t>(nodes.size())) return;
    std::vector<PointOfInterest>& points =
        nodes[static_cast<size_t>(waypointIndex)].pointsOfInterest;
    if (poiIndex < 0 || poiIndex >= static_cast<int32_t>(points.size())) return;
    points[static_cast<size_t>(poiIndex)].isOccupied = false;
}

static bool HasFreePoint(const WaypointNode& node) {
    for (const PointOfInterest& p : node.pointsOfInterest)
        if (!p.isOccupied) return true;
    return false;
}

int32_t WaypointManager::GetRandomWaypointWithFreePOI(int32_t& poiIndex) {
    poiIndex = -1;
    // Count, draw, then walk to the drawn candidate: no list is built, so spawning never allocates.
    int32_t candidates = 0;
    // Waypoints are counted, not points: one free point weighs as much as five.
    for (const WaypointNode& node : nodes) candidates += HasFreePoint(node) ? 1 : 0;
    if (candidates == 0) return -1;
    int32_t pick = eng::Random::IntInclusive(0, candidates - 1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Full nodes are skipped before `pick` is touched. With free nodes 1, 4 and 6 and a pick
        // of 1, node 1 lowers it to 0 and node 4 is taken.
        if (!HasFreePoint(nodes[i]) || pick-- > 0) continue;
        poiIndex = GetAvailablePOI(static_cast<int32_t>(i));
        return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace game
