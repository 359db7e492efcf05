// queries.cpp — ray casts, sphere casts, sphere overlaps and the controller's sweeps.
//
// Bullet's broadphase finds candidates. Rays meet boxes, spheres and capsules in closed form and
// meshes through Bullet's triangle test; sweeps use Bullet's convex casts. The callbacks filter
// by the layer of the collider's object, skip the caller's own object, skip shapes the ray or
// sphere starts inside, and map each hit back to its collider (compound children by index).
// Overlaps are exact sphere tests, written in the order colliders were added, into the caller's
// array. Every query syncs moved transforms first and allocates nothing.

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_body.h"  // Required for: ColliderBody, PhysicsWorld, QueryFilter

namespace eng {

namespace {

constexpr float MAX_QUERY_DISTANCE = 10000.0f;   // metres; longer (or infinite) casts are cut
constexpr btScalar START_OVERLAP_SLACK = 1e-4f;  // a sphere this deep counts as starting inside
constexpr btScalar AWAY_EPSILON = 1e-4f;         // sweep normals this close to parallel slide

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unit direction and usable length, or false for a cast that cannot hit anything.
bool PrepareCast(const Vec3& origin, const Vec3& direction, float maxDistance, btVector3& from,
                 btVector3& dir, float& length) {
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0)) return false;
    const float len = glm::length(direction);
    if (!(len > 1e-12f)) return false;
    from = ToBt(origin);
    dir = ToBt(direction / len);
    length = maxDistance < MAX_QUERY_DISTANCE ? maxDistance : MAX_QUERY_DISTANCE;
    return true;
}

int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// Bullet's narrow phase for one mesh: the nearest triangle hit, both faces.
struct MeshRayCallback : btCollisionWorld::RayResultCallback {
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
    btVector3 normal{0, 0, 0};
};

// Broadphase candidates along the ray; boxes, spheres and capsules are solved exactly, meshes
// by Bullet's triangle ray test.
struct RayQuery : btBroadphaseRayCallback {
    RayQuery(const QueryFilter& f, const btVector3& start, const btVector3& unitDir, float len)
        : filter(f), from(start), dir(unitDir), length(len) {
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!PhysicsInternal::Allowed(filter, obj)) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const int n = shape->isCompound()
                          ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes()
                          : 1;
        for (int i = 0; i < n; ++i) {
            btTransform pose;
            ColliderBody* b = PhysicsInternal::HitBody(obj, i, pose);
            if (!b) continue;
            if (b->kind == ShapeKind::Mesh)
                TestMesh(obj, *b, pose);
            else
                TestPrimitive(*b, pose);
        }
        return true;
    }

    void TestPrimitive(ColliderBody& b, const btTransform& pose) {
        btScalar t;
        btVector3 n;
        if (!PhysicsInternal::RayHitsShape(b, pose, from, dir, t, n) || t > length) return;
        if (best.body && t >= best.distance) return;
        Keep(b, t, n);
    }

    void TestMesh(btCollisionObject* obj, ColliderBody& b, const btTransform& pose) {
        const float reach = best.body ? best.distance : length;
        MeshRayCallback cb;
        const btTransform start(btQuaternion::getIdentity(), from);
        const btTransform end(btQuaternion::getIdentity(), from + dir * reach);
        btCollisionWorld::rayTestSingle(start, end, obj, b.shape.get(), pose, cb);
        if (cb.hasHit()) Keep(b, cb.m_closestHitFraction * reach, cb.normal);
    }

    void Keep(ColliderBody& b, btScalar t, const btVector3& n) {
        best.body = &b;
        best.distance = t;
        best.point = from + dir * t;
        best.normal = n.length2() > 0 ? n.normalized() : n;
    }

    const QueryFilter& filter;
    btVector3 from;  // ray origin
    btVector3 dir;   // unit direction
    float length;    // how far it reaches
    SweepHit best;   // nearest hit so far
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const QueryFilter& f, const btVector3& from, const btVector3& dir)
        : filter(f), origin(from), direction(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return PhysicsInternal::Allowed(filter,
                                        static_cast<btCollisionObject*>(proxy->m_clientObject));
    }

    bool StartsInside(const ColliderBody& b, const btTransform& pose, int index) const {
        if (overlapRadius < 0) return false;
        if (b.kind == ShapeKind::Mesh)
            return PhysicsInternal::SphereTouchesTriangle(b, pose, index, origin, overlapRadius);
        return PhysicsInternal::SphereTouches(b, pose, origin, overlapRadius);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btTransform pose;
        const int index = ShapeIndex(r.m_localShapeInfo);
        ColliderBody* b = PhysicsInternal::HitBody(r.m_hitCollisionObject, index, pose);
        if (!b) return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        if (skipAway && n.dot(direction) >= -AWAY_EPSILON) return m_closestHitFraction;
        if (StartsInside(*b, pose, index)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit.body = b;
        hit.normal = n.length2() > 0 ? n.normalized() : n;
        hit.point = r.m_hitPointLocal;  // Bullet reports it in world space
        return r.m_hitFraction;
    }

    const QueryFilter& filter;
    btVector3 origin;             // centre of the swept shape at the start
    btVector3 direction;          // unit sweep direction
    btScalar overlapRadius = -1;  // >= 0: sphere sweeps ignore shapes they start inside
    bool skipAway = false;        // ignore surfaces the sweep moves along or away from
    SweepHit hit;
};

