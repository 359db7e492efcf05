/*
 * Checks Random by its sequence, its bounds and its spread. The calls are static and share one
 * state, so each test starts from a fixed seed or sets the state itself, which also makes the hit
 * counts repeatable. Most bounds are tested with many draws. The exact ends of a float range are
 * too rare to wait for, so there a state is built backwards from the output wanted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"  // Required for: Random, State

namespace eng {
namespace {

class RandomTest : public ::testing::Test {
  protected:
    void SetUp() override { Random::InitState(2024); }
};

TEST_F(RandomTest, SameSeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            // Below 1000 the integer fits a float exactly; a full 32-bit draw would be rounded and
            // could hide a difference.
            out.push_back(static_cast<float>(Random::NextU32() % 1000));
            out.push_back(Random::Value());
            out.push_back(Random::Range(-4, 9));
            out.push_back(static_cast<float>(Random::IntInclusive(0, 200)));
            out.push_back(Random::InsideUnitCircle().x);
            out.push_back(Random::InsideUnitSphere().z);
        }
        return out;
    };
    Random::InitState(77);
    const std::vector<float> first = draw();
    Random::InitState(77);
    EXPECT_EQ(draw(), first);
    Random::InitState(78);
    EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, SavedStateReplaysFromThatPoint) {
    // Moving off the seed first means that a SetState which merely reseeded would fail.
    for (int i = 0; i < 10; ++i) Random::NextU32();
    const Random::State saved = Random::GetState();
    const uint32_t a = Random::NextU32(), b = Random::NextU32();
    Random::SetState(saved);
    EXPECT_EQ(Random::NextU32(), a);
    EXPECT_EQ(Random::NextU32(), b);
}

TEST_F(RandomTest, RangeStaysWithinBothBounds) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0, 1}, {-3, 7}, {0.1f, 0.3f}, {-100, -99.5f}, {7, -3}, {1e-3f, 2e-3f}};
    for (const Case& c : cases) {
        const float lo = std::fmin(c.a, c.b), hi = std::fmax(c.a, c.b);
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo) << c.a << ".." << c.b;
            ASSERT_LE(v, hi) << c.a << ".." << c.b;
            seenLo = std::fmin(seenLo, v);
            seenHi = std::fmax(seenHi, v);
        }
        // Spread over the whole interval, not bunched at one end.
        EXPECT_LT(seenLo, lo + (hi - lo) * 0.01f) << c.a << ".." << c.b;
        // About 200 of the 20000 draws should land in each outer hundredth; for -3..7 that means
        // some below -2.9 and some above 6.9.
        EXPECT_GT(seenHi, hi - (hi - lo) * 0.01f) << c.a << ".." << c.b;
    }
    EXPECT_EQ(Random::Range(5, 5), 5.0f);
    EXPECT_EQ(Random::Range(-0.25f, -0.25f), -0.25f);
}

// The generator is xoshiro128**: its next output depends only on the second state word, so a
// state can be made whose next 24-bit draw is all ones (the top of the range) or all zeros.
Random::State StateWhoseNextOutputIs(uint32_t output) {
    // The output is rotl(s1 * 5, 7) * 9, so the steps are undone from last to first. Odd factors
    // have inverses: 9 * 0x38E38E39 = 2 * 2^32 + 1, which leaves 1. For output 0xFFFFFFFF, y is
    // 0xC71C71C7 and rotating right by 7 gives 0x8F8E38E3.
    const uint32_t inv9 = 0x38E38E39u, inv5 = 0xCCCCCCCDu;  // inverses mod 2^32
    const uint32_t y = output * inv9;                       // = rotl(s1 * 5, 7)
    const uint32_t s1x5 = (y >> 7) | (y << 25);
    // The other words do not affect the next output but must not all be zero: output 0 makes s1
    // zero, and xoshiro never leaves an all-zero state.
    return Random::State{{0x1234567u, s1x5 * inv5, 0x89ABCDEu, 0x13579BDu}};
}

TEST_F(RandomTest, BothEndsOfARangeAreReachable) {
    struct Case {
        float a, b;
    };
    const Case cases[] = {{0, 1},          {-3, 7},      {0.1f, 0.3f},
                          {-0.37f, 0.91f}, {2.2f, 9.7f}, {-8, -1.3f}};
    for (const Case& c : cases) {
        Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
        EXPECT_EQ(Random::Range(c.a, c.b), c.b) << c.a << ".." << c.b;
        Random::SetState(StateWhoseNextOutputIs(0));
        EXPECT_EQ(Random::Range(c.a, c.b), c.a) << c.a << ".." << c.b;
    }
    Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
    // The top 24-bit draw is 2^24 - 1, so it must be divided by that number to reach 1; dividing
    // by 2^24 would stop at 0.99999994.
    EXPECT_EQ(Random::Value(), 1.0f);
    Random::SetState(StateWhoseNextOutputIs(0));
    EXPECT_EQ(Random::Value(), 0.0f);
}

TEST_F(RandomTest, IntInclusiveCoversEveryValueAndNothingOutside) {
    struct Case {
        int32_t lo, hi;
    };
    const Case cases[] = {{0, 200},
                          {1, 99},
                          {0, 0},
                          {-5, 5},
                          {-10, -3},
                          {7, 8},
                          {INT32_MAX - 2, INT32_MAX},
                          {INT32_MIN, INT32_MIN + 3}};
    for (const Case& c : cases) {
        const int64_t span = static_cast<int64_t>(c.hi) - c.lo + 1;
        std::vector<int> hits(static_cast<size_t>(span), 0);
        // Sixty draws per value leave a chance of about e^-60 of missing a given one; 0..200 has
        // 201 values and gets 12060 draws.
        const int draws = static_cast<int>(span) * 60;
        for (int i = 0; i < draws; ++i) {
            const int32_t v = Random::IntInclusive(c.lo, c.hi);
            ASSERT_GE(v, c.lo) << c.lo << ".." << c.hi;
            ASSERT_LE(v, c.hi) << c.lo << ".." << c.hi;
            ++hits[static_cast<size_t>(static_cast<int64_t>(v) - c.lo)];
        }
        for (int64_t i = 0; i < span; ++i)
            EXPECT_GT(hits[static_cast<size_t>(i)], 0) << "never drew " << c.lo + i;
    }
}

// This range holds 2^32 values, one more than a uint32_t can count, so a span kept in 32 bits
// would wrap to 0.
TEST_F(RandomTest, IntInclusiveOverTheWholeIntRangeIsDefined) {
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t v = Random::IntInclusive(INT32_MIN, INT32_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
}

TEST_F(RandomTest, PointsInsideUnitCircleAndSphere) {
    int circleQuadrants[4] = {}, sphereOctants[8] = {};
    float circleFar = 0, sphereFar = 0;
    for (int i = 0; i < 5000; ++i) {
        const glm::vec2 p = Random::InsideUnitCircle();
        const float r2 = p.x * p.x + p.y * p.y;
        ASSERT_LE(r2, 1.0f);
        circleFar = std::fmax(circleFar, r2);
        // Each negative coordinate sets one bit of the index, so a point with both negative lands
        // in slot 3.
        ++circleQuadrants[(p.x < 0) + 2 * (p.y < 0)];

        const glm::vec3 q = Random::InsideUnitSphere();
        const float s2 = q.x * q.x + q.y * q.y + q.z * q.z;
        ASSERT_LE(s2, 1.0f);
        sphereFar = std::fmax(sphereFar, s2);
        ++sphereOctants[(q.x < 0) + 2 * (q.y < 0) + 4 * (q.z < 0)];
    }
    // Evenly spread points put 1% of the disc beyond r2 = 0.99, about 50 of 5000, and about 1.5%
    // of the ball.
    EXPECT_GT(circleFar, 0.99f);
    EXPECT_GT(sphereFar, 0.99f);
    for (int n : circleQuadrants) EXPECT_GT(n, 1000);  // 1250 expected each
    for (int n : sphereOctants) EXPECT_GT(n, 450);     // 625 expected each
}

}  // namespace
}  // namespace eng
