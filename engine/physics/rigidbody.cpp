// rigidbody.cpp — simulated bodies.
//
// A Rigidbody owns a btRigidBody whose compound shape holds the convex colliders of its object,
// with the object's origin as the body origin. Mass and inertia follow the colliders (one child:
// its own inertia moved to its offset; several: the compound's box estimate; none: a 0.5 m ball).
// Kinematic bodies have no mass and follow their transform or Move* targets; dynamic bodies are
// written back to their transform after each step.

#include <algorithm>

#include "engine/core/log.h"             // Required for: Log
#include "engine/physics/bullet_body.h"  // Required for: ColliderBody, RigidBodyState, PhysicsWorld

namespace eng {

namespace {

// Bullet reads a mass of 0 as a static body, so a dynamic body is held at or above this floor.
constexpr float MIN_MASS = 1e-7f;      // kilograms; smaller requests are raised to this
constexpr float SLEEP_LINEAR = 0.1f;   // m/s below which a body may fall asleep
constexpr float SLEEP_ANGULAR = 0.1f;  // rad/s below which a body may fall asleep

// Returns the diagonal of the inertia in the body's frame. The single child's own inertia needs no
// turning, because ChildTransform gives children an identity rotation.
btVector3 InertiaOf(RigidBodyState& s, float mass) {
    btVector3 inertia(0, 0, 0);
    const int n = s.compound.getNumChildShapes();
    if (n == 0) return btVector3(0.1f, 0.1f, 0.1f) * mass;  // a solid ball of radius 0.5
    if (n > 1) {
        s.compound.calculateLocalInertia(mass, inertia);
        return inertia;
    }
    s.compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
    // btVector3 multiplies per component. With mass 3 and offset (0, 2, 0), d2 is (0, 4, 0) and
    // the move adds (12, 0, 12): harder to turn about x and z, unchanged about y.
    const btVector3 d = s.compound.getChildTransform(0).getOrigin();  // parallel axes
    const btVector3 d2 = d * d;
    return inertia + mass * btVector3(d2.y() + d2.z(), d2.x() + d2.z(), d2.x() + d2.y());
}

// Bullet pairs two objects only when each one's group is in the other's mask. Character
// controllers are in the character group (physics_world.cpp): a body whose mask leaves it out
// never pairs with them, and their sweeps skip it (queries.cpp).
void GroupAndMask(const Rigidbody& rb, int& group, int& mask) {
    // A contact between two bodies without mass could move neither, so kinematic bodies leave
    // static and kinematic partners out of their mask.
    if (rb.isKinematic()) {
        group = btBroadphaseProxy::KinematicFilter;
        mask = btBroadphaseProxy::AllFilter ^
               (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter);
    } else {
        group = btBroadphaseProxy::DefaultFilter;
        mask = btBroadphaseProxy::AllFilter;
    }
    if (!rb.collidesWithControllers()) mask &= ~btBroadphaseProxy::CharacterFilter;
}

// Mass and flags must be set before this call, because addRigidBody files static bodies apart from
// moving ones. Both callers run ApplyMassProps first.
void AddToWorld(PhysicsWorld& w, RigidBodyState& s) {
    int group, mask;
    GroupAndMask(*s.owner, group, mask);
    w.world.addRigidBody(&s.body, group, mask);
    PhysicsInternal::ApplyFlags(s);  // addRigidBody resets gravity
}

}  // namespace

// ---- Internal ------------------------------------------------------------------------------

RigidBodyState::RigidBodyState(Rigidbody* rb)
    : owner(rb),
      body(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &compound, btVector3(1, 1, 1))) {}

RigidBodyState::~RigidBodyState() {
    PhysicsInternal::JointsBodyLeaving(*this);            // constraints must not outlive the body
    for (ColliderBody* c : children) c->rigid = nullptr;  // they leave with the compound
    PhysicsWorld* w = PhysicsInternal::World();
    if (!w || slot < 0) return;
    w->world.removeRigidBody(&body);
    // The last body fills the freed slot, so removal takes constant time but changes the order.
    // With [A, B, C] and A leaving, C moves to slot 0 and the list becomes [C, B]. When this body
    // is itself the last, the two writes change nothing and pop_back drops it.
    RigidBodyState* last = w->bodies.back();
    w->bodies[static_cast<size_t>(slot)] = last;
    last->slot = slot;
    w->bodies.pop_back();
}

