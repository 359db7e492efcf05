// character_controller.cpp — collide-and-slide for an upright capsule.
//
// A move runs in three passes, each made of convex sweeps of the controller's own capsule that
// stop skinWidth short of what they hit: up (the rising part of the motion, or stepOffset when
// walking, so low ledges pass under the capsule), across (the horizontal part, sliding along
// walls and stopping in corners, for a few iterations) and down (the falling part plus the step
// taken, landing on walkable ground or sliding down steeper ground). A step whose way down meets
// something it cannot stand on is not taken: the move is walked again without it. Ground counts
// as walkable when its normal is within slopeLimit of up and, when landing higher than the move
// started, no more than stepOffset above the feet; on an edge the face under the contact decides.

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"             // Required for: Log
#include "engine/core/time.h"            // Required for: Time
#include "engine/physics/bullet_body.h"  // Required for: ColliderBody, QueryFilter, SweepHit

namespace eng {

namespace {

constexpr int SIDE_ITERATIONS = 4;       // slides across one move
constexpr int DOWN_ITERATIONS = 3;       // slides down steep ground in one move
constexpr float MIN_MOVE = 1e-5f;        // metres; shorter motion is dropped
constexpr float EDGE_PROBE_OUT = 0.01f;  // how far past an edge contact the face is looked for
constexpr float EDGE_PROBE_UP = 0.05f;   // height above the contact the probe ray starts

const btVector3 UP(0, 1, 0);

btVector3 Horizontal(const btVector3& n) {
    const btVector3 h(n.x(), 0, n.z());
    return h.length2() > 1e-8f ? h.normalized() : n;
}

struct CapsuleMove {
    const btConvexShape* shape;    // the controller's capsule
    QueryFilter filter;            // what stops it
    float skin;                    // gap kept from surfaces
    float cosLimit;                // cosine of the slope limit
    float climbLimit;              // highest ground a step may reach (feet + stepOffset + skin)
    btVector3 pos;                 // capsule centre, world
    btScalar startY;               // capsule centre height before the move
    uint8_t flags = CollidedNone;  // what the move touched
    bool badStep = false;          // the way down from a step met something not to stand on

    // Moves along `delta`, stopping `skin` short of the first surface in the way (contact within
    // the skin counts as blocked). `left` is the part not travelled.
    bool Step(const btVector3& delta, btVector3& left, SweepHit& hit) {
        left.setZero();
        const float len = delta.length();
        if (len < MIN_MOVE) return false;
        const btVector3 dir = delta / len;
        if (!PhysicsInternal::Sweep(*shape, pos, dir, len + skin, filter, true, hit)) {
            pos += delta;
            return false;
        }
        const float travel = std::clamp(hit.distance - skin, 0.0f, len);
        pos += dir * travel;
        left = dir * (len - travel);
        return true;
    }

    // Rises by up to `distance`; returns how far it got.
    float Up(float distance, bool reportCeiling) {
        btVector3 left;
        SweepHit hit;
        if (Step(UP * distance, left, hit) && reportCeiling) flags |= CollidedAbove;
        return distance - left.length();
    }

    // Horizontal motion: slides along what it meets, never back against the wish.
    void Side(const btVector3& wish) {
        btVector3 rem = wish;
        btVector3 prev(0, 0, 0);
        for (int i = 0; i < SIDE_ITERATIONS && rem.length2() > MIN_MOVE * MIN_MOVE; ++i) {
            btVector3 left;
            SweepHit hit;
            if (!Step(rem, left, hit)) return;
            btVector3 plane = hit.normal;
            if (hit.normal.y() >= cosLimit) {
                flags |= CollidedBelow;  // walkable: slide up or down along it
            } else if (hit.normal.y() <= -cosLimit) {
                flags |= CollidedAbove;
            } else {
                flags |= CollidedSides;  // a wall, or ground too steep: never climb it
                plane = Horizontal(hit.normal);
            }
            left -= plane * left.dot(plane);
            // Pushed back into the surface met before: wedged in a corner.
            if (prev.length2() > 0 && left.dot(prev) < 0) return;
            if (left.dot(wish) <= 0) return;
            prev = plane;
            rem = left;
        }
    }

