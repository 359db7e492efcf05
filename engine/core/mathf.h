// mathf.h — math helpers shared by engine and game.
//
// glm vector types under the engine's names, round-half-to-even, the heading convention (degrees
// about the vertical axis; heading h faces (sin h, 0, cos h)) and the turning rule every rotating
// thing in the crowd uses.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int32_t RoundHalfToEven(double v);
// Rounds to `decimals` places, halves to even, as stat texts do.
double RoundHalfToEven(double v, int decimals);

// Heading in degrees of the horizontal direction (x, z): +z is 0, +x is 90.
float HeadingOf(float x, float z);
// Unit facing vector of a heading in degrees.
Vec3 FacingOf(float headingDeg);
// Signed shortest difference from `from` to `to` in degrees, in (-180, 180].
float DeltaAngle(float from, float to);
// Turns `current` toward `target` by at most `step` degrees; snaps to `target` exactly when the
// signed shortest difference lies strictly within ±step. Headings are not normalised otherwise.
float TurnToward(float current, float target, float step);

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float LengthSq(const Vec3& v) { return glm::dot(v, v); }

}  // namespace eng