bool RunSweep(const btConvexShape& shape, const btVector3& from, const btVector3& dir,
              float distance, SweepCallback& cb, SweepHit& out) {
    PhysicsWorld& w = PhysicsInternal::Ensure();
    const btTransform start(btQuaternion::getIdentity(), from);
    const btTransform end(btQuaternion::getIdentity(), from + dir * distance);
    w.world.convexSweepTest(&shape, start, end, cb);
    if (!cb.hit.body) return false;
    out = cb.hit;
    out.distance = cb.m_closestHitFraction * distance;
    return true;
}

void FillHit(const SweepHit& h, RaycastHit* hit) {
    if (!hit) return;
    hit->collider = h.body->collider;
    hit->point = FromBt(h.point);
    hit->normal = FromBt(h.normal);
    hit->distance = h.distance;
}

// Collects touched colliders into the caller's array, keeping the earliest added ones, sorted.
struct OverlapCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!PhysicsInternal::Allowed(filter, obj)) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const int n = shape->isCompound()
                          ? static_cast<const btCompoundShape*>(shape)->getNumChildShapes()
                          : 1;
        for (int i = 0; i < n; ++i) {
            btTransform pose;
            ColliderBody* b = PhysicsInternal::HitBody(obj, i, pose);
            if (b && PhysicsInternal::SphereTouches(*b, pose, center, radius)) Keep(*b);
        }
        return true;
    }

    void Keep(ColliderBody& b) {
        const uint64_t order = b.order;
        if (count == max && order >= results[max - 1]->body()->order) return;
        int i = count < max ? count++ : max - 1;
        for (; i > 0 && results[i - 1]->body()->order > order; --i) results[i] = results[i - 1];
        results[i] = b.collider;
    }

    QueryFilter filter;
    btVector3 center{0, 0, 0};
    btScalar radius = 0;
    Collider** results = nullptr;
    int max = 0;
    int count = 0;
};

}  // namespace

// ---- Internal ------------------------------------------------------------------------------

bool PhysicsInternal::Allowed(const QueryFilter& f, const btCollisionObject* obj) {
    if (obj == f.ignore) return false;
    const auto* go = static_cast<const GameObject*>(obj->getUserPointer());
    if (!go || !(f.mask & Layers::MaskOf(go->layer))) return false;
    if (f.solidOnly && (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    const btBroadphaseProxy* proxy = obj->getBroadphaseHandle();
    if (f.group && proxy && !(proxy->m_collisionFilterMask & f.group)) return false;
    return f.ownLayer < 0 || !Physics::GetIgnoreLayerCollision(f.ownLayer, go->layer);
}

bool PhysicsInternal::Sweep(const btConvexShape& shape, const btVector3& from, const btVector3& dir,
                            float distance, const QueryFilter& f, bool skipAway, SweepHit& hit) {
    SweepCallback cb(f, from, dir);
    cb.skipAway = skipAway;
    return RunSweep(shape, from, dir, distance, cb, hit);
}

bool PhysicsInternal::Ray(const btVector3& from, const btVector3& dir, float distance,
                          const QueryFilter& f, SweepHit& hit) {
    PhysicsWorld& w = Ensure();
    RayQuery q(f, from, dir, distance);
    w.broadphase.rayTest(from, from + dir * distance, q);
    if (!q.best.body) return false;
    hit = q.best;
    return true;
}

// ---- Physics queries -----------------------------------------------------------------------

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      RaycastHit* hit) {
    btVector3 from, dir;
    float length;
    if (!PrepareCast(origin, direction, maxDistance, from, dir, length)) return false;
    SyncTransforms();
    QueryFilter f;
    f.mask = mask;
    SweepHit h;
    if (!PhysicsInternal::Ray(from, dir, length, f, h)) return false;
    FillHit(h, hit);
    return true;
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                         LayerMask mask, RaycastHit* hit) {
    btVector3 from, dir;
    float length;
    if (!(radius >= 0) || !PrepareCast(origin, direction, maxDistance, from, dir, length))
        return false;
    SyncTransforms();
    QueryFilter f;
    f.mask = mask;
    SweepCallback cb(f, from, dir);
    cb.overlapRadius = std::max(btScalar(0), btScalar(radius) - START_OVERLAP_SLACK);
    const btSphereShape sphere(radius);
    SweepHit h;
    if (!RunSweep(sphere, from, dir, length, cb, h)) return false;
    FillHit(h, hit);
    return true;
}

int Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask, Collider** results,
                           int maxResults) {
    if (!results || maxResults <= 0 || !(radius >= 0) || !Finite(center)) return 0;
    SyncTransforms();
    PhysicsWorld& w = PhysicsInternal::Ensure();
    OverlapCallback cb;
    cb.filter.mask = mask;
    cb.center = ToBt(center);
    cb.radius = radius;
    cb.results = results;
    cb.max = maxResults;
    const btVector3 ext(radius, radius, radius);
    w.broadphase.aabbTest(cb.center - ext, cb.center + ext, cb);
    return cb.count;
}

}  // namespace eng
