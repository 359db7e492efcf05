#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/mathf.h"  // Required for: Vec3, RoundHalfToEven, HeadingOf

namespace eng {
namespace {

TEST(MathRoundHalfToEven, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        double v;
        int32_t want;
    };
    const Case cases[] = {
        {0.4, 0},  {0.5, 0},   {0.6, 1},   {1.5, 2},   {2.5, 2},   {3.5, 4}, {-0.4, 0},
        {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {-3.5, -4}, {-2.6, -3}, {7.0, 7}, {1e6 + 0.5, 1000000}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfToEven(c.v), c.want) << "v = " << c.v;
}

TEST(MathRoundHalfToEven, RoundsToTwoDecimals) {
    struct Case {
        double v;
        double want;
    };
    // Halves that are exact in binary, so the tie is a real tie.
    const Case cases[] = {{0.125, 0.12},   {0.375, 0.38}, {0.625, 0.62},  {-0.125, -0.12},
                          {-0.375, -0.38}, {1.234, 1.23}, {1.236, 1.24},  {2.0, 2.0},
                          {0.004, 0.0},    {0.006, 0.01}, {99.999, 100.0}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(RoundHalfToEven(c.v, 2), c.want) << "v = " << c.v;
}

TEST(MathHeading, PlusZIsZeroAndPlusXIsNinety) {
    struct Case {
        float x, z;
        float want;
    };
    const Case cases[] = {{0, 1, 0},  {1, 0, 90},   {0, -1, 180}, {-1, 0, -90},
                          {1, 1, 45}, {-1, 1, -45}, {3, -3, 135}, {0, 5, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(HeadingOf(c.x, c.z), c.want, 1e-4f) << "(" << c.x << ", " << c.z << ")";
}

TEST(MathHeading, FacingOfIsTheUnitVectorOfTheHeading) {
    struct Case {
        float heading;
        Vec3 want;
    };
    const float s = std::sqrt(0.5f);
    const Case cases[] = {{0, {0, 0, 1}},    {90, {1, 0, 0}},   {180, {0, 0, -1}},
                          {-90, {-1, 0, 0}}, {270, {-1, 0, 0}}, {45, {s, 0, s}}};
    for (const Case& c : cases) {
        const Vec3 f = FacingOf(c.heading);
        EXPECT_NEAR(f.x, c.want.x, 1e-5f) << c.heading;
        EXPECT_EQ(f.y, 0.0f) << c.heading;
        EXPECT_NEAR(f.z, c.want.z, 1e-5f) << c.heading;
    }
    for (float h = -179.0f; h <= 180.0f; h += 7.0f)
        EXPECT_NEAR(HeadingOf(FacingOf(h).x, FacingOf(h).z), h, 1e-3f);
}

TEST(MathDeltaAngle, IsTheSignedShortestDifferenceInHalfOpenRange) {
    struct Case {
        float from, to;
        float want;
    };
    const Case cases[] = {
        {0, 90, 90},      {0, 270, -90},   {350, 10, 20},  {10, 350, -20}, {0, 180, 180},
        {0, -180, 180},   {180, 0, 180},   {-90, 90, 180}, {720, 0, 0},    {0, 540, 180},
        {-170, 170, -20}, {170, -170, 20}, {45, 45, 0},    {0, -540, 180}, {0, 181, -179},
    };
    for (const Case& c : cases) {
        const float d = DeltaAngle(c.from, c.to);
        EXPECT_FLOAT_EQ(d, c.want) << c.from << " -> " << c.to;
        EXPECT_GT(d, -180.0f);
        EXPECT_LE(d, 180.0f);
    }
}

TEST(MathTurnToward, SnapsWithinStepElseMovesExactlyStep) {
    struct Case {
        float current, target, step;
        float want;
    };
    const Case cases[] = {
        {0, 10, 15, 10},        // within the step: lands exactly on the target
        {0, 30, 10, 10},        // moves by exactly the step
        {0, -30, 10, -10},      // the other way
        {350, 10, 5, 355},      // shortest way is up across 360, not normalised
        {170, -170, 30, -170},  // snaps to the target as given
        {170, -170, 10, 180},   // steps across the seam without wrapping
        {-170, 170, 10, -180},  // and the other way
        {710, 0, 5, 715},       // headings stay as they are
        {0, 180, 10, 10},       // a half turn goes the positive way
        {12.5f, 12.75f, 1, 12.75f},
        {0, 0, 0, 0},
        {0, 5, 0, 0},  // no step, no turn
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TurnToward(c.current, c.target, c.step), c.want)
            << c.current << " -> " << c.target << " by " << c.step;
}

TEST(MathTurnToward, ReachesTheTargetExactlyAfterEnoughSteps) {
    float h = 100.0f;
    int turns = 0;
    while (h != -95.0f && turns < 100) {
        h = TurnToward(h, -95.0f, 7.0f);
        ++turns;
    }
    EXPECT_EQ(h, -95.0f);
    EXPECT_EQ(turns, 24);  // 165 degrees the short way, across 180: 23 full steps and a snap
}

}  // namespace
}  // namespace eng
