// floor_route.cpp — the grid, its breadth-first search and the corners kept of the way found.
#include "app/floor_route.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/layers.h"   // Required for: Layers, LayerMask
#include "engine/physics/physics.h"  // Required for: Physics

namespace app {

namespace {

using eng::Vec3;

constexpr float BODY_RADIUS = 0.36f;       // the player's capsule (0.35 m) and a hair to spare
constexpr float SWEEP_RADIUS = 0.3f;       // a straight stretch between corners, a little slimmer
constexpr float BODY_HEIGHT = 0.6f;        // above the floor: through desk tops, over nothing
constexpr float CORNER_REACHED = 0.3f;     // metres: on to the next corner
constexpr int32_t NEAREST_FREE_REACH = 4;  // cells searched round a goal or start cell in a wall

eng::LayerMask Obstacles() {
    return eng::Layers::GetMask({"Wall", "Door", "Enviroment"});
}

float Flat(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool ClearStretch(Vec3 from, Vec3 to) {
    Vec3 d(to.x - from.x, 0, to.z - from.z);
    const float len = std::sqrt(d.x * d.x + d.z * d.z);
    if (len < 1e-3f) return true;
    return !eng::Physics::SphereCast(Vec3(from.x, BODY_HEIGHT, from.z), SWEEP_RADIUS, d / len, len,
                                     Obstacles());
}

}  // namespace

Vec3 FloorRoute::CellCentre(int32_t cell) const {
    const int32_t cx = cell % width_, cz = cell / width_;
    return Vec3(originX_ + (static_cast<float>(cx) + 0.5f) * FLOOR_CELL, 0,
                originZ_ + (static_cast<float>(cz) + 0.5f) * FLOOR_CELL);
}

bool FloorRoute::Free(Vec3 at) const {
    eng::Collider* hit = nullptr;
    return eng::Physics::OverlapSphere(Vec3(at.x, BODY_HEIGHT, at.z), BODY_RADIUS, Obstacles(),
                                       &hit, 1) == 0;
}

int32_t FloorRoute::CellOf(Vec3 at) const {
    const auto cx = static_cast<int32_t>(std::floor((at.x - originX_) / FLOOR_CELL));
    const auto cz = static_cast<int32_t>(std::floor((at.z - originZ_) / FLOOR_CELL));
    if (cx < 0 || cz < 0 || cx >= width_ || cz >= depth_) return -1;
    return CellIndex(cx, cz);
}

// The free cell nearest `cell` within a few cells (a start pressed against a desk, a goal inside
// one), or -1.
int32_t FloorRoute::NearestFreeCell(int32_t cell) const {
    if (cell < 0 || free_[cell]) return cell;
    const int32_t cx = cell % width_, cz = cell / width_;
    int32_t best = -1, bestD = 1 << 30;
    for (int32_t dz = -NEAREST_FREE_REACH; dz <= NEAREST_FREE_REACH; ++dz) {
        for (int32_t dx = -NEAREST_FREE_REACH; dx <= NEAREST_FREE_REACH; ++dx) {
            const int32_t x = cx + dx, z = cz + dz;
            if (x < 0 || z < 0 || x >= width_ || z >= depth_ || !free_[CellIndex(x, z)]) continue;
            if (dx * dx + dz * dz < bestD) {
                bestD = dx * dx + dz * dz;
                best = CellIndex(x, z);
            }
        }
    }
    return best;
}

bool FloorRoute::Plan(Vec3 from, Vec3 goal, float nearest, float farthest) {
    Clear();
    const float reach = farthest + WINDOW_MARGIN;
    const float side = static_cast<float>(GRID_SIDE) * FLOOR_CELL;
    // The window: walker and goal with a margin; a longer one is cut at the walker's end.
    const float maxX = std::max(from.x + WINDOW_MARGIN, goal.x + reach);
    const float maxZ = std::max(from.z + WINDOW_MARGIN, goal.z + reach);
    originX_ = std::max(std::min(from.x - WINDOW_MARGIN, goal.x - reach), maxX - side);
    originZ_ = std::max(std::min(from.z - WINDOW_MARGIN, goal.z - reach), maxZ - side);
    width_ = std::min(GRID_SIDE, static_cast<int32_t>(std::ceil((maxX - originX_) / FLOOR_CELL)));
    depth_ = std::min(GRID_SIDE, static_cast<int32_t>(std::ceil((maxZ - originZ_) / FLOOR_CELL)));
    for (int32_t c = 0; c < width_ * depth_; ++c) free_[c] = Free(CellCentre(c)) ? 1 : 0;

    const int32_t start = NearestFreeCell(CellOf(from));
    if (start < 0) return false;
    const int32_t goalCell = farthest > 0 ? -1 : NearestFreeCell(CellOf(goal));
    if (farthest <= 0 && goalCell < 0) return false;
    auto isGoal = [&](int32_t c) {
        if (farthest <= 0) return c == goalCell;
        const float d = Flat(CellCentre(c), goal);
        return d >= nearest && d <= farthest;
    };

    std::fill(cameFrom_, cameFrom_ + width_ * depth_, -1);
    int32_t head = 0, tail = 0, found = -1;
    queue_[tail++] = start;
    cameFrom_[start] = start;
    while (head < tail && found < 0) {
        const int32_t c = queue_[head++];
        if (isGoal(c)) {
            found = c;
            break;
        }
        const int32_t cx = c % width_, cz = c / width_;
        for (int32_t dz = -1; dz <= 1; ++dz) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t x = cx + dx, z = cz + dz;
                if ((dx == 0 && dz == 0) || x < 0 || z < 0 || x >= width_ || z >= depth_) continue;
                const int32_t n = CellIndex(x, z);
                if (!free_[n] || cameFrom_[n] >= 0) continue;
                // A diagonal step only where both sides are free: no cutting a desk's corner.
                if (dx != 0 && dz != 0 &&
                    (!free_[CellIndex(cx + dx, cz)] || !free_[CellIndex(cx, cz + dz)]))
                    continue;
                cameFrom_[n] = c;
                queue_[tail++] = n;
            }
        }
    }
    if (found < 0) return false;
    // The way back from the goal, reversed in the queue's storage (no longer needed).
    int32_t length = 0;
    for (int32_t c = found; c != start; c = cameFrom_[c]) queue_[length++] = c;
    std::reverse(queue_, queue_ + length);
    KeepCorners(from, queue_, length);
    return true;
}

// Keeps, from the cells of the way, only those a straight sweep from the last kept point cannot
// pass: the corners round the furniture.
void FloorRoute::KeepCorners(Vec3 from, const int32_t* way, int32_t length) {
    Vec3 last = from;
    for (int32_t k = 0; k < length && count_ < MAX_CORNERS; ++k) {
        const bool lastCell = k + 1 == length;
        if (!lastCell && ClearStretch(last, CellCentre(way[k + 1]))) continue;
        last = CellCentre(way[k]);
        corners_[count_++] = last;
    }
}

Vec3 FloorRoute::Next(Vec3 at) {
    while (next_ < count_ && Flat(at, corners_[next_]) < CORNER_REACHED && next_ + 1 < count_)
        ++next_;
    if (next_ >= count_) return at;
    if (next_ + 1 == count_ && Flat(at, corners_[next_]) < CORNER_REACHED / 2) {
        next_ = count_;
        return at;
    }
    return corners_[next_];
}

}  // namespace app
