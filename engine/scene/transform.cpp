/*
 * Turns each object's local position, rotation and scale into world values by recursing up the
 * parent chain on each call, with nothing cached, so a parent's move shows in its descendants at
 * once. World setters convert back into the parent's space and store only local values. Writes end
 * in Touch, whose shared counter tells observers that something moved. SetParent keeps both sides
 * of the parent and child links in step.
 */
#include "engine/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"

namespace eng {

Quat EulerDeg(float x, float y, float z) {
    const Quat qx = glm::angleAxis(x * DEG2RAD, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(y * DEG2RAD, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(z * DEG2RAD, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Quat EulerDeg(const Vec3& e) { return EulerDeg(e.x, e.y, e.z); }

float YawDeg(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    return HeadingOf(f.x, f.z);
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
    // Keeps the stored quaternion at unit length, which the matrix conversion and direction
    // transforms rely on.
    localRotation_ = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Mat4 Transform::localToWorldMatrix() const {
    // Read right to left: a point is scaled, then rotated, then moved.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Multiplies per axis and ignores rotation, so it is approximate when a rotated child sits under
// an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Touch();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}

Vec3 Transform::InverseTransformDirection(const Vec3& d) const {
    return glm::inverse(rotation()) * d;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // Taken before relinking, since these getters read through the old parent.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // Under a parent of scale 2, a world scale of 6 becomes local 3; a zero parent axis gives
        // 0 instead of dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0);
    }
    // Needed even when the local values stay, because the new parent alone can change the world
    // pose.
    Touch();
    gameObject_->OnParentChanged();
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject()->name == childName) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace eng
