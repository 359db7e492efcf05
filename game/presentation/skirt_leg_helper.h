// skirt_leg_helper.h — moves a skirt bone out of the way of a lifted leg.
//
// Late in the frame (after animation) the helper measures how far `legBone` is turned from its
// rest (the angle of its local rotation). Past `threshold` degrees its own bone is set at
// `initialLocalPos` + `offsetWhenRaised` × t, with t growing from 0 at the threshold to 1 at 45
// degrees beyond it; below the threshold the bone settles back exponentially (about a fifth of
// a second). Requires `legBone` (reported once and skipped without it).
#pragma once

#include "engine/core/mathf.h"       // Required for: Vec3, Quat
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Transform;
}

namespace game {

class SkirtLegHelper : public eng::Component {
public:
    eng::Transform* legBone = nullptr;  // the leg whose lift is measured
    eng::Vec3 offsetWhenRaised{0.0f};   // local offset at full lift
    float threshold = 30.0f;            // degrees of lift below which nothing moves

    // Degrees between a local rotation and the identity.
    static float AngleFromRest(const eng::Quat& localRotation);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    eng::Vec3 initialLocalPos{0.0f};  // this bone's local position at its first frame
    bool _started = false;            // initialLocalPos is known
};

}  // namespace game
