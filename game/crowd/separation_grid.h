// separation_grid.h — a uniform grid over the ground plane for the crowd's separation pass.
//
// Each decision tick the bodies that take part are filed into square cells at least as wide as
// the largest pushing distance (the sum of two radii), so two bodies that overlap always sit in
// the same or neighbouring cells. The unbounded grid is folded into a fixed table of buckets: a
// hash of the row plus the column, so the three cells side by side in a row are three adjacent
// buckets and read as one run. A bucket may hold bodies of several cells, which only adds
// candidates that the overlap test rejects. Filing is a counting sort (linear in the bodies, no
// allocation); the overlapping neighbours of a body are returned in ascending slot order, so a
// pass that visits each body's later neighbours in turn sees the overlapping pairs in the same
// order as a pass over all pairs, and its sums come out bit for bit the same.
#pragma once

#include <cstdint>

#include "game/crowd/entity_records.h"  // Required for: HotData, ColdData, MAX_ENTITIES

namespace game {

// A power of two with room for twice the slots, so buckets stay short.
constexpr int32_t SeparationBucketsFor(int32_t slots) {
    int32_t b = 64;
    while (b < 2 * slots) b *= 2;
    return b;
}

class SeparationGrid {
public:
    static constexpr int32_t BUCKETS = SeparationBucketsFor(MAX_ENTITIES);

    // Files the `count` slots of `slots` (ascending) at their positions with their radii, in
    // cells of `cellSize` metres (at least the largest sum of two radii among them).
    void Build(const HotData* hot, const ColdData* cold, const int32_t* slots, int32_t count,
               float cellSize);

    // Writes the filed slots above `slot` that overlap it (centres nearer than the two radii)
    // and lie in its cell or the eight around it, ascending, to `out` (room for MAX_ENTITIES)
    // and returns how many. `slot` must have been filed.
    int32_t LaterOverlaps(int32_t slot, int32_t* out) const;

private:
    struct Body {
        float x, z, radius;
        int32_t slot;
    };
    static int32_t CellOf(float coordinate, float cellSize);
    static uint32_t RowHash(int32_t cz);
    static int32_t BucketOf(int32_t cx, int32_t cz);
    int32_t CollectRun(int32_t first, int32_t last, const Body& me, int32_t* out, int32_t n) const;

    int32_t _bucketStart[BUCKETS + 1] = {};  // first index in _bodies of each bucket, then the end
    Body _bodies[MAX_ENTITIES] = {};         // filed bodies, by bucket, ascending within one
    int32_t _cellX[MAX_ENTITIES] = {};       // cell column of each filed slot
    int32_t _cellZ[MAX_ENTITIES] = {};       // cell row of each filed slot
    int32_t _filedAt[MAX_ENTITIES] = {};     // index in _bodies of each filed slot
};

}  // namespace game
