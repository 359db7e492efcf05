// separation_grid_test.cpp — the separation pass's grid finds exactly the overlapping later
// neighbours that a pass over all pairs finds, in ascending order, for crowds dense and sparse,
// across cell borders at negative coordinates, far out where buckets fold and wrap, on one
// point, and with a body at a NaN position; refiling reuses the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "game/crowd/separation_grid.h"  // Required for: SeparationGrid

namespace game {
namespace {

struct Crowd {
    HotData hot[MAX_ENTITIES];
    ColdData cold[MAX_ENTITIES];
    std::vector<int32_t> slots;  // filed slots, ascending
};

// Every later filed slot whose centre is nearer than the two radii, as a pass over all pairs
// sees them.
std::vector<int32_t> LaterOverlapsByAllPairs(const Crowd& c, int32_t j) {
    std::vector<int32_t> out;
    for (int32_t k : c.slots) {
        if (k <= j) continue;
        const float dx = c.hot[k].position.x - c.hot[j].position.x;
        const float dz = c.hot[k].position.z - c.hot[j].position.z;
        const float r = c.cold[k].radius + c.cold[j].radius;
        if (dx * dx + dz * dz < r * r) out.push_back(k);
    }
    return out;
}

// Returns how many overlaps there were.
int ExpectSameAsAllPairs(SeparationGrid& grid, const Crowd& c, float cell, const char* what) {
    grid.Build(c.hot, c.cold, c.slots.data(), static_cast<int32_t>(c.slots.size()), cell);
    int32_t out[MAX_ENTITIES];
    int overlaps = 0;
    for (int32_t j : c.slots) {
        const int32_t n = grid.LaterOverlaps(j, out);
        const std::vector<int32_t> expected = LaterOverlapsByAllPairs(c, j);
        EXPECT_EQ(std::vector<int32_t>(out, out + n), expected) << what << ", slot " << j;
        overlaps += n;
    }
    return overlaps;
}

// `count` bodies of radius 0.35 or 0.7 (every fifth) scattered over a square of `spread`
// metres centred on `centre`, in every other slot.
Crowd Scatter(uint32_t seed, int32_t count, float spread, float centre) {
    Crowd c;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> at(centre - spread / 2, centre + spread / 2);
    for (int32_t n = 0; n < count; ++n) {
        const int32_t slot = std::min(MAX_ENTITIES - 1, 2 * n + static_cast<int32_t>(seed % 2));
        if (!c.slots.empty() && slot <= c.slots.back()) break;
        c.hot[slot].position = Vec3(at(rng), 0, at(rng));
        c.cold[slot].radius = n % 5 == 0 ? 0.7f : 0.35f;
        c.slots.push_back(slot);
    }
    return c;
}

TEST(SeparationGridTest, FindsExactlyTheOverlapsOfAllPairsInAscendingOrder) {
    struct Case {
        const char* what;
        float spread, centre;
        bool crowded;  // bodies surely overlap
    };
    const Case cases[] = {
        {"packed", 3.0f, 0.0f, true},     {"arena", 12.0f, 0.0f, true},
        {"sparse", 400.0f, 0.0f, false},  {"around the origin's borders", 2.0f, -0.4f, true},
        {"far out", 10.0f, 1.0e5f, true}, {"folding many cells", 5000.0f, -2.0e4f, false},
    };
    SeparationGrid grid;  // one grid, refiled for every crowd
    for (const Case& k : cases)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const Crowd c = Scatter(seed, MAX_ENTITIES / 2, k.spread, k.centre);
            const int overlaps = ExpectSameAsAllPairs(grid, c, 2.0f * 0.7f * 1.01f, k.what);
            if (k.crowded) {
                EXPECT_GT(overlaps, 0) << k.what;
            }
        }
}

TEST(SeparationGridTest, BodiesOnOnePointAndANaNPosition) {
    Crowd c;
    for (int32_t i = 1; i <= 20; ++i) {
        c.hot[i].position = Vec3(-3.5f, 0, 7.25f);  // all on one point: every pair overlaps
        c.cold[i].radius = 0.35f;
        c.slots.push_back(i);
    }
    c.hot[21].position = Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 7.25f);
    c.cold[21].radius = 0.35f;
    c.slots.push_back(21);
    c.hot[22].position = Vec3(1.0e30f, 0, -1.0e30f);  // beyond every cell index
    c.cold[22].radius = 0.35f;
    c.slots.push_back(22);
    SeparationGrid grid;
    ExpectSameAsAllPairs(grid, c, 1.414f, "one point");
    int32_t out[MAX_ENTITIES];
    grid.Build(c.hot, c.cold, c.slots.data(), static_cast<int32_t>(c.slots.size()), 1.414f);
    EXPECT_EQ(grid.LaterOverlaps(1, out), 19) << "the first meets all the others on its point";
    EXPECT_EQ(grid.LaterOverlaps(21, out), 0) << "a NaN position overlaps nothing";
}

}  // namespace
}  // namespace game
