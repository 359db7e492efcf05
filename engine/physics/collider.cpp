// collider.cpp — collider components and the shapes they hand to Bullet.
//
// A collider builds its shape when enabled, with its object's lossy scale baked in, and either
// places it alone in the world (static colliders, triggers, meshes) or adds it to the compound of
// the Rigidbody on the same object. Setters rebuild at once and keep the collider's add order.
// Mesh data is validated before Bullet sees it.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"             // Required for: Log
#include "engine/physics/bullet_body.h"  // Required for: ColliderBody, PhysicsWorld

namespace eng {

namespace {

// Convex casts and contacts round box edges by the margin; Bullet's default 0.04 m is coarse for
// queries, so boxes use less. Bullet's casts lose a box's inner (unrounded) part along an axis
// when it is only a few millimetres, so a thin box is all margin along its thin axis instead.
constexpr float BOX_MARGIN = 0.02f;
constexpr float MIN_BOX_CORE = 0.01f;  // half-extent beyond the margin that casts still see

void BuildBox(ColliderBody& b, const BoxCollider& box, const Vec3& scale) {
    const Vec3 half = glm::abs(box.size() * scale) * 0.5f;
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    const float thinnest = std::min({half.x, half.y, half.z});
    shape->setMargin(thinnest < BOX_MARGIN + MIN_BOX_CORE ? thinnest : BOX_MARGIN);
    b.kind = ShapeKind::Box;
    b.halfExtents = ToBt(half);
    b.shape = std::move(shape);
}

void BuildSphere(ColliderBody& b, const SphereCollider& sphere, const Vec3& scale) {
    b.kind = ShapeKind::Sphere;
    b.radius = std::fabs(sphere.radius()) * std::max({scale.x, scale.y, scale.z});
    b.shape = std::make_unique<btSphereShape>(b.radius);
}

void BuildCapsule(ColliderBody& b, float radius, float height, int axis, const Vec3& scale) {
    axis = std::clamp(axis, 0, 2);
    const int a1 = (axis + 1) % 3;
    const int a2 = (axis + 2) % 3;
    b.kind = ShapeKind::Capsule;
    b.axis = axis;
    b.radius = std::fabs(radius) * std::max(scale[a1], scale[a2]);
    const float segment = std::max(0.0f, std::fabs(height) * scale[axis] - 2 * b.radius);
    b.halfSegment = 0.5f * segment;
    if (axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(b.radius, segment);
    else if (axis == 2)
        b.shape = std::make_unique<btCapsuleShapeZ>(b.radius, segment);
    else
        b.shape = std::make_unique<btCapsuleShape>(b.radius, segment);
}

// An empty mesh is simply not there yet; a malformed one is reported.
bool MeshIsValid(const MeshCollider& mesh) {
    const auto& idx = mesh.indices();
    const char* name = mesh.gameObject()->name.c_str();
    if (idx.empty()) return false;
    if (idx.size() % 3 != 0) {
        Log::Error("MeshCollider on '{}': {} indices do not make whole triangles; no collision",
                   name, idx.size());
        return false;
    }
    const size_t n = mesh.vertices().size();
    for (size_t i = 0; i < idx.size(); ++i) {
        if (idx[i] < n) continue;
        Log::Error("MeshCollider on '{}': index {} at {} is past the {} vertices; no collision",
                   name, idx[i], i, n);
        return false;
    }
    return true;
}

bool BuildMesh(ColliderBody& b, const MeshCollider& mesh, const Vec3& scale) {
    if (!MeshIsValid(mesh)) return false;
    const auto& idx = mesh.indices();
    const auto& verts = mesh.vertices();
    // Bullet only reads through these pointers; the arrays stay owned by the collider.
    b.meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(idx.size() / 3),
        const_cast<int*>(reinterpret_cast<const int*>(idx.data())),
        static_cast<int>(3 * sizeof(uint32_t)), static_cast<int>(verts.size()),
        const_cast<btScalar*>(&verts[0].x), static_cast<int>(sizeof(Vec3)));
    b.meshShape = std::make_unique<btBvhTriangleMeshShape>(b.meshData.get(), true);
    b.shape = std::make_unique<btScaledBvhTriangleMeshShape>(b.meshShape.get(), ToBt(scale));
    b.kind = ShapeKind::Mesh;
    return true;
}

}  // namespace

// ---- Internal ------------------------------------------------------------------------------

ColliderBody::~ColliderBody() {
    if (rigid)
        PhysicsInternal::RemoveChild(*rigid, *this);
    else
        PhysicsInternal::Unplace(*this);
}

bool PhysicsInternal::BuildShape(ColliderBody& b, const Collider& c, const Vec3& scale) {
    const Vec3 s = glm::abs(scale);
    b.shape.reset();
    b.meshShape.reset();
    b.meshData.reset();
    b.builtScale = scale;
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
        BuildBox(b, *box, s);
    else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        BuildSphere(b, *sphere, s);
    else if (const auto* cap = dynamic_cast<const CapsuleCollider*>(&c))
        BuildCapsule(b, cap->radius(), cap->height(), cap->axis(), s);
    else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        if (!BuildMesh(b, *mesh, s)) return false;
    } else {
        Log::ErrorOnce(
            "Collider: a plain Collider has no shape; use a Box, Sphere, Capsule or "
            "Mesh collider");
        return false;
    }
    b.shape->setUserPointer(&b);
    return true;
}

