// bullet_body.h — the Bullet side of the physics module (include only from physics/*.cpp).
//
// The world (dispatcher, broadphase, solver, dynamics world) with the lists the engine keeps
// beside it, the per-collider record (its shape and, when it stands alone, its collision
// object), the per-rigidbody record (compound shape, motion state, btRigidBody), conversions
// between glm and Bullet types, shape geometry tests and the internal entry points the
// components call.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"              // Required for: Collider
#include "engine/physics/joint.h"                 // Required for: Joint
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"  // Required for: Rigidbody
#include "engine/scene/game_object.h"

namespace eng {

// ---- Conversions ---------------------------------------------------------------------------

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

// ---- Records -------------------------------------------------------------------------------

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh };

struct RigidBodyState;

// One collider's shape. It either stands alone in the world through `object` (static
// colliders, triggers, meshes, character controllers) or is a child of a rigid body's compound.
struct ColliderBody {
    ColliderBody() = default;
    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;
    ~ColliderBody();

    Collider* collider = nullptr;                          // owning component
    CharacterController* controller = nullptr;             // set when the owner is a controller
    ShapeKind kind = ShapeKind::Box;                       // what `shape` is
    std::unique_ptr<btCollisionShape> shape;               // scaled shape handed to Bullet
    std::unique_ptr<btTriangleIndexVertexArray> meshData;  // mesh: views the collider's arrays
    std::unique_ptr<btBvhTriangleMeshShape> meshShape;     // mesh: unscaled, wrapped by `shape`
    btCollisionObject object;                              // placement when standing alone
    RigidBodyState* rigid = nullptr;                       // compound owner, when a body child
    btVector3 halfExtents{0, 0, 0};                        // box: half size, scaled
    float radius = 0;                                      // sphere, capsule: scaled radius
    float halfSegment = 0;                                 // capsule: half the cap-centre distance
    int axis = 1;                                          // capsule: 0 x, 1 y, 2 z
    Vec3 builtScale{1.0f};                                 // lossy scale the shape was built for
    Vec3 placedPosition{0.0f};                             // object pose last given to Bullet
    Quat placedRotation{1, 0, 0, 0};                       //   (standalone only)
    uint64_t order = 0;                                    // add order; OverlapSphere sorts by it
    int slot = -1;                                         // index in PhysicsWorld::standalone
    bool inWorld = false;                                  // object added to the world
};

// Bullet asks the motion state for a kinematic body's pose each step and derives its velocity.
struct BodyMotionState : btMotionState {
    btTransform pose = btTransform::getIdentity();  // where the body should be
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

// One Rigidbody's simulated body: a compound of the convex colliders on its object.
struct RigidBodyState {
    explicit RigidBodyState(Rigidbody* rb);
    RigidBodyState(const RigidBodyState&) = delete;
    RigidBodyState& operator=(const RigidBodyState&) = delete;
    ~RigidBodyState();

    Rigidbody* owner;                     // the component
    btCompoundShape compound{false};      // children in attach order; linear, no inner tree
    BodyMotionState motion;               // kinematic target pose
    btRigidBody body;                     // the Bullet body, origin at the object's origin
    std::vector<ColliderBody*> children;  // colliders whose shapes are in `compound`
    Vec3 builtScale{1.0f};                // lossy scale the child shapes were built for
    Vec3 syncedPosition{0.0f};            // object pose last exchanged with Bullet
    Quat syncedRotation{1, 0, 0, 0};      //   (read back from the transform)
    Vec3 movePosition{0.0f};              // MovePosition target for the next step
    Quat moveRotation{1, 0, 0, 0};        // MoveRotation target for the next step
    Vec3 angularAcceleration{0.0f};       // AddTorque(Acceleration), used by the next step
    btVector3 stepForce{0, 0, 0};         // the forces of this step, given to every pass of it
    btVector3 stepTorque{0, 0, 0};
    btVector3 stepVelocity{0, 0, 0};  // kinematic: its move over the whole step, per second
    btVector3 stepSpin{0, 0, 0};
    bool hasMovePosition = false;  // movePosition is waiting
    bool hasMoveRotation = false;  // moveRotation is waiting
    bool movedByTarget = false;    // the pose change comes from Move*, not a teleport
    int slot = -1;                 // index in PhysicsWorld::bodies
    int depth = 0;                 // ancestors of its object, for the write-back order
};

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms, 4.4 MB held for
// the run; a level, its characters and a few ragdolls touch a few hundred pairs at most. Pairs
// beyond the pools still work, from the heap.
inline btDefaultCollisionConstructionInfo CollisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

// The world and the engine's lists beside it.
struct PhysicsWorld {
    PhysicsWorld();
    ~PhysicsWorld();

