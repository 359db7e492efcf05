/*
 * Builds rotations from axes, directions and angles. NormalizeSafe returns exact zero for a vector
 * too short to have a direction, and the callers here compare against that to choose identity or a
 * substitute axis.
 */
#include "engine/core/rotation.h"

#include <glm/gtx/quaternion.hpp>

namespace eng {

Vec3 NormalizeSafe(const Vec3& v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0.0f);
}

Quat AngleAxisDeg(float degrees, const Vec3& axis) {
    const Vec3 n = NormalizeSafe(axis);
    if (n == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * DEG2RAD, n);
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 z = NormalizeSafe(forward);
    if (z == Vec3(0.0f)) return Quat(1, 0, 0, 0);
    Vec3 x = NormalizeSafe(glm::cross(up, z));
    if (x == Vec3(0.0f)) {
        // Up parallel to forward: any axis across forward will do.
        const Vec3 other = std::abs(z.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        // The 0.9 test keeps other well away from z, so this product cannot vanish: forward (0, 1,
        // 0) gives x = (0, 0, 1).
        x = NormalizeSafe(glm::cross(other, z));
    }
    // Already unit length, since z and x are perpendicular unit vectors.
    const Vec3 y = glm::cross(z, x);
    return glm::normalize(glm::quat_cast(glm::mat3(x, y, z)));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat YawRotation(float degrees) {
    return glm::angleAxis(degrees * DEG2RAD, Vec3(0, 1, 0));
}

}  // namespace eng
