// trail.cpp — recording and fading the trail's points.
#include "engine/render/trail.h"

#include <algorithm>

#include "engine/core/time.h"  // Required for: Time
#include "engine/scene/transform.h"

namespace eng {

namespace {
std::vector<TrailRenderer*>& Registry() {
    static std::vector<TrailRenderer*> all;
    return all;
}
}  // namespace

const std::vector<TrailRenderer*>& TrailRenderer::All() {
    return Registry();
}

void TrailRenderer::OnEnable() {
    Registry().push_back(this);
}

void TrailRenderer::OnDisable() {
    std::erase(Registry(), this);
}

void TrailRenderer::Clear() {
    first_ = 0;
    count_ = 0;
}

const TrailRenderer::Point& TrailRenderer::point(int k) const {
    // Wraps past the end of the ring: with first_ at 62, k = 3 gives 65 % 64, slot 1.
    return points_[(first_ + k) % MAX_POINTS];
}

float TrailRenderer::PointAge(int k) const {
    // Subtracts in double and narrows afterwards, so ages stay precise when the clock is large.
    return static_cast<float>(Time::NowPrecise() - point(k).birthTime);
}

float TrailRenderer::PointAlpha(int k) const {
    if (time <= 0) return 0;
    return color.a * Clamp01(1.0f - PointAge(k) / time);
}

void TrailRenderer::LateUpdate() {
    // Runs before the emitting check, so a stopped trail still drains.
    DropExpired();
    if (!emitting) return;
    const Vec3 p = transform().position();
    if (count_ == 0 || glm::length(p - point(count_ - 1).position) >= minVertexDistance) Record(p);
}

void TrailRenderer::DropExpired() {
    // Points are stored in recording order, so the loop can stop at the first one still alive.
    while (count_ > 0 && PointAge(0) >= time) {
        first_ = (first_ + 1) % MAX_POINTS;
        --count_;
    }
}

void TrailRenderer::Record(const Vec3& position) {
    if (count_ == MAX_POINTS) {  // full: the oldest point gives way
        first_ = (first_ + 1) % MAX_POINTS;
        --count_;
    }
    // One past the newest point. When a full ring has just dropped slot 5, first_ is 6 and count_
    // 63, so 69 % 64 reuses slot 5.
    points_[(first_ + count_) % MAX_POINTS] = {position, Time::NowPrecise()};
    ++count_;
}

}  // namespace eng
