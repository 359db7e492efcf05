// shape_geometry.cpp — exact point and sphere tests against one collider shape.
//
// Queries need answers Bullet's casts do not give directly: whether a ray starts inside a shape,
// whether a sphere touches a shape (overlaps), whether a swept sphere started inside the shape or
// the mesh triangle it reports. Boxes, spheres and capsules are solved in closed form in the
// shape's frame; meshes test the triangles near the sphere.

#include <algorithm>

#include "engine/physics/bullet_body.h"  // Required for: ColliderBody, PhysicsInternal, ShapeKind

namespace eng {

namespace {

// For a = (0, 0, 0), b = (4, 0, 0) and p = (1, 3, 0), t is 4 / 16 = 0.25 and the result (1, 0, 0).
// The clamp keeps points beyond either end on that end; a segment of almost no length counts as
// the point a.
btVector3 ClosestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    if (len2 <= SIMD_EPSILON) return a;
    const btScalar t = std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1));
    return a + ab * t;
}

// Closest point of triangle abc to p, by Voronoi regions (Ericson, Real-Time Collision Detection).
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b,
                            const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    // The six dot products d1 to d6 are p seen from a, b and c along the edges ab and ac. Their
    // signs decide the region: corners and edges return early, and what remains lies over the
    // face.
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // The fraction is how far along ab the foot of p lies. With a = (0, 0, 0), b = (4, 0, 0), c =
    // (0, 4, 0) and p = (1, -2, 0), d1 = 4, d3 = -12 and vc = -128, giving 4 / 16 and the point
    // (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // va, vb and vc are the weights of the corners before scaling. In the same triangle p = (1, 1,
    // 3) gives 128, 64 and 64, so the sum is 256 and the result 0.25 ab + 0.25 ac = (1, 1, 0).
    const btScalar sum = va + vb + vc;
    if (sum <= SIMD_EPSILON) return ClosestOnSegment(p, a, b);  // degenerate triangle
    return a + ab * (vb / sum) + ac * (vc / sum);
}

btVector3 CapsuleEnd(const ColliderBody& b, btScalar sign) {
    btVector3 e(0, 0, 0);
    e[b.axis] = sign * b.halfSegment;
    return e;
}

// Squared distance from a point in the shape's frame to its core, 0 inside a box. Callers compare
// it with a squared radius, which saves the root. Meshes have no core and must be handled before
// the call, as both callers do.
btScalar DistanceSqToCore(const ColliderBody& b, const btVector3& local) {
    switch (b.kind) {
        case ShapeKind::Box: {
            const btVector3& h = b.halfExtents;
            const btVector3 clamped(std::clamp(local.x(), -h.x(), h.x()),
                                    std::clamp(local.y(), -h.y(), h.y()),
                                    std::clamp(local.z(), -h.z(), h.z()));
            return (local - clamped).length2();
        }
        case ShapeKind::Sphere:
            return local.length2();
        case ShapeKind::Capsule:
            return (local - ClosestOnSegment(local, CapsuleEnd(b, -1), CapsuleEnd(b, 1))).length2();
        case ShapeKind::Mesh:
            break;
    }
    return 0;
}

// Radius the core (box, centre point, capsule segment) is inflated by.
btScalar CoreRadius(const ColliderBody& b) {
    return b.kind == ShapeKind::Box ? 0 : b.radius;
}

// Receives the triangles Bullet finds near the sphere. Bullet goes on calling after a hit, so
// touched stays set and later triangles skip the costly test.
struct TriangleSphereTest : btTriangleCallback {
    btVector3 center;  // in the mesh's frame
    btScalar radiusSq;
    bool touched = false;
    void processTriangle(btVector3* t, int, int) override {
        if (!touched)
            touched = (ClosestOnTriangle(center, t[0], t[1], t[2]) - center).length2() <= radiusSq;
    }
};

btScalar Square(btScalar v) {
    return v * v;
}