    // Falls by up to `distance`; returns whether it landed on walkable ground.
    bool Down(float distance) {
        btVector3 rem = -UP * distance;
        for (int i = 0; i < DOWN_ITERATIONS && rem.length2() > MIN_MOVE * MIN_MOVE; ++i) {
            btVector3 left;
            SweepHit hit;
            if (!Step(rem, left, hit)) return false;
            if (Walkable(hit)) {
                flags |= CollidedBelow;
                return true;
            }
            if (pos.y() > startY + MIN_MOVE) badStep = true;
            flags |= CollidedSides;  // too steep to stand on: slide down it
            left -= hit.normal * left.dot(hit.normal);
            if (left.y() > -MIN_MOVE) return false;
            rem = left;
        }
        return false;
    }

    // Ground facing up within the slope limit; landing higher than the move started only on
    // ground a step can reach. The contact normal of a capsule resting on an edge leans away
    // from the edge; then the face just past the contact says whether this is ground.
    bool Walkable(const SweepHit& hit) const {
        if (hit.normal.y() <= 0) return false;
        if (pos.y() > startY + MIN_MOVE && hit.point.y() > climbLimit) return false;
        if (hit.normal.y() >= cosLimit) return true;
        btVector3 out = hit.point - pos;
        out.setY(0);
        if (out.length2() < 1e-10f) return false;
        out.normalize();
        const btVector3 from = hit.point + out * EDGE_PROBE_OUT + UP * EDGE_PROBE_UP;
        SweepHit ground;
        if (!PhysicsInternal::Ray(from, -UP, 2 * EDGE_PROBE_UP, filter, ground)) return false;
        return ground.normal.y() >= cosLimit;
    }
};

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

CharacterController::~CharacterController() = default;

void CharacterController::OnEnable() {
    PhysicsInternal::CreateControllerBody(*this);
}

void CharacterController::OnDisable() {
    PhysicsInternal::DestroyColliderBody(*this);
}

void CharacterController::SetDimensions(float radius, float height) {
    radius_ = radius;
    height_ = height;
    RebuildShape();
}

uint8_t CharacterController::Move(const Vec3& motion) {
    ColliderBody* self = body();
    if (!self || !isActiveAndEnabled()) {
        Log::ErrorOnce("CharacterController: Move on a controller that is not enabled; skipped");
        return CollidedNone;
    }
    if (!Finite(motion)) return CollidedNone;
    Physics::SyncTransforms();

    Vec3 start;
    Quat upright;
    PhysicsInternal::ObjectPose(*self, start, upright);
    const float limit = std::clamp(slopeLimit, 0.0f, 90.0f) * DEG2RAD;
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const bool walking = motion.x * motion.x + motion.z * motion.z > MIN_MOVE * MIN_MOVE;
    const float step = walking && motion.y <= 0 ? std::max(stepOffset, 0.0f) : 0.0f;
    const float skin = std::max(skinWidth, 0.0f);
    const float feet = start.y - self->halfSegment - self->radius;  // capsule bottom
    CapsuleMove m{static_cast<const btConvexShape*>(self->shape.get()),
                  QueryFilter{},
                  skin,
                  std::cos(limit),
                  feet + step + skin,
                  ToBt(start),
                  start.y};
    m.filter.mask = collideWith;
    m.filter.ignore = &self->object;
    m.filter.solidOnly = true;
    m.filter.ownLayer = gameObject()->layer;
    m.filter.group = btBroadphaseProxy::CharacterFilter;  // bodies that let controllers through

    const CapsuleMove plain = m;
    const btVector3 across(motion.x, 0, motion.z);
    float stepped = 0;
    if (rise + step > 0) stepped = std::max(m.Up(rise + step, rise > 0) - rise, 0.0f);
    m.Side(across);
    bool landed = stepped + fall > 0 && m.Down(stepped + fall);
    if (stepped > 0 && m.badStep) {
        // The step led onto something too high or too steep: walk without stepping instead, so
        // the controller stops at the obstacle rather than climbing and sliding back.
        m = plain;
        m.climbLimit = feet + skin;
        m.Side(across);
        landed = fall > 0 && m.Down(fall);
    }
    grounded_ = landed && motion.y < 0;

    const Vec3 moved = FromBt(m.pos) - start;
    transform().SetPosition(transform().position() + moved);
    PhysicsInternal::FollowTransform(*self);
    const float dt = Time::DeltaTime();
    velocity_ = dt > 0 ? moved / dt : Vec3(0.0f);
    return m.flags;
}

}  // namespace eng
