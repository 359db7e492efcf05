// pose_curves.h — the easing and timing curves the procedural clips are written with.
//
// Ramps, smooth steps, ease-in and ease-out, and the strike curve every attack uses: an
// anticipation away from the target, a fast strike that lands at a set fraction of the clip,
// a short follow-through and an eased recovery. Header only; depends on core/mathf.
#pragma once

#include <algorithm>
#include <cmath>

#include "engine/core/mathf.h"  // Required for: PI

namespace content::curves {

constexpr float TAU = 2.0f * eng::PI;

// 0 before a, 1 after b, linear between.
inline float Ramp(float p, float a, float b) {
    return std::clamp((p - a) / (b - a), 0.0f, 1.0f);
}
inline float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
inline float EaseIn(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t;
}
inline float EaseOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1.0f - (1.0f - t) * (1.0f - t);
}
// A cycle: sin of the phase turned `turns` times, shifted by `shift` of a turn.
inline float Wave(float p, float shift = 0.0f, float turns = 1.0f) {
    return std::sin(TAU * (turns * p + shift));
}
// 0 → −1 by `windEnd` (anticipation, easing out), −1 → 1 by `hit` (the strike, accelerating),
// a small overshoot until `holdEnd` (follow-through), then back to 0 at 1 (eased).
inline float StrikeCurve(float p, float windEnd, float hit, float holdEnd) {
    if (p < windEnd) return -EaseOut(p / windEnd);
    if (p < hit) return -1.0f + 2.0f * EaseIn((p - windEnd) / (hit - windEnd));
    if (p < holdEnd) return 1.0f + 0.12f * std::sin(eng::PI * (p - hit) / (holdEnd - hit));
    return 1.0f - Smooth((p - holdEnd) / (1.0f - holdEnd));
}
// The value at curve c: `wind` at −1, `rest` at 0, `strike` at 1 (beyond 1 it overshoots).
inline float Between(float c, float wind, float rest, float strike) {
    return c < 0 ? rest + (rest - wind) * c : rest + (strike - rest) * c;
}

}  // namespace content::curves