// First entry of a ray (unit d) into a sphere, for an origin outside it.
bool RaySphere(const btVector3& o, const btVector3& d, const btVector3& c, btScalar r,
               btScalar& t) {
    const btVector3 m = o - c;
    // As d has length 1, the quadratic's leading factor drops out. From (0, 0, -5) along +z to a
    // unit sphere at the origin, b = -5, k = 24 and disc = 1, so t = 5 - 1 = 4.
    const btScalar b = m.dot(d);
    const btScalar k = m.length2() - r * r;
    // Outside the sphere and heading away from it: both solutions would lie behind the origin.
    if (k > 0 && b > 0) return false;
    const btScalar disc = b * b - k;
    if (disc < 0) return false;
    t = std::max(btScalar(0), -b - btSqrt(disc));
    return true;
}

// Slabs: the last entry of the three is where the ray enters the box.
bool RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar& t, btVector3& n) {
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = 0;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them. It misses if it runs outside
        // them; otherwise this axis sets no limit, and skipping it avoids dividing by almost zero.
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (btFabs(o[i]) > h[i]) return false;
            continue;
        }
        btScalar t0 = (-h[i] - o[i]) / d[i], t1 = (h[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // The ray leaves one slab before it has entered another, or the whole box lies behind it. With
    // h = (1, 1, 1), o = (-3, 0.5, 0) and d = (1, 0, 0), enter is 2 and leave is 4, so it hits at
    // t = 2 with normal (-1, 0, 0).
    if (enter > leave || leave < 0) return false;
    t = std::max(btScalar(0), enter);
    n.setZero();
    n[axis] = d[axis] > 0 ? -1 : 1;
    return true;
}

// A capsule is its side (a finite cylinder) plus two end spheres: the earliest entry wins.
bool RayCapsule(const ColliderBody& b, const btVector3& o, const btVector3& d, btScalar& t,
                btVector3& n) {
    const int ax = b.axis;
    btScalar best = BT_LARGE_FLOAT;
    btVector3 op = o, dp = d;
    // Dropping the axis component turns the side into a circle in a plane. The shortened direction
    // no longer has length 1, hence the factor a in the quadratic; near 0 the ray runs along the
    // axis and can enter only through an end.
    op[ax] = 0;
    dp[ax] = 0;
    const btScalar a = dp.length2();
    if (a > SIMD_EPSILON) {
        const btScalar half = op.dot(dp);
        const btScalar disc = half * half - a * (op.length2() - Square(b.radius));
        const btScalar ts = disc >= 0 ? (-half - btSqrt(disc)) / a : -1;
        // The circle test treats the side as endless, so the hit must also lie between the
        // segment's ends. With radius 0.5, halfSegment 1 on y, o = (-3, 0, 0) and d = (1, 0, 0),
        // ts is 3 - 0.5 = 2.5 at height 0, and the normal is (-1, 0, 0).
        if (ts >= 0 && btFabs(o[ax] + ts * d[ax]) <= b.halfSegment) {
            best = ts;
            n = (op + dp * ts) / b.radius;
        }
    }
    // Whole spheres will do: their inner halves lie within the cylinder, so a ray from outside
    // meets another part of the surface before them.
    for (btScalar sign : {btScalar(-1), btScalar(1)}) {
        const btVector3 c = CapsuleEnd(b, sign);
        btScalar tc;
        if (RaySphere(o, d, c, b.radius, tc) && tc < best) {
            best = tc;
            n = (o + d * tc - c) / b.radius;
        }
    }
    if (best == BT_LARGE_FLOAT) return false;
    t = best;
    return true;
}

}  // namespace

// The comparisons are strict, so a point exactly on the surface counts as outside and a ray
// starting there can still hit.
bool PhysicsInternal::ContainsPoint(const ColliderBody& b, const btTransform& pose,
                                    const btVector3& p) {
    if (b.kind == ShapeKind::Mesh) return false;  // a surface has no inside
    const btVector3 local = pose.invXform(p);
    if (b.kind == ShapeKind::Box) {
        const btVector3& h = b.halfExtents;
        return btFabs(local.x()) < h.x() && btFabs(local.y()) < h.y() && btFabs(local.z()) < h.z();
    }
    return DistanceSqToCore(b, local) < Square(b.radius);
}

