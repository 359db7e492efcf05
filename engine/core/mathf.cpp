/*
 * Rounding and heading arithmetic in degrees; TurnToward relies on DeltaAngle for the shorter way
 * round.
 */
#include "engine/core/mathf.h"

#include <cmath>

namespace eng {

int32_t RoundHalfToEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

double RoundHalfToEven(double v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(v * scale) / scale;
}

float HeadingOf(float x, float z) { return std::atan2(x, z) * RAD2DEG; }

Vec3 FacingOf(float headingDeg) {
    const float r = headingDeg * DEG2RAD;
    return Vec3(std::sin(r), 0.0f, std::cos(r));
}

float DeltaAngle(float from, float to) {
    // fmod keeps the dividend's sign, so d starts strictly within ±360 and one correction is
    // enough: 350 to 10 gives -340, then 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

float TurnToward(float current, float target, float step) {
    const float d = DeltaAngle(current, target);
    if (-step < d && d < step) return target;
    return current + (d > 0 ? step : -step);
}

}  // namespace eng
