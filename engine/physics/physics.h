// physics.h — the physics world and its queries.
//
// One Bullet world for the whole run. Colliders, rigid bodies and character controllers add
// themselves when enabled and leave when disabled. Queries test against the layer mask of the
// object a collider sits on (triggers included). Before a query or a step, colliders whose
// transforms changed are moved in the world. The player loop runs Simulate in the physics step
// phase.
#pragma once

#include "engine/core/mathf.h"      // Required for: Vec3
#include "engine/physics/layers.h"  // Required for: LayerMask, ALL_LAYERS

namespace eng {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;  // what was hit
    Vec3 point{0.0f};              // world contact point
    Vec3 normal{0.0f};             // surface normal at the point
    float distance = 0;            // along the ray or sweep from its origin
};

class Physics {
public:
    // Creates the world on first use and registers the step with the player loop.
    static void EnsureWorld();
    // Removes every body, forgets gravity and ignored layer pairs, and leaves an empty world to
    // be created on next use (tests, shutdown). Components keep running without their bodies.
    static void ResetWorld();

    static Vec3 Gravity();
    static void SetGravity(const Vec3& g);

    // First hit of the ray (origin, direction) within maxDistance on the mask. A ray starting
    // inside a box, sphere or capsule does not report it; mesh triangles count from both sides.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                        LayerMask mask = ALL_LAYERS, RaycastHit* hit = nullptr);
    // First hit of a sphere of `radius` swept from origin along direction within maxDistance.
    // A sphere that starts overlapping a collider does not report it (as a ray from inside).
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                           float maxDistance, LayerMask mask = ALL_LAYERS,
                           RaycastHit* hit = nullptr);
    // Colliders touching the sphere, written to results (at most maxResults); returns the
    // number written. Order: the order the colliders were added to the world.
    static int OverlapSphere(const Vec3& center, float radius, LayerMask mask, Collider** results,
                             int maxResults);

    // Layer pairs that never collide with each other (queries are not affected).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Moves colliders whose transforms changed since the last sync.
    static void SyncTransforms();
    // One fixed step: sync, simulate, write dynamic bodies back to their transforms.
    static void Simulate(float dt);
};

}  // namespace eng
