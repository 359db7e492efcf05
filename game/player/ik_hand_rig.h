// ik_hand_rig.h — an arm solved toward a target, blended over the animation by a weight.
//
// Late in the frame, after the animation posed the skeleton, a two-bone solver turns the upper
// arm and forearm so the hand reaches the target (the elbow bending away from the hint, or
// outward from the body without one) and gives the hand the target's rotation; `weight` 0
// leaves the animated pose, 1 is the solved pose. The solver works from the bone positions, not
// their axes: it turns each bone by the rotation that carries its current direction onto the
// solved one, so bones may point at their child along any axis (the humanoid's arms run along x).
#pragma once

#include "engine/core/mathf.h"
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Transform;
}

namespace game {

class IKHandRig : public eng::Component {
public:
    float weight = 0;  // 0..1
    eng::Transform* upperArm = nullptr;
    eng::Transform* forearm = nullptr;
    eng::Transform* hand = nullptr;
    eng::Transform* target = nullptr;
    eng::Transform* elbowHint = nullptr;  // optional

protected:
    void LateUpdate() override;
};

}  // namespace game
