// transform.h — position, rotation and scale in a hierarchy.
//
// Local TRS relative to the parent, world values derived on demand through the parents, ordered
// children. The world is y up and z forward; a rotation about +y by h degrees turns +z into
// (sin h, 0, cos h), the game's heading rule. Every write bumps a global generation counter that
// lets the physics world resync colliders only when something moved.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/mathf.h"  // Required for: Vec3, Quat, Mat4

namespace eng {

class GameObject;

// Rotation from Euler angles in degrees, applied z, then x, then y (yaw last).
Quat EulerDeg(float x, float y, float z);
Quat EulerDeg(const Vec3& e);
// Yaw in degrees of a rotation's forward vector.
float YawDeg(const Quat& q);

class Transform {
public:
    explicit Transform(GameObject* owner) : gameObject_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return gameObject_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const;
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_[static_cast<size_t>(i)]; }
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const;  // direct child by name
    Transform* root();
    bool IsChildOf(const Transform* other) const;  // true for itself too

    static uint64_t Generation() { return generation_; }

private:
    friend class World;
    void Touch() { ++generation_; }

    GameObject* gameObject_;                 // owner
    Transform* parent_ = nullptr;            // none for a root
    std::vector<Transform*> children_;       // in hierarchy order
    Vec3 localPosition_{0.0f};               // relative to the parent
    Quat localRotation_{1, 0, 0, 0};         // relative to the parent
    Vec3 localScale_{1.0f};                  // relative to the parent
    static inline uint64_t generation_ = 0;  // bumped on every write anywhere
};

}  // namespace eng