// The direction must have length 1, as RaySphere relies on it; t is then a distance in world
// units. t and normal are written only on a hit, and meshes report none here.
bool PhysicsInternal::RayHitsShape(const ColliderBody& b, const btTransform& pose,
                                   const btVector3& from, const btVector3& dir, btScalar& t,
                                   btVector3& normal) {
    if (ContainsPoint(b, pose, from)) return false;  // a ray from inside ignores the shape
    const btVector3 o = pose.invXform(from);
    // The basis is a pure rotation, so its transpose is its inverse. A direction is turned but not
    // shifted by the origin.
    const btVector3 d = pose.getBasis().transpose() * dir;
    btVector3 n(0, 1, 0);
    bool hit = false;
    switch (b.kind) {
        case ShapeKind::Box:
            hit = RayBox(o, d, b.halfExtents, t, n);
            break;
        case ShapeKind::Sphere:
            hit = RaySphere(o, d, btVector3(0, 0, 0), b.radius, t);
            if (hit && b.radius > 0) n = (o + d * t) / b.radius;
            break;
        case ShapeKind::Capsule:
            hit = RayCapsule(b, o, d, t, n);
            break;
        case ShapeKind::Mesh:
            break;
    }
    if (hit) normal = pose.getBasis() * n;
    return hit;
}

// Mere contact counts as touching. A sphere of radius 0.25 touches a capsule of radius 0.5 when
// the squared distance to its segment is at most 0.75 squared, 0.5625.
bool PhysicsInternal::SphereTouches(const ColliderBody& b, const btTransform& pose,
                                    const btVector3& c, float r) {
    const btVector3 local = pose.invXform(c);
    if (b.kind != ShapeKind::Mesh) return DistanceSqToCore(b, local) <= Square(CoreRadius(b) + r);
    TriangleSphereTest test;
    test.center = local;
    test.radiusSq = Square(r);
    const btVector3 ext(r, r, r);
    // The box around the sphere only narrows the choice of triangles; the callback makes the exact
    // test.
    static_cast<const btConcaveShape*>(b.shape.get())
        ->processAllTriangles(&test, local - ext, local + ext);
    return test.touched;
}

// The collider must be a MeshCollider, as the cast is not checked.
bool PhysicsInternal::SphereTouchesTriangle(const ColliderBody& b, const btTransform& pose,
                                            int triangle, const btVector3& c, float r) {
    const auto& mesh = static_cast<const MeshCollider&>(*b.collider);
    const auto& idx = mesh.indices();
    const size_t first = static_cast<size_t>(triangle) * 3;
    // Triangle 2 uses indices 6, 7 and 8, so at least 9 are needed. A negative number is turned
    // away before first, which has wrapped round by then, is used.
    if (triangle < 0 || first + 2 >= idx.size()) return false;
    const btVector3 scale = ToBt(glm::abs(b.builtScale));
    btVector3 t[3];
    for (int k = 0; k < 3; ++k) t[k] = ToBt(mesh.vertices()[idx[first + k]]) * scale;
    const btVector3 local = pose.invXform(c);
    return (ClosestOnTriangle(local, t[0], t[1], t[2]) - local).length2() <= Square(r);
}

// Finds the collider behind a Bullet hit, and its world pose, through the user pointer of the
// shape. For a lone shape childIndex is ignored. For a body it picks the compound's child; an
// index out of range gives null and leaves pose untouched.
ColliderBody* PhysicsInternal::HitBody(const btCollisionObject* obj, int childIndex,
                                       btTransform& pose) {
    const btCollisionShape* shape = obj->getCollisionShape();
    if (!shape->isCompound()) {
        pose = obj->getWorldTransform();
        return static_cast<ColliderBody*>(shape->getUserPointer());
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    pose = obj->getWorldTransform() * compound->getChildTransform(childIndex);
    return static_cast<ColliderBody*>(compound->getChildShape(childIndex)->getUserPointer());
}

}  // namespace eng
