// collider.h — collision shapes on scene objects.
//
// Box, sphere, capsule and triangle-mesh colliders. The shape follows its object's world
// position, rotation and scale; `center` offsets it in the object's local space. A collider on
// an object with a Rigidbody moves with that body, otherwise it is static. Triggers and mesh
// colliders always stand alone and follow their transform. Shape setters rebuild the shape at
// once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/mathf.h"       // Required for: Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {

class Rigidbody;
struct ColliderBody;  // the Bullet side, inside physics/*.cpp

class Collider : public Component {
public:
    Collider();  // out of line: ColliderBody is only complete inside physics/*.cpp
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);
    Rigidbody* attachedRigidbody() const;

    ColliderBody* body() const { return body_.get(); }  // internal

protected:
    void OnEnable() override;
    void OnDisable() override;
    void RebuildShape();  // subclasses call it when their dimensions change

private:
    friend class Rigidbody;
    friend class Physics;
    friend struct PhysicsInternal;
    std::unique_ptr<ColliderBody> body_;  // present while in the world
    bool isTrigger_ = false;              // reported by queries, no contact response
    Vec3 center_{0.0f};                   // local offset of the shape
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1.0f)) : size_(size) {}
    const Vec3& size() const { return size_; }
    void SetSize(const Vec3& s);

private:
    Vec3 size_;  // full edge lengths, local space
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}
    float radius() const { return radius_; }
    void SetRadius(float r);

private:
    float radius_;
};

class CapsuleCollider : public Collider {
public:
    // `axis` 0 = x, 1 = y, 2 = z; `height` includes both caps.
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, int axis = 1)
        : radius_(radius), height_(height), axis_(axis) {}
    float radius() const { return radius_; }
    float height() const { return height_; }
    int axis() const { return axis_; }
    void SetDimensions(float radius, float height, int axis = 1);

private:
    float radius_;
    float height_;
    int axis_;
};

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(std::vector<Vec3> vertices, std::vector<uint32_t> indices)
        : vertices_(std::move(vertices)), indices_(std::move(indices)) {}
    // Triangles as index triples into vertices (local space). Static use only.
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace eng
