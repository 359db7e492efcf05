// joint.cpp — cone-twist and hinge joints over Bullet's constraints.
//
// Connect records the rest frames (the pivot and the joint's axes in each body's frame; a body's
// frame is its object's position and rotation). The constraint is made whenever the joint is
// enabled and connected and both bodies are in the world: at enable, when a body enters the
// world, at Connect. It goes when the joint is disabled or destroyed and before either body
// leaves the world; a destroyed body leaves the joint unconnected. Every joint is listed here
// for the body hooks; the lists change only at set-up and on those events.
#include "engine/physics/joint.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"             // Required for: Log
#include "engine/physics/bullet_body.h"  // Required for: RigidBodyState, PhysicsWorld

namespace eng {

struct JointState {
    Rigidbody* own = nullptr;                         // the body on the joint's object
    btTransform frameA = btTransform::getIdentity();  // rest frame in the own body's frame
    btTransform frameB = btTransform::getIdentity();  // in the connected body's frame (or world)
    std::unique_ptr<btTypedConstraint> constraint;    // while acting
    RigidBodyState* a = nullptr;                      // bodies the constraint holds
    RigidBodyState* b = nullptr;                      //   (b: none for the world)
};

namespace {

std::vector<Joint*>& AllJoints() {
    static std::vector<Joint*> joints;
    return joints;
}

RigidBodyState* InWorld(Rigidbody* rb) {
    return PhysicsInternal::StateOf(rb);
}

Vec3 UnitOr(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The joint's axes as a basis: cone-twist twists about x and swings about y (the secondary
// axis) and z; a hinge turns about z.
btMatrix3x3 JointBasis(const Vec3& axis, const Vec3& secondary, bool hinge) {
    const Vec3 main = UnitOr(axis, Vec3(1, 0, 0));
    Vec3 second = secondary - glm::dot(secondary, main) * main;
    if (LengthSq(second) < 1e-8f) {
        second = std::abs(main.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        second -= glm::dot(second, main) * main;
    }
    second = glm::normalize(second);
    Vec3 x, y, z;
    if (hinge) {
        z = main;
        x = second;
        y = glm::cross(z, x);
    } else {
        x = main;
        y = second;
        z = glm::cross(x, y);
    }
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

btTransform PoseOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

}  // namespace

// ---- Internal ------------------------------------------------------------------------------

RigidBodyState* PhysicsInternal::StateOf(Rigidbody* rb) {
    if (!rb || !rb->state_ || rb->state_->slot < 0) return nullptr;
    return rb->state_.get();
}

namespace {
constexpr btScalar JOINT_ERP = 0.8f;   // share of a pivot's drift corrected in one step
constexpr int JOINT_ITERATIONS = 100;  // solver iterations while any joint acts
}  // namespace

void PhysicsInternal::BuildJoint(Joint& j) {
    JointState& js = *j.state_;
    if (js.constraint || !j.connectedSet_ || !j.isActiveAndEnabled()) return;
    PhysicsWorld* w = World();
    RigidBodyState* a = InWorld(js.own);
    RigidBodyState* b = j.connected_ ? InWorld(j.connected_) : nullptr;
    if (!w || !a || (j.connected_ && !b)) return;
    btRigidBody& bodyB = b ? b->body : btTypedConstraint::getFixedBody();
    if (j.IsHinge()) {
        const auto& h = static_cast<const HingeJoint&>(j);
        auto c = std::make_unique<btHingeConstraint>(a->body, bodyB, js.frameA, js.frameB);
        c->setLimit(h.lowLimit * DEG2RAD, h.highLimit * DEG2RAD);
        js.constraint = std::move(c);
    } else {
        const auto& cone = static_cast<const ConeTwistJoint&>(j);
        auto c = std::make_unique<btConeTwistConstraint>(a->body, bodyB, js.frameA, js.frameB);
        c->setLimit(cone.swingSpan1 * DEG2RAD, cone.swingSpan2 * DEG2RAD, cone.twistSpan * DEG2RAD);
        js.constraint = std::move(c);
    }
    // Joined parts must look joined however hard they are thrown or pulled: the solver
    // corrects most of a pivot's drift within a step (no softness), and iterates the joints
    // more than contacts need.
    // (A hinge takes these for all its axes at once, a cone for its pivot's three.)
    const int axes = j.IsHinge() ? 1 : 3;
    for (int axis = 0; axis < axes; ++axis) {
        const int a = j.IsHinge() ? -1 : axis;
        js.constraint->setParam(BT_CONSTRAINT_ERP, JOINT_ERP, a);
        js.constraint->setParam(BT_CONSTRAINT_CFM, 0, a);
    }
    js.constraint->setOverrideNumSolverIterations(JOINT_ITERATIONS);
    w->world.addConstraint(js.constraint.get(), true);
    js.a = a;
    js.b = b;
    a->body.activate(true);
    if (b) b->body.activate(true);
}

void PhysicsInternal::DropJoint(Joint& j) {
    JointState& js = *j.state_;
    if (!js.constraint) return;
    if (PhysicsWorld* w = World()) w->world.removeConstraint(js.constraint.get());
    js.constraint.reset();
    js.a = js.b = nullptr;
}

void PhysicsInternal::JointsBodyEntered(RigidBodyState& s) {
    (void)s;  // any joint may have waited for this body
    for (Joint* j : AllJoints())
        if (!j->state_->constraint) BuildJoint(*j);
}

void PhysicsInternal::JointsBodyLeaving(RigidBodyState& s) {
    for (Joint* j : AllJoints())
        if (j->state_->a == &s || j->state_->b == &s) DropJoint(*j);
}

void PhysicsInternal::JointsForgetBody(Rigidbody& rb) {
    for (Joint* j : AllJoints()) {
        if (j->state_->own != &rb && j->connected_ != &rb) continue;
        DropJoint(*j);
        j->connected_ = nullptr;
        j->connectedSet_ = false;
        if (j->state_->own == &rb) j->state_->own = nullptr;
    }
}

// ---- Joint ---------------------------------------------------------------------------------

Joint::Joint() : state_(std::make_unique<JointState>()) {
    AllJoints().push_back(this);
}

Joint::~Joint() {
    PhysicsInternal::DropJoint(*this);
    auto& all = AllJoints();
    all.erase(std::find(all.begin(), all.end(), this));
}

void Joint::Connect(Rigidbody* other) {
    PhysicsInternal::DropJoint(*this);
    JointState& js = *state_;
    js.own = gameObject()->GetComponent<Rigidbody>();
    if (!js.own) {
        Log::ErrorOnce("Joint: its object has no Rigidbody; the joint holds nothing");
        return;
    }
    if (other == js.own) {
        Log::ErrorOnce("Joint: a body cannot be connected to itself");
        return;
    }
    const Transform& t = transform();
    const btTransform poseA = PoseOf(t);
    const Vec3 pivot = t.TransformPoint(anchor);
    const Vec3 pivotInA = glm::inverse(t.rotation()) * (pivot - t.position());
    js.frameA = btTransform(JointBasis(axis, secondaryAxis, IsHinge()), ToBt(pivotInA));
    const btTransform poseB = other ? PoseOf(other->transform()) : btTransform::getIdentity();
    js.frameB = poseB.inverse() * poseA * js.frameA;
    connected_ = other;
    connectedSet_ = true;
    PhysicsInternal::BuildJoint(*this);
}

bool Joint::isActing() const {
    return state_->constraint != nullptr;
}

Vec3 Joint::PivotOnBody() const {
    return FromBt(PoseOf(transform()) * state_->frameA.getOrigin());
}

Vec3 Joint::PivotOnConnected() const {
    const btTransform poseB =
        connected_ ? PoseOf(connected_->transform()) : btTransform::getIdentity();
    return FromBt(poseB * state_->frameB.getOrigin());
}

void Joint::OnEnable() {
    PhysicsInternal::BuildJoint(*this);
}

void Joint::OnDisable() {
    PhysicsInternal::DropJoint(*this);
}

}  // namespace eng