// Must run again whenever the mass, the kinematic switch or the set of children changes, since the
// inertia is worked out from all three.
void PhysicsInternal::ApplyMassProps(RigidBodyState& s) {
    const Rigidbody& rb = *s.owner;
    if (rb.kinematic_) {
        s.body.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const float m = std::max(rb.mass_, MIN_MASS);
        s.body.setMassProps(m, InertiaOf(s, m));
    }
    s.body.updateInertiaTensor();
    ApplyFlags(s);  // setMassProps rewrites the static flag
}

// Rebuilds the switch-driven flags from the Rigidbody's fields, so it can be called repeatedly and
// in any state. Other collision flags are kept.
void PhysicsInternal::ApplyFlags(RigidBodyState& s) {
    const Rigidbody& rb = *s.owner;
    int flags = s.body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (rb.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb.detectCollisions_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    s.body.setCollisionFlags(flags);
    // A kinematic body must stay awake to follow its targets. Going back to dynamic needs
    // forceActivationState, because the plain setter refuses to leave DISABLE_DEACTIVATION. A
    // dynamic body that is merely asleep is not woken here.
    if (rb.kinematic_)
        s.body.forceActivationState(DISABLE_DEACTIVATION);
    else if (s.body.getActivationState() == DISABLE_DEACTIVATION)
        s.body.forceActivationState(ACTIVE_TAG);
    const bool falls = rb.useGravity_ && !rb.kinematic_;
    // The flag keeps Bullet from writing the world's gravity into this body when it is added or
    // when the world's gravity changes; without it a body with gravity off would start to fall.
    const int bodyFlags = s.body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
    s.body.setFlags(falls ? bodyFlags : (bodyFlags | BT_DISABLE_WORLD_GRAVITY));
    s.body.setGravity(falls ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
}

void PhysicsInternal::ApplySurface(RigidBodyState& s) {
    const Rigidbody& rb = *s.owner;
    s.body.setFriction(rb.friction_);
    s.body.setRollingFriction(rb.rollingFriction_);
    s.body.setSpinningFriction(rb.rollingFriction_);
    // Swept once it moves more than half the sphere's radius in a step.
    s.body.setCcdMotionThreshold(rb.sweptRadius_ * 0.5f);
    // A radius of 0.4 gives a threshold of 0.2 m per step. A radius of 0 makes the threshold 0
    // too, which Bullet takes as no sweep.
    s.body.setCcdSweptSphereRadius(rb.sweptRadius_);
}

// Bullet takes the group and mask when a body is added, so a change to either means removing the
// body and adding it again. The slot and the entry in the world's body list stay as they are.
// Nothing happens for a body that has not entered the world.
void PhysicsInternal::ReaddBody(RigidBodyState& s) {
    PhysicsWorld* w = World();
    if (!w || s.slot < 0) return;
    w->world.removeRigidBody(&s.body);
    ApplyMassProps(s);
    AddToWorld(*w, s);
    s.body.activate(true);
}

// The centre is scaled with the object: a centre of (0, 1, 0) at scale (1, 2, 1) puts the child at
// (0, 2, 0). The object's rotation is left out because the body's own transform carries it.
btTransform PhysicsInternal::ChildTransform(const ColliderBody& b) {
    return btTransform(btQuaternion::getIdentity(), ToBt(b.collider->center() * b.builtScale));
}

void PhysicsInternal::RefreshBody(RigidBodyState& s) {
    PhysicsWorld* w = World();
    if (!w || s.slot < 0) return;
    w->world.updateSingleAabb(&s.body);
    // Existing pairs hold collision algorithms set up for the old shape or flags. This frees them
    // but keeps the pairs, so the next step builds new ones.
    w->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(s.body.getBroadphaseHandle(),
                                                                 &w->dispatcher);
    s.body.activate(true);
}

void PhysicsInternal::AddChild(RigidBodyState& s, ColliderBody& b) {
    s.compound.addChildShape(ChildTransform(b), b.shape.get());
    b.rigid = &s;
    s.children.push_back(&b);
    // A negative slot means CreateRigidState is still gathering colliders; it computes the mass
    // once after the last one.
    if (s.slot < 0) return;
    ApplyMassProps(s);
    RefreshBody(s);
}

// The collider must be a child of this body, as the erase relies on find succeeding. Bullet fills
// the gap in the compound with its last child while this list keeps its order, so the two can
// differ: removing A from A, B, C leaves C, B in the compound and B, C here. Do not use a compound
// child index on this list.
void PhysicsInternal::RemoveChild(RigidBodyState& s, ColliderBody& b) {
    s.compound.removeChildShape(b.shape.get());
    s.children.erase(std::find(s.children.begin(), s.children.end(), &b));
    b.rigid = nullptr;
    if (s.slot < 0) return;
    ApplyMassProps(s);
    RefreshBody(s);
}

// Order matters: pose and surface first, then the children, then mass from those children, and
// only then the world. Joints come last, when the body is in the world with its velocities set. A
// second call while the state exists does nothing.
void PhysicsInternal::CreateRigidState(Rigidbody& rb) {
    if (rb.state_) return;
    PhysicsWorld& w = Ensure();
    rb.state_ = std::make_unique<RigidBodyState>(&rb);
    RigidBodyState& s = *rb.state_;
    const Transform& t = rb.transform();
    s.builtScale = t.lossyScale();
    s.syncedPosition = t.position();
    s.syncedRotation = t.rotation();
    const btTransform pose(ToBt(s.syncedRotation), ToBt(s.syncedPosition));
    s.body.setWorldTransform(pose);
    // For a kinematic body Bullet derives velocity from the gap between the interpolation and
    // world transforms, so a stale pose here would show up as a jump in speed at the first step.
    s.body.setInterpolationWorldTransform(pose);
    s.motion.pose = pose;
    s.body.setUserPointer(rb.gameObject());
    s.body.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    s.body.setDamping(0, 0);  // applied by the step as velocity / (1 + dt * damping)
    ApplySurface(s);
    // Colliders enabled before the body now move with it.
    for (const auto& comp : rb.gameObject()->components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        ColliderBody* b = c ? c->body_.get() : nullptr;
        // Skips colliders that are not enabled, already belong to a body or may not join one. The
        // rest give up their own place in the world first, so they are not in it twice.
        if (!b || b->rigid || !JoinsBody(*b)) continue;
        Unplace(*b);
        AddChild(s, *b);
    }
    ApplyMassProps(s);
    // The slot must equal the index in the world's body list; the destructor uses it to remove the
    // body.
    s.slot = static_cast<int>(w.bodies.size());
    w.bodies.push_back(&s);
    AddToWorld(w, s);
    if (!rb.kinematic_) {
        s.body.setLinearVelocity(ToBt(rb.velocity_));
        s.body.setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    JointsBodyEntered(s);
}

// Velocities are read before anything is taken apart, so CreateRigidState can give them back to a
// dynamic body when it is enabled again.
void PhysicsInternal::DestroyRigidState(Rigidbody& rb) {
    RigidBodyState* s = rb.state_.get();
    if (!s) return;
    rb.velocity_ = FromBt(s->body.getLinearVelocity());
    rb.angularVelocity_ = FromBt(s->body.getAngularVelocity());
    // Its colliders stay where they are, as static ones.
    while (!s->children.empty()) {
        ColliderBody* c = s->children.back();
        // RemoveChild shortens the list, which is what ends the loop, and clears the collider's
        // link to this body before Place puts it in the world by itself.
        RemoveChild(*s, *c);
        Place(*c);
    }
    rb.state_.reset();
}

// ---- Rigidbody -----------------------------------------------------------------------------

Rigidbody::Rigidbody() = default;
// If the state still exists here, it is destroyed after this body has run, because members go
// last.
Rigidbody::~Rigidbody() {
    PhysicsInternal::JointsForgetBody(*this);
}

void Rigidbody::Awake() {
    Physics::EnsureWorld();
}

void Rigidbody::OnEnable() {
    PhysicsInternal::CreateRigidState(*this);
}

void Rigidbody::OnDisable() {
    PhysicsInternal::DestroyRigidState(*this);
}

void Rigidbody::SetMass(float m) {
    // Written as a negated comparison so that NaN is reported too; the next line then turns it
    // into the minimum. Values between 0 and 1e-7 are raised without a message.
    if (!(m > 0)) Log::ErrorOnce("Rigidbody: SetMass needs a mass above zero; using 1e-7 kg");
    mass_ = m > MIN_MASS ? m : MIN_MASS;
    if (state_) PhysicsInternal::ApplyMassProps(*state_);
}

void Rigidbody::SetKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (!state_) return;
    // The body starts its dynamic life at rest instead of keeping the speed of its last kinematic
    // move.
    if (!on) {
        state_->body.setLinearVelocity(btVector3(0, 0, 0));
        state_->body.setAngularVelocity(btVector3(0, 0, 0));
    }
    PhysicsInternal::ReaddBody(*state_);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (!state_) return;
    PhysicsInternal::ApplyFlags(*state_);
    // A sleeping body would otherwise hang in place after gravity is switched on.
    state_->body.activate(true);
}

void Rigidbody::SetDetectCollisions(bool on) {
    if (detectCollisions_ == on) return;
    detectCollisions_ = on;
    if (!state_) return;
    PhysicsInternal::ApplyFlags(*state_);
    PhysicsInternal::RefreshBody(*state_);
}

void Rigidbody::SetCollidesWithControllers(bool on) {
    if (collidesWithControllers_ == on) return;
    collidesWithControllers_ = on;
    if (state_) PhysicsInternal::ReaddBody(*state_);  // the broadphase drops or makes its pairs
}

// Nothing is passed to the body, whose Bullet damping stays 0. NaN counts as 0, as in the setters
// below.
void Rigidbody::SetDamping(float linear, float angular) {
    linearDamping_ = linear > 0 ? linear : 0;
    angularDamping_ = angular > 0 ? angular : 0;
}

void Rigidbody::SetFriction(float sliding, float rolling) {
    friction_ = sliding > 0 ? sliding : 0;
    rollingFriction_ = rolling > 0 ? rolling : 0;
    if (state_) PhysicsInternal::ApplySurface(*state_);
}

void Rigidbody::SetContinuousCollision(float sweptRadius) {
    sweptRadius_ = sweptRadius > 0 ? sweptRadius : 0;
    if (state_) PhysicsInternal::ApplySurface(*state_);
}

// While the state exists the body holds the current value and the field may be out of date.
Vec3 Rigidbody::velocity() const {
    return state_ ? FromBt(state_->body.getLinearVelocity()) : velocity_;
}

// Out of the world the value waits in the field until CreateRigidState applies it.
void Rigidbody::SetVelocity(const Vec3& v) {
    velocity_ = v;
    if (!state_ || kinematic_) return;
    state_->body.setLinearVelocity(ToBt(v));
    state_->body.activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ ? FromBt(state_->body.getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (!state_ || kinematic_) return;
    state_->body.setAngularVelocity(ToBt(w));
    state_->body.activate(true);
}

// Ignored out of the world and for kinematic bodies. For mass 2, f = 10 and a step of 0.02 s, the
// speed gained is 0.1 as Force, 0.2 as Acceleration, 5 as Impulse and 10 as VelocityChange. The
// first two add up until the step; the others change the velocity at once.
void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody& b = state_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(ToBt(f * mass_));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            b.setLinearVelocity(b.getLinearVelocity() + ToBt(f));
            break;
    }
    b.activate(true);
}

void Rigidbody::AddForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody& b = state_->body;
    // Bullet wants the point relative to the centre of mass, in world axes. An arm of (1, 0, 0)
    // with a force of (0, 10, 0) adds a torque of (0, 0, 10).
    const btVector3 arm = ToBt(worldPoint) - b.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(ToBt(f), arm);
            break;
        case ForceMode::Acceleration:
            b.applyForce(ToBt(f * mass_), arm);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(ToBt(f), arm);
            break;
        case ForceMode::VelocityChange:
            b.applyImpulse(ToBt(f * mass_), arm);
            break;
    }
    b.activate(true);
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!state_ || kinematic_) return;
    btRigidBody& b = state_->body;
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(ToBt(t));
            break;
        case ForceMode::Acceleration:
            // Bullet divides torques by the inertia, so an acceleration is summed in the state
            // instead of being passed on as a torque.
            state_->angularAcceleration += t;
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + ToBt(t));
            break;
    }
    b.activate(true);
}

// With a state the target only waits for the next step, and a later call before that step replaces
// it. Without one the transform moves at once.
void Rigidbody::MovePosition(const Vec3& p) {
    if (!state_) {
        transform().SetPosition(p);
        return;
    }
    state_->movePosition = p;
    state_->hasMovePosition = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
    if (!state_) {
        transform().SetRotation(q);
        return;
    }
    state_->moveRotation = glm::normalize(q);
    state_->hasMoveRotation = true;
}

// False out of the world, and for kinematic bodies, which ApplyFlags keeps from sleeping.
bool Rigidbody::IsSleeping() const {
    return state_ && state_->body.getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (state_) state_->body.activate(true);
}

}  // namespace eng
