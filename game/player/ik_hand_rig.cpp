// ik_hand_rig.cpp — the two-bone arm solve.
#include "game/player/ik_hand_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/rotation.h"    // Required for: AngleAxisDeg, Slerp, NormalizeSafe
#include "engine/scene/transform.h"  // Required for: Transform

namespace game {

using eng::Quat;
using eng::Vec3;

namespace {

constexpr float REACH_FRACTION = 0.998f;  // the arm never straightens completely
constexpr float MIN_WEIGHT = 0.001f;      // below this the animated pose is left alone

// The rotation carrying direction `from` onto `to` (both non-zero).
Quat FromTo(const Vec3& from, const Vec3& to) {
    const Vec3 a = eng::NormalizeSafe(from), b = eng::NormalizeSafe(to);
    const float c = glm::dot(a, b);
    if (c > 0.999999f) return Quat(1, 0, 0, 0);
    if (c < -0.999999f) {
        Vec3 side = glm::cross(a, Vec3(1, 0, 0));
        if (eng::LengthSq(side) < 1e-6f) side = glm::cross(a, Vec3(0, 1, 0));
        return eng::AngleAxisDeg(180.0f, side);
    }
    const Vec3 axis = glm::cross(a, b);
    return glm::normalize(Quat(1 + c, axis.x, axis.y, axis.z));
}

// Turns `bone` in world space by `delta`, blended from no turn by `weight`.
void TurnBy(eng::Transform& bone, const Quat& delta, float weight) {
    bone.SetRotation(eng::Slerp(Quat(1, 0, 0, 0), delta, weight) * bone.rotation());
}

}  // namespace

void IKHandRig::LateUpdate() {
    if (weight <= MIN_WEIGHT || !upperArm || !forearm || !hand || !target) return;
    const Vec3 root = upperArm->position();
    const Vec3 elbow = forearm->position();
    const Vec3 wrist = hand->position();
    const float l1 = glm::distance(root, elbow), l2 = glm::distance(elbow, wrist);
    Vec3 toTarget = target->position() - root;
    float d = glm::length(toTarget);
    if (l1 <= 1e-5f || l2 <= 1e-5f || d <= 1e-5f) return;  // no defined bend
    d = std::min(d, (l1 + l2) * REACH_FRACTION);
    toTarget = glm::normalize(toTarget);

    const Vec3 hint = elbowHint ? elbowHint->position() - root : -transform().right();
    Vec3 normal = glm::cross(toTarget, hint);
    if (eng::LengthSq(normal) < 1e-6f) normal = glm::cross(toTarget, Vec3(0, 1, 0));
    if (eng::LengthSq(normal) < 1e-6f) normal = Vec3(1, 0, 0);
    normal = glm::normalize(normal);

    // The elbow stands where the cosine rule puts it, turned off the line to the target.
    const float cosA = std::clamp((d * d + l1 * l1 - l2 * l2) / (2 * d * l1), -1.0f, 1.0f);
    const Vec3 elbowGoal =
        root + eng::AngleAxisDeg(-std::acos(cosA) * eng::RAD2DEG, normal) * toTarget * l1;
    TurnBy(*upperArm, FromTo(elbow - root, elbowGoal - root), weight);
    const Vec3 e = forearm->position();
    const Vec3 wristGoal = root + toTarget * d;
    TurnBy(*forearm, FromTo(hand->position() - e, wristGoal - e), weight);
    hand->SetRotation(eng::Slerp(hand->rotation(), target->rotation(), weight));
}

}  // namespace game
