// skirt_leg_helper.cpp — the lift angle and the offset or settle it gives.
#include "game/presentation/skirt_leg_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"   // Required for: Log
#include "engine/core/time.h"  // Required for: Time
#include "engine/scene/transform.h"

namespace game {

namespace {
constexpr float RAD_TO_DEG = 57.29578f;
constexpr float FULL_LIFT_SPAN = 45.0f;  // degrees past the threshold for the whole offset
constexpr float SETTLE_RATE = 5.0f;      // share of the way back per second
}  // namespace

float SkirtLegHelper::AngleFromRest(const eng::Quat& q) {
    const float dot = std::min(std::fabs(q.w), 1.0f);  // q · identity
    if (dot > 0.999999f) return 0.0f;
    return 2.0f * std::acos(dot) * RAD_TO_DEG;
}

void SkirtLegHelper::Start() {
    initialLocalPos = transform().localPosition();
    _started = true;
    if (!legBone) eng::Log::ErrorOnce("SkirtLegHelper: legBone missing!");
}

void SkirtLegHelper::LateUpdate() {
    if (!legBone || !_started) return;
    const float angle = AngleFromRest(legBone->localRotation());
    if (angle > threshold) {
        const float t = std::clamp((angle - threshold) / FULL_LIFT_SPAN, 0.0f, 1.0f);
        transform().SetLocalPosition(initialLocalPos + offsetWhenRaised * t);
        return;
    }
    const float k = std::clamp(eng::Time::DeltaTime() * SETTLE_RATE, 0.0f, 1.0f);
    const eng::Vec3 now = transform().localPosition();
    transform().SetLocalPosition(now + (initialLocalPos - now) * k);
}

}  // namespace game