    btDefaultCollisionConfiguration config{CollisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<ColliderBody*> standalone;     // collider bodies with their own collision object
    std::vector<RigidBodyState*> bodies;       // rigid bodies in the world
    uint64_t syncedGeneration = ~uint64_t{0};  // Transform::Generation() at the last sync
    uint64_t nextOrder = 1;                    // next ColliderBody::order
};

// What a query or a controller sweep may hit.
struct QueryFilter {
    LayerMask mask = ALL_LAYERS;                // layers of the collider's object
    const btCollisionObject* ignore = nullptr;  // the caller's own object
    bool solidOnly = false;                     // skip triggers and non-colliding bodies
    int ownLayer = -1;                          // when >= 0, apply the layer ignore matrix too
    int group = 0;                              // when set, skip objects whose broadphase
                                                //   mask leaves this filter group out
};

struct SweepHit {
    ColliderBody* body = nullptr;  // what was hit
    btVector3 point{0, 0, 0};      // world contact point
    btVector3 normal{0, 0, 0};     // world normal, toward the swept shape
    float distance = 0;            // along the sweep
};

// Entry points shared by the physics source files; friends of the components.
struct PhysicsInternal {
    static PhysicsWorld* World();  // null before EnsureWorld
    static PhysicsWorld& Ensure();

    // Colliders: build the shape and place it (alone or in its object's body).
    static bool BuildShape(ColliderBody& b, const Collider& c, const Vec3& scale);
    static void CreateColliderBody(Collider& c, uint64_t keepOrder = 0);
    static void DestroyColliderBody(Collider& c);
    static void RebuildColliderBody(Collider& c);
    static void CreateControllerBody(CharacterController& cc, uint64_t keepOrder = 0);
    static Rigidbody* AttachedRigidbody(const Collider& c);
    // Bodies simulate convex shapes; triggers and meshes stand alone even on a body's object.
    static bool JoinsBody(const ColliderBody& b) {
        return !b.collider->isTrigger() && !b.controller && b.kind != ShapeKind::Mesh;
    }

    // Rigid bodies.
    static void CreateRigidState(Rigidbody& rb);
    static void DestroyRigidState(Rigidbody& rb);
    static void ApplyMassProps(RigidBodyState& s);         // and the flags it depends on
    static void ApplyFlags(RigidBodyState& s);             // kinematic, collisions, gravity
    static void ApplySurface(RigidBodyState& s);           // friction, continuous collision
    static void ReaddBody(RigidBodyState& s);              // after a kinematic switch
    static void PrepareBodies(PhysicsWorld& w, float dt);  // damping, queued accelerations
    static void AddChild(RigidBodyState& s, ColliderBody& b);
    static void RemoveChild(RigidBodyState& s, ColliderBody& b);
    static btTransform ChildTransform(const ColliderBody& b);  // in the body's frame
    static void RefreshBody(RigidBodyState& s);                // after its compound changed
    static RigidBodyState* StateOf(Rigidbody* rb);             // null unless in the world

    // Joints (joint.cpp): made when both bodies are in the world, dropped before one leaves.
    static void BuildJoint(Joint& j);
    static void DropJoint(Joint& j);
    static void JointsBodyEntered(RigidBodyState& s);
    static void JointsBodyLeaving(RigidBodyState& s);
    static void JointsForgetBody(Rigidbody& rb);  // the body is being destroyed

    // Standalone placement.
    static void Place(ColliderBody& b);
    static void Unplace(ColliderBody& b);
    static void FollowTransform(ColliderBody& b);  // re-place now if its transform moved
    static int GroupOf(const ColliderBody& b);     // broadphase group and mask
    static int MaskOf(const ColliderBody& b);
    static void ObjectPose(const ColliderBody& b, Vec3& pos, Quat& rot);
    static btTransform ShapePose(const ColliderBody& b, const Vec3& pos, const Quat& rot);
    static void WakeBodiesTouching(const btVector3& aabbMin, const btVector3& aabbMax);

    // Queries (SyncTransforms first is the caller's job).
    static bool Allowed(const QueryFilter& f, const btCollisionObject* obj);
    static bool Sweep(const btConvexShape& shape, const btVector3& from, const btVector3& dir,
                      float distance, const QueryFilter& f, bool skipAway, SweepHit& hit);
    static bool Ray(const btVector3& from, const btVector3& dir, float distance,
                    const QueryFilter& f, SweepHit& hit);

    // Geometry of one collider shape placed at `pose` (the shape's own world transform).
    static bool ContainsPoint(const ColliderBody& b, const btTransform& pose, const btVector3& p);
    // Box, sphere or capsule: where a ray (unit dir) starting outside first enters the shape.
    static bool RayHitsShape(const ColliderBody& b, const btTransform& pose, const btVector3& from,
                             const btVector3& dir, btScalar& t, btVector3& normal);
    static bool SphereTouches(const ColliderBody& b, const btTransform& pose, const btVector3& c,
                              float r);
    static bool SphereTouchesTriangle(const ColliderBody& b, const btTransform& pose, int triangle,
                                      const btVector3& c, float r);
    // The collider record behind a hit on `obj` (childIndex from the hit's shape info).
    static ColliderBody* HitBody(const btCollisionObject* obj, int childIndex, btTransform& pose);
    static void ResetAll();
};

}  // namespace eng