void PhysicsInternal::CreateColliderBody(Collider& c, uint64_t keepOrder) {
    if (c.body_) return;
    PhysicsWorld& w = Ensure();
    auto body = std::make_unique<ColliderBody>();
    body->collider = &c;
    if (!BuildShape(*body, c, c.transform().lossyScale())) return;
    body->order = keepOrder ? keepOrder : w.nextOrder++;
    c.body_ = std::move(body);
    ColliderBody& b = *c.body_;
    const Rigidbody* rb = c.gameObject()->GetComponent<Rigidbody>();
    if (rb && rb->state_ && JoinsBody(b))
        AddChild(*rb->state_, b);
    else
        Place(b);
}

void PhysicsInternal::CreateControllerBody(CharacterController& cc, uint64_t keepOrder) {
    if (cc.body_) return;
    PhysicsWorld& w = Ensure();
    auto body = std::make_unique<ColliderBody>();
    body->collider = &cc;
    body->controller = &cc;
    BuildCapsule(*body, cc.radius(), cc.height(), 1, Vec3(1.0f));
    body->shape->setUserPointer(body.get());
    body->order = keepOrder ? keepOrder : w.nextOrder++;
    cc.body_ = std::move(body);
    Place(*cc.body_);
}

void PhysicsInternal::DestroyColliderBody(Collider& c) {
    c.body_.reset();
}

void PhysicsInternal::RebuildColliderBody(Collider& c) {
    if (!c.isActiveAndEnabled()) return;  // built when enabled
    const uint64_t order = c.body_ ? c.body_->order : 0;
    c.body_.reset();
    if (auto* cc = dynamic_cast<CharacterController*>(&c))
        CreateControllerBody(*cc, order);
    else
        CreateColliderBody(c, order);
}

Rigidbody* PhysicsInternal::AttachedRigidbody(const Collider& c) {
    const ColliderBody* b = c.body_.get();
    if (b && b->controller) return nullptr;
    if (b && b->rigid) return b->rigid->owner;
    return c.gameObject() ? c.gameObject()->GetComponent<Rigidbody>() : nullptr;
}

// ---- Collider ------------------------------------------------------------------------------

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::SetTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    RebuildShape();
}

void Collider::SetCenter(const Vec3& c) {
    center_ = c;
    RebuildShape();
}

Rigidbody* Collider::attachedRigidbody() const {
    return PhysicsInternal::AttachedRigidbody(*this);
}

void Collider::OnEnable() {
    PhysicsInternal::CreateColliderBody(*this);
}

void Collider::OnDisable() {
    PhysicsInternal::DestroyColliderBody(*this);
}

void Collider::RebuildShape() {
    PhysicsInternal::RebuildColliderBody(*this);
}

void BoxCollider::SetSize(const Vec3& s) {
    size_ = s;
    RebuildShape();
}

void SphereCollider::SetRadius(float r) {
    radius_ = r;
    RebuildShape();
}

void CapsuleCollider::SetDimensions(float radius, float height, int axis) {
    radius_ = radius;
    height_ = height;
    axis_ = axis;
    RebuildShape();
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    // Bullet reads the arrays in place: let go of the old shape before they change.
    const uint64_t order = body() ? body()->order : 0;
    PhysicsInternal::DestroyColliderBody(*this);
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    if (isActiveAndEnabled()) PhysicsInternal::CreateColliderBody(*this, order);
}

}  // namespace eng
