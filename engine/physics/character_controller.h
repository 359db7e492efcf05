// character_controller.h — a capsule that walks.
//
// Move(displacement) sweeps an upright capsule through the world: it slides along walls, climbs
// ledges up to stepOffset, stands on slopes up to slopeLimit and reports whether it ended the
// move standing on ground. It never rotates and is not pushed by bodies; bodies that let
// controllers through (Rigidbody::SetCollidesWithControllers) do not stop it. Other queries see it
// as a collider on its object's layer, so it is a Collider (queries return it as one). Radius,
// height and centre are in world units; the centre offset turns with the object.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"        // Required for: Vec3
#include "engine/physics/collider.h"  // Required for: Collider
#include "engine/physics/layers.h"    // Required for: LayerMask, ALL_LAYERS

namespace eng {

enum CollisionFlags : uint8_t {
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4
};

class CharacterController : public Collider {
public:
    CharacterController(float radius = 0.5f, float height = 2.0f)
        : radius_(radius), height_(height) {}
    ~CharacterController() override;

    // Sweeps the capsule by `motion`, world space; returns what it touched (CollisionFlags).
    uint8_t Move(const Vec3& motion);
    bool isGrounded() const { return grounded_; }
    Vec3 velocity() const { return velocity_; }  // of the last move, per second of frame time

    float radius() const { return radius_; }
    float height() const { return height_; }
    void SetDimensions(float radius, float height);
    Vec3 center{0.0f, 1.0f, 0.0f};       // capsule centre from the object origin, turned with it
    float slopeLimit = 45.0f;            // degrees; steeper ground is a wall
    float stepOffset = 0.3f;             // tallest ledge climbed without jumping
    float skinWidth = 0.02f;             // gap kept from surfaces
    LayerMask collideWith = ALL_LAYERS;  // layers the capsule stops at

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsInternal;
    float radius_;           // capsule radius
    float height_;           // capsule height, caps included
    bool grounded_ = false;  // the last move ended on walkable ground
    Vec3 velocity_{0.0f};    // displacement of the last move per second
};

}  // namespace eng
