// rigidbody.h — a simulated body for the colliders of its object.
//
// Mass, a kinematic switch (moved by its transform, pushes others, is not pushed), gravity,
// linear and angular velocity, forces and impulses, rotation moves and a collision switch.
// Dynamic bodies write their pose back to the transform after every physics step.
#pragma once

#include <memory>

#include "engine/core/mathf.h"       // Required for: Vec3, Quat
#include "engine/scene/component.h"  // Required for: Component

namespace eng {

struct RigidBodyState;  // the Bullet side, inside physics/*.cpp

enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    Rigidbody();  // out of line: RigidBodyState is only complete inside physics/*.cpp
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float m);
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool detectCollisions() const { return detectCollisions_; }
    // Off: passes through colliders, bodies and controllers alike; queries still find it.
    void SetDetectCollisions(bool on);
    bool collidesWithControllers() const { return collidesWithControllers_; }
    // Off: character controllers neither push it nor are stopped by it (their sweeps pass
    // through); it still collides with colliders and other bodies, and queries still find it.
    void SetCollidesWithControllers(bool on);
    // Each step velocities shrink by 1 / (1 + dt * damping); negative values count as 0.
    void SetDamping(float linear, float angular);
    // Sliding friction (0.5 unless set; a contact takes the product of both sides') and rolling
    // friction (0 unless set), which stops round shapes rolling on.
    void SetFriction(float sliding, float rolling);
    // Above 0: a fast body is swept as a sphere of this radius (metres) about its origin from
    // one step to the next, so it cannot pass through a thin wall or floor in one step.
    void SetContinuousCollision(float sweptRadius);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
    // Kinematic: moves there during the next step, pushing what is in the way. Dynamic: placed
    // there at the next step.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);
    bool IsSleeping() const;
    void WakeUp();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Physics;
    friend class Collider;
    friend struct PhysicsInternal;
    std::unique_ptr<RigidBodyState> state_;  // present while in the world
    Vec3 velocity_{0.0f};                    // kept while out of the world
    Vec3 angularVelocity_{0.0f};             // kept while out of the world
    float mass_ = 1;                         // kilograms
    bool kinematic_ = false;                 // driven by its transform
    bool useGravity_ = true;                 // falls with Physics::Gravity()
    bool detectCollisions_ = true;           // off: passes through everything
    bool collidesWithControllers_ = true;    // off: controllers pass through it
    float linearDamping_ = 0;                // per second, see SetDamping
    float angularDamping_ = 0.05f;           // per second, see SetDamping
    float friction_ = 0.5f;                  // sliding friction, see SetFriction
    float rollingFriction_ = 0;              // see SetFriction
    float sweptRadius_ = 0;                  // metres; 0: no continuous collision
};

}  // namespace eng
