// waypoint_manager.h — the level's navigation graph and its points of interest.
//
// Level designers place waypoint markers as direct children of the manager's object and, under
// each, markers tagged "POI" where an entity can stay. On wake the manager bakes them into nodes:
// positions, the door standing on each (a collider on layer "Door" within 1 m), the points of
// interest, and directed edges to every other node within connectDistance that a ray on
// wallLayer does not block. Points can be claimed and released so no two entities share one.
// A point's kind (desk, meeting place, resting place) comes from its marker's name.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/mathf.h"         // Required for: Vec3, Quat
#include "engine/physics/layers.h"     // Required for: LayerMask
#include "engine/scene/component.h"    // Required for: Component
#include "game/navigation/poi_kind.h"  // Required for: PoiKind

namespace game {

class Door;

struct PointOfInterest {
    eng::Vec3 position{0.0f};        // world position of the marker
    eng::Quat rotation{1, 0, 0, 0};  // facing an entity takes there
    bool isOccupied = false;         // claimed; runtime state only
    PoiKind kind = PoiKind::Social;  // what it is for, from the marker's name
    bool isSeat = false;             // a chair or a bench: the entity sits there
};

struct WaypointNode {
    eng::Vec3 position{0.0f};                       // world position at bake time
    std::vector<int32_t> nextPointIndices;          // nodes reachable directly, ascending
    Door* door = nullptr;                           // the door standing here, if any
    std::vector<PointOfInterest> pointsOfInterest;  // in marker order
};

class WaypointManager : public eng::Component {
public:
    static WaypointManager* Instance() { return instance_; }

    float connectDistance = 7.0f;     // longest edge, metres
    eng::LayerMask wallLayer = 0;     // what blocks an edge
    std::vector<WaypointNode> nodes;  // empty until baked

    void BakeGraph();
    // Claims the first free point of the waypoint; -1 when none is free or the index is bad.
    int32_t GetAvailablePOI(int32_t waypointIndex);
    void ReleasePOI(int32_t waypointIndex, int32_t poiIndex);
    // Claims the first free point of a random waypoint that has one and returns the waypoint;
    // -1 (and poiIndex -1) when no point anywhere is free.
    int32_t GetRandomWaypointWithFreePOI(int32_t& poiIndex);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline WaypointManager* instance_ = nullptr;
};

}  // namespace game
