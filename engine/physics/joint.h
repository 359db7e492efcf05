// joint.h — joints between two rigid bodies: a cone-twist (shoulder, hip, neck) and a hinge
// (elbow, knee).
//
// A joint stands on an object with a Rigidbody. Set `anchor` (the pivot in the object's local
// space), `axis` (the twist or hinge axis) and `secondaryAxis` (the axis the first swing limit
// turns about; both local, any length), then Connect it to the other body (none: to the world
// where it stands). The pose the two stand in at Connect is the joint's rest pose, kept for
// good: after the bodies left and rejoined the world (an object deactivated and activated
// again) the joint holds its original limits around that rest pose, whatever pose the bodies
// are in by then. The Bullet constraint exists while the joint is enabled, connected and both
// bodies are in the world; the two bodies never collide with each other.
#pragma once

#include <memory>

#include "engine/core/mathf.h"       // Required for: Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {

class Rigidbody;
struct JointState;  // the Bullet side, inside physics/*.cpp

class Joint : public Component {
public:
    Joint();  // out of line: JointState is only complete inside physics/*.cpp
    ~Joint() override;

    Vec3 anchor{0.0f};            // pivot, this object's local space
    Vec3 axis{1, 0, 0};           // twist (cone) or hinge axis, local
    Vec3 secondaryAxis{0, 1, 0};  // first swing axis (cone), local

    // Ties this object's body to `other` (none: the world) in the pose both stand in now,
    // which becomes the rest pose. The limits are read when the constraint is made.
    void Connect(Rigidbody* other);
    Rigidbody* connectedBody() const { return connected_; }
    bool isConnected() const { return connectedSet_; }
    // The constraint is in the world and acting.
    bool isActing() const;
    // World position of the pivot as seen from this body and from the connected one; they
    // agree while the joint holds (tests).
    Vec3 PivotOnBody() const;
    Vec3 PivotOnConnected() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsInternal;
    friend struct JointInternal;
    virtual bool IsHinge() const = 0;
    std::unique_ptr<JointState> state_;  // rest frames and, while acting, the constraint
    Rigidbody* connected_ = nullptr;     // the other body (not owned); none: the world
    bool connectedSet_ = false;          // Connect has run
};

// Swings within a cone around the axis and twists about it: shoulders, hips, the spine, the
// neck. Spans in degrees, each 0..180 (one side of the rest pose).
class ConeTwistJoint : public Joint {
public:
    float swingSpan1 = 45;  // about secondaryAxis
    float swingSpan2 = 45;  // about the third axis (axis × secondaryAxis)
    float twistSpan = 30;   // about axis

private:
    bool IsHinge() const override { return false; }
};

// Turns about the axis between two limits in degrees from the rest pose: elbows and knees.
class HingeJoint : public Joint {
public:
    float lowLimit = -90;
    float highLimit = 0;

private:
    bool IsHinge() const override { return true; }
};

}  // namespace eng
