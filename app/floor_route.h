// floor_route.h — a walk round furniture: the shortest way over a grid of the floor near a goal.
//
// The school's waypoint graph joins rooms through their doorways, but inside a classroom the
// desks stand between a doorway and a seat. A FloorRoute lays a grid of FLOOR_CELL cells over
// the floor round the walker and the goal, marks a cell free when a sphere as wide as the
// player's capsule fits there clear of walls, doors and furniture, searches the free cells
// breadth-first from the walker to the nearest cell that lies within the goal's ring, and keeps
// the corners of that way where a straight sweep would meet something. Fixed arrays: planning
// allocates nothing.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"  // Required for: Vec3

namespace app {

class FloorRoute {
public:
    static constexpr float FLOOR_CELL = 0.25f;    // metres of a grid cell's side
    static constexpr int32_t GRID_SIDE = 96;      // cells along each side of the window at most
    static constexpr int32_t MAX_CORNERS = 48;    // points of a planned way
    static constexpr float WINDOW_MARGIN = 3.0f;  // metres of floor round walker and goal

    // Plans from `from` to a free spot between `nearest` and `farthest` metres (flat) of `goal`
    // (both 0: the goal's own cell, or the free cell nearest it). False when no way was found
    // inside the window; the route is then empty.
    bool Plan(eng::Vec3 from, eng::Vec3 goal, float nearest, float farthest);
    // The point to walk to now: the next corner, advanced once `at` is within reach of it.
    // Returns `at` itself once the way is walked (or none was planned).
    eng::Vec3 Next(eng::Vec3 at);
    bool empty() const { return next_ >= count_; }
    void Clear() { count_ = next_ = 0; }
    int32_t corners() const { return count_; }
    eng::Vec3 corner(int32_t k) const { return corners_[k]; }

private:
    int32_t CellIndex(int32_t cx, int32_t cz) const { return cz * width_ + cx; }
    eng::Vec3 CellCentre(int32_t cell) const;
    bool Free(eng::Vec3 at) const;
    int32_t CellOf(eng::Vec3 at) const;
    int32_t NearestFreeCell(int32_t cell) const;
    void KeepCorners(eng::Vec3 from, const int32_t* way, int32_t length);

    float originX_ = 0, originZ_ = 0;  // the window's corner (least x and z)
    int32_t width_ = 0, depth_ = 0;    // cells of the window
    uint8_t free_[GRID_SIDE * GRID_SIDE] = {};
    int32_t cameFrom_[GRID_SIDE * GRID_SIDE] = {};
    int32_t queue_[GRID_SIDE * GRID_SIDE] = {};
    eng::Vec3 corners_[MAX_CORNERS];
    int32_t count_ = 0;  // corners planned
    int32_t next_ = 0;   // the corner walked to now
};

}  // namespace app
