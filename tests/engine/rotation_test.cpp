/*
 * Checks the rotation helpers by turning vectors and comparing where they land, since a quaternion
 * and its negative describe the same rotation. Throughout, +z is forward, +y is up, angles are in
 * degrees and a positive yaw turns +z toward +x. Degenerate input has a defined result: a zero
 * axis or direction gives no rotation, and a tiny vector normalizes to zero.
 */
#include "engine/core/rotation.h"  // Required for: AngleAxisDeg, LookRotation, Slerp

#include <gtest/gtest.h>

namespace eng {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(RotationTest, AngleAxisTurnsByDegreesAndIgnoresAZeroAxis) {
    // The axis has length 2 on purpose: it must be normalized before use, or the result would not
    // be a pure quarter turn.
    ExpectNear(AngleAxisDeg(90, Vec3(0, 2, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectNear(AngleAxisDeg(-90, Vec3(0, 1, 0)) * Vec3(0, 0, 1), Vec3(-1, 0, 0));
    ExpectNear(AngleAxisDeg(180, Vec3(1, 0, 0)) * Vec3(0, 1, 0), Vec3(0, -1, 0));
    ExpectNear(AngleAxisDeg(45, Vec3(0.0f)) * Vec3(1, 2, 3), Vec3(1, 2, 3));
    ExpectNear(YawRotation(30) * Vec3(0, 0, 1), FacingOf(30));
}

TEST(RotationTest, LookRotationPointsForwardAndKeepsUp) {
    struct Case {
        Vec3 forward, up;
    };
    // These cover a forward that is not unit length, one that is slanted against up, one parallel
    // to up, and an up other than +y.
    for (const Case c : {Case{Vec3(1, 0, 0), Vec3(0, 1, 0)}, Case{Vec3(0, 0, -3), Vec3(0, 1, 0)},
                         Case{Vec3(1, 1, 0), Vec3(0, 1, 0)}, Case{Vec3(0, 1, 0), Vec3(0, 1, 0)},
                         Case{Vec3(0, 0, 1), Vec3(1, 0, 0)}}) {
        const Quat q = LookRotation(c.forward, c.up);
        ExpectNear(q * Vec3(0, 0, 1), glm::normalize(c.forward));
        const Vec3 up = q * Vec3(0, 1, 0);
        EXPECT_NEAR(glm::dot(up, glm::normalize(c.forward)), 0.0f, 1e-5f);
        // Up leans toward the asked up unless the two are parallel.
        if (glm::length(glm::cross(c.forward, c.up)) > 1e-3f) {
            // For forward (1, 1, 0) the up axis tilts to about (-0.707, 0.707, 0), whose dot with
            // +y is 0.707.
            EXPECT_GT(glm::dot(up, c.up), 0.0f);
        }
    }
    // Facing +x with +y up puts the right-hand side (+x of the rotation) at -z.
    ExpectNear(LookRotation(Vec3(1, 0, 0)) * Vec3(1, 0, 0), Vec3(0, 0, -1));
    ExpectNear(LookRotation(Vec3(0.0f)) * Vec3(1, 2, 3), Vec3(1, 2, 3));
}

TEST(RotationTest, SlerpIsClampedAndTakesTheShortArc) {
    const Quat a = YawRotation(0), b = YawRotation(90);
    ExpectNear(Slerp(a, b, 0.5f) * Vec3(0, 0, 1), FacingOf(45));
    // Without clamping, t = 2 would carry on to 180 degrees.
    ExpectNear(Slerp(a, b, 2.0f) * Vec3(0, 0, 1), FacingOf(90));
    ExpectNear(Slerp(a, b, -1.0f) * Vec3(0, 0, 1), FacingOf(0));
    // 350° and 10° are 20° apart: the midpoint faces 0°, not 180°.
    ExpectNear(Slerp(YawRotation(350), YawRotation(10), 0.5f) * Vec3(0, 0, 1), FacingOf(0));
}

TEST(RotationTest, NormalizeSafeZeroesTinyVectors) {
    ExpectNear(NormalizeSafe(Vec3(0, 3, 4)), Vec3(0, 0.6f, 0.8f));
    EXPECT_EQ(NormalizeSafe(Vec3(1e-6f, 0, 0)), Vec3(0.0f));
}

}  // namespace
}  // namespace eng
