// rotation.h — the rotation helpers game code composes poses with.
//
// Angle-axis in degrees, a look rotation from forward and up (its +z is forward, +y as close to
// up as the two allow), spherical interpolation clamped to 0..1 and a pure yaw. Products follow
// the usual order: in a * b, b is applied first.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3, Quat

namespace eng {

// Rotation by `degrees` about `axis` (normalised here; a zero axis gives no rotation).
Quat AngleAxisDeg(float degrees, const Vec3& axis);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible; no
// rotation for a zero forward, and any perpendicular up when the two are parallel.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Spherical interpolation by t clamped to 0..1, along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Rotation about +y by `degrees`: turns +z into (sin, 0, cos).
Quat YawRotation(float degrees);
// Unit vector of v, or zero when |v| <= 1e-5.
Vec3 NormalizeSafe(const Vec3& v);

}  // namespace eng
