// simple_verlet_chain.cpp — chain building, the four jobs and their frame schedule.
#include "game/presentation/simple_verlet_chain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"          // Required for: Log
#include "engine/core/time.h"         // Required for: Time
#include "engine/physics/collider.h"  // Required for: CapsuleCollider
#include "engine/physics/physics.h"   // Required for: Physics
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"  // Required for: Transform

namespace game {

using eng::Quat;
using eng::Vec3;

namespace {

// The shortest rotation turning unit vector `from` onto unit vector `to`.
Quat FromTo(Vec3 from, Vec3 to) {
    const float c = glm::dot(from, to);
    // Near-parallel vectors need no turn. Near-opposite ones are handled separately below, because
    // their cross product shrinks to almost nothing and gives no usable axis.
    if (c > 0.99999f) return Quat(1, 0, 0, 0);
    if (c < -0.99999f) {
        // Half a turn about any axis perpendicular to from works. World X supplies one unless from
        // lies along X, where the cross product vanishes and Y is used instead.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), from);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), from);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const Vec3 axis = glm::cross(from, to);
    // Normalising (1 + cos, cross) yields the half-angle quaternion without trigonometry. At 90
    // degrees c is 0 and the cross product has length 1, so w becomes 0.707, the cosine of 45
    // degrees.
    return glm::normalize(Quat(1 + c, axis.x, axis.y, axis.z));
}

// The rotation of the frame the strand hangs in (the head), identity for a parentless root.
Quat HeadRotation(const eng::Transform& root) {
    return root.parent() ? root.parent()->rotation() : Quat(1, 0, 0, 0);
}

}  // namespace

void VerletIntegrationJob::Execute(int i) const {
    if (i == 0) return;  // the anchor follows the root
    const Vec3 cur = Positions[i];
    const Vec3 prev = PreviousPositions[i];
    // Velocity is not stored: it is the gap between the two buffers, so the old position must be
    // saved before the new one overwrites it. With prev 0, cur 1 and damping 0.95, the point
    // coasts to 1.95 before gravity is added.
    PreviousPositions[i] = cur;
    Positions[i] = cur + (cur - prev) * Damping + Gravity * (DeltaTime * DeltaTime);
}

void CollisionJob::Execute(int i) const {
    const Vec3 v = Positions[i] - ColliderPos;
    const float d = glm::length(v);
    if (d >= ColliderRadius) return;
    const Vec3 direction = d > 1e-5f ? v / d : Vec3(0.0f);
    Positions[i] = ColliderPos + direction * (ColliderRadius + 0.01f);
}

// Runs as a single job because neighbouring segments share a point, so parallel batches would
// write the same element. Fixing one segment disturbs the one before it, which is why several
// passes are scheduled.
void DistanceConstraintJob::Execute() const {
    for (int k = 0; k + 1 < Positions.length; ++k) {
        const Vec3 delta = Positions[k] - Positions[k + 1];
        const float d = glm::length(delta);
        // Coincident points give no direction to push along, and dividing by d would spread NaN
        // down the strand.
        if (d == 0.0f) continue;
        // Positive when stretched, negative when compressed, so the same lines pull together or
        // push apart. For d 1.5, rest length 1 and stiffness 0.8 the correction is 0.4 long: 0.2
        // for each end, or all 0.4 on point 1 in the first segment.
        const Vec3 correction = delta * ((d - BoneLengths[k]) / d) * Stiffness;
        if (k > 0) {
            Positions[k] -= correction * 0.5f;
            Positions[k + 1] += correction * 0.5f;
        } else {
            Positions[1] += correction;
        }
    }
}

// The outward order matters: point k is final before segment k is measured, so one pass is enough.
// Compressed segments are left as they are.
void LengthLimitJob::Execute() const {
    for (int k = 0; k + 1 < Positions.length; ++k) {
        const Vec3 delta = Positions[k + 1] - Positions[k];
        const float d = glm::length(delta);
        if (d > BoneLengths[k]) Positions[k + 1] = Positions[k] + delta * (BoneLengths[k] / d);
    }
}

void ApplyPositionsJob::Execute(int i) const {
    Bones.SetPosition(i, Positions[i]);
}

SimpleVerletChain::~SimpleVerletChain() {
    Release();  // a component never woken has nothing in flight; this only frees
}

void SimpleVerletChain::Start() {
    InitializeChain();
}

void SimpleVerletChain::AddChildrenRecursive(eng::Transform* bone,
                                             std::vector<eng::Transform*>& list) {
    // Follows first children in a loop, so siblings are ignored and the root gets index 0, the
    // anchor's index in every buffer.
    for (; bone; bone = bone->childCount() > 0 ? bone->GetChild(0) : nullptr) list.push_back(bone);
}

void SimpleVerletChain::InitializeChain() {
    if (!rootBone) {
        eng::Log::ErrorOnce("SimpleVerletChain: rootBone missing!");
        return;
    }
    std::vector<eng::Transform*> bones;
    AddChildrenRecursive(rootBone, bones);
    const int n = static_cast<int>(bones.size());
    positions.Allocate(n);
    previousPositions.Allocate(n);
    boneLengths.Allocate(n - 1);
    restRotations.Allocate(n);
    restDirections.Allocate(n);
    // Rest rotations and directions are stored relative to the head, so that ApplyToBones can
    // multiply by the head's current rotation and have the rest pose turn with it.
    const Quat toHead = glm::inverse(HeadRotation(*rootBone));
    for (int k = 0; k < n; ++k) {
        positions[k] = previousPositions[k] = bones[static_cast<size_t>(k)]->position();
        restRotations[k] = toHead * bones[static_cast<size_t>(k)]->rotation();
        // Zero marks a bone with no direction to aim along: the last one, or one that coincides
        // with its successor. ApplyToBones tests for this before turning a bone.
        restDirections[k] = Vec3(0.0f);
        if (k >= 1) {
            boneLengths[k - 1] = glm::distance(positions[k - 1], positions[k]);
            if (boneLengths[k - 1] > 1e-6f)
                restDirections[k - 1] =
                    toHead * ((positions[k] - positions[k - 1]) / boneLengths[k - 1]);
        }
    }
    transformAccessArray.Allocate(bones.data(), n);
    isInitialized = true;
}

void SimpleVerletChain::CompleteJobs() {
    jobHandle.Complete();
    jobHandle = {};
    // Nothing is pending on the first update or after OnDisable, and then the bones must keep
    // their present pose.
    if (!_writeBackPending) return;
    _writeBackPending = false;
    // The jobs simulated around last frame's anchor; the head has moved on since.
    ApplyToBones(rootBone->position() - _simulatedAnchor);
}

void SimpleVerletChain::ApplyToBones(Vec3 shift) {
    const int n = transformAccessArray.length();
    const Quat head = HeadRotation(*rootBone);
    // Goes from root to tip, since turning or moving a bone carries its descendants along. Each
    // bone is therefore already at its final place when the direction to the next one is measured.
    for (int k = 0; k + 1 < n; ++k) {
        eng::Transform* bone = transformAccessArray[k];
        eng::Transform* next = transformAccessArray[k + 1];
        if (!bone || !next) return;
        const Vec3 target = transformAccessArray.PendingPosition(k + 1) + shift;
        // Bone k turned from its rest pose so its rest direction points at its next point.
        const Vec3 rest = restDirections[k];
        const Vec3 toNext = target - bone->position();
        const float len = glm::length(toNext);
        // The rest direction has squared length 1 or is the zero marker, so 0.5 separates the two.
        // A bone failing either test keeps its rotation, but its successor is still placed.
        if (len > 1e-6f && glm::dot(rest, rest) > 0.5f) {
            const Vec3 restWorld = head * rest;
            bone->SetRotation(
                glm::normalize(FromTo(restWorld, toNext / len) * head * restRotations[k]));
        }
        next->SetPosition(target);  // after its parent turned, which carried it along
    }
}

void SimpleVerletChain::ResyncToBones() {
    // Equal current and previous positions mean zero velocity, so the strand resumes without a
    // jolt.
    for (int k = 0; k < positions.Length(); ++k)
        positions[k] = previousPositions[k] = transformAccessArray[k]->position();
}

void SimpleVerletChain::LateUpdate() {
    if (!isInitialized) return;
    // Must come before any use of the buffers below, because the workers may still be writing to
    // them.
    CompleteJobs();
    if (_resync) {
        _resync = false;
        ResyncToBones();
    }
    const int n = positions.Length();
    // The anchor is remembered so that the next CompleteJobs can shift the results by the distance
    // the root has moved meanwhile.
    positions[0] = _simulatedAnchor = rootBone->position();

    VerletIntegrationJob integrate{positions.Span(), previousPositions.Span(),
                                   eng::Physics::Gravity() * gravityScale, damping,
                                   eng::Time::DeltaTime()};
    eng::JobHandle h = eng::JobSystem::ScheduleParallelFor(integrate, n, BATCH_SIZE);

    for (const eng::CapsuleCollider* c : colliders) {
        if (!c) continue;
        const eng::Transform& t = c->transform();
        // The largest absolute axis scale is used, so mirrored objects keep a positive radius:
        // scale (1, -2, 1) turns radius 0.5 into 1.
        const Vec3 s = glm::abs(t.lossyScale());
        const CollisionJob push{positions.Span(), t.TransformPoint(c->center()),
                                c->radius() * std::max({s.x, s.y, s.z})};
        // Each job waits for the previous one through h, since they all write the same positions.
        h = eng::JobSystem::ScheduleParallelFor(push, n, BATCH_SIZE, h);
    }

    const DistanceConstraintJob relax{positions.Span(), boneLengths.Span(), stiffness};
    for (int pass = 0; pass < constraintIterations; ++pass) h = eng::JobSystem::Schedule(relax, h);
    // The limit closes the relaxation; a chain with no passes moves its points freely.
    if (constraintIterations > 0)
        h = eng::JobSystem::Schedule(LengthLimitJob{positions.Span(), boneLengths.Span()}, h);

    const ApplyPositionsJob writeBack{positions.Span(), transformAccessArray.Writer()};
    // Keeping the last handle is enough: it depends on every earlier job, so completing it waits
    // for the whole chain.
    jobHandle = eng::JobSystem::ScheduleParallelFor(writeBack, n, BATCH_SIZE, h);
    _writeBackPending = true;
}

// A hidden strand drops its pending write-back and starts at rest where its bones are when it
// shows again, instead of snapping to where it was.
void SimpleVerletChain::OnDisable() {
    // Waits first, so that no worker is still writing when LateUpdate later resyncs the buffers.
    jobHandle.Complete();
    jobHandle = {};
    _writeBackPending = false;
    _resync = isInitialized;
}

void SimpleVerletChain::OnDestroy() {
    Release();
}

// Reached from both OnDestroy and the destructor, so it must tolerate a second call: the handle is
// reset and each buffer is freed only if it exists. The wait comes first because the jobs hold
// views into these buffers.
void SimpleVerletChain::Release() {
    jobHandle.Complete();
    jobHandle = {};
    _writeBackPending = false;
    if (positions.IsCreated()) positions.Dispose();
    if (previousPositions.IsCreated()) previousPositions.Dispose();
    if (boneLengths.IsCreated()) boneLengths.Dispose();
    if (restRotations.IsCreated()) restRotations.Dispose();
    if (restDirections.IsCreated()) restDirections.Dispose();
    if (transformAccessArray.IsCreated()) transformAccessArray.Dispose();
    isInitialized = false;
}

}  // namespace game
