// separation_grid.cpp — filing bodies into hashed cells and gathering a body's overlaps.
#include "game/crowd/separation_grid.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace game {

namespace {
constexpr float MAX_CELL_INDEX = 1.0e6f;  // cells beyond this (or a NaN) share the edge cell
constexpr uint32_t BUCKET_MASK = static_cast<uint32_t>(SeparationGrid::BUCKETS - 1);
constexpr uint32_t ROW_MULTIPLIER = 2654435761u;

// Whether the runs of three buckets of rows cz-1, cz and cz+1 never share a bucket: then no
// body is gathered twice, and a body's overlaps never outnumber the bodies.
constexpr bool RowRunsApart() {
    for (uint32_t rows = 1; rows <= 2; ++rows) {
        const uint32_t gap = (rows * ROW_MULTIPLIER) & BUCKET_MASK;
        if (gap <= 2 || gap >= BUCKET_MASK - 1) return false;
    }
    return true;
}
static_assert(RowRunsApart(), "the rows' runs of buckets overlap for this table size");
}  // namespace

int32_t SeparationGrid::CellOf(float coordinate, float cellSize) {
    float q = std::floor(coordinate / cellSize);
    if (!(q > -MAX_CELL_INDEX)) q = -MAX_CELL_INDEX;  // also a NaN position
    if (!(q < MAX_CELL_INDEX)) q = MAX_CELL_INDEX;
    return static_cast<int32_t>(q);
}

uint32_t SeparationGrid::RowHash(int32_t cz) {
    return static_cast<uint32_t>(cz) * ROW_MULTIPLIER;
}

int32_t SeparationGrid::BucketOf(int32_t cx, int32_t cz) {
    return static_cast<int32_t>((RowHash(cz) + static_cast<uint32_t>(cx)) & BUCKET_MASK);
}

void SeparationGrid::Build(const HotData* hot, const ColdData* cold, const int32_t* slots,
                           int32_t count, float cellSize) {
    std::fill(std::begin(_bucketStart), std::end(_bucketStart), 0);
    for (int32_t n = 0; n < count; ++n) {
        const int32_t i = slots[n];
        _cellX[i] = CellOf(hot[i].position.x, cellSize);
        _cellZ[i] = CellOf(hot[i].position.z, cellSize);
        ++_bucketStart[BucketOf(_cellX[i], _cellZ[i])];
    }
    // Counts become ends; filling back to front then moves each entry to its bucket's start
    // and leaves every bucket's slots ascending.
    for (int32_t b = 1; b < BUCKETS; ++b) _bucketStart[b] += _bucketStart[b - 1];
    _bucketStart[BUCKETS] = count;
    for (int32_t n = count - 1; n >= 0; --n) {
        const int32_t i = slots[n];
        const int32_t at = --_bucketStart[BucketOf(_cellX[i], _cellZ[i])];
        _bodies[at] = Body{hot[i].position.x, hot[i].position.z, cold[i].radius, i};
        _filedAt[i] = at;
    }
}

// Appends the bodies of buckets first..last (inclusive, no wrap) above `me` that overlap it.
int32_t SeparationGrid::CollectRun(int32_t first, int32_t last, const Body& me, int32_t* out,
                                   int32_t n) const {
    const Body* end = _bodies + _bucketStart[last + 1];
    for (const Body* b = _bodies + _bucketStart[first]; b != end; ++b) {
        const float dx = b->x - me.x, dz = b->z - me.z, r = b->radius + me.radius;
        // Written every time and kept only on a hit: no branch to mispredict in a crowd.
        out[n] = b->slot;
        n += (b->slot > me.slot) & (dx * dx + dz * dz < r * r);
    }
    return n;
}

int32_t SeparationGrid::LaterOverlaps(int32_t slot, int32_t* out) const {
    const Body& me = _bodies[_filedAt[slot]];
    int32_t n = 0;
    for (int32_t dz = -1; dz <= 1; ++dz) {
        const int32_t left = BucketOf(_cellX[slot] - 1, _cellZ[slot] + dz);
        if (left + 2 < BUCKETS) {
            n = CollectRun(left, left + 2, me, out, n);
        } else {  // the row's three buckets wrap round the table's end
            n = CollectRun(left, BUCKETS - 1, me, out, n);
            n = CollectRun(0, left + 2 - BUCKETS, me, out, n);
        }
    }
    std::sort(out, out + n);
    return n;
}

}  // namespace game
