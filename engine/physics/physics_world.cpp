// physics_world.cpp — the Bullet world, its settings, transform sync and the fixed step.
//
// One btDiscreteDynamicsWorld, created on first use and registered as the player loop's physics
// step. Settings (gravity, ignored layer pairs) live outside it so they can be set before it
// exists. Pair filtering runs in the dispatcher's near callback, so a layer or collision-switch
// change takes effect on the next step. SyncTransforms moves collision objects whose transforms
// changed; Simulate applies queued moves, syncs, steps and writes dynamic bodies back. Nothing
// here allocates once bodies are in place, and Bullet's own blocks come from physics_heap.

#include <algorithm>

#include "engine/core/log.h"             // Required for: Log
#include "engine/physics/bullet_body.h"  // Required for: ColliderBody, RigidBodyState, PhysicsWorld
#include "engine/physics/physics_heap.h"  // Required for: Install
#include "engine/scene/player_loop.h"     // Required for: PlayerLoop, LoopPhase

namespace eng {

namespace {

struct Settings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};          // world gravity
    uint32_t ignore[Layers::MAX_LAYERS] = {};  // bit b of row a: layers a and b never collide
};

Settings& S() {
    static Settings s;
    return s;
}

PhysicsWorld* g_world = nullptr;  // lives until ResetWorld; never freed at exit on purpose

bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::MAX_LAYERS;
}

int LayerOf(const btCollisionObject* obj) {
    const auto* go = static_cast<const GameObject*>(obj->getUserPointer());
    return go ? go->layer : -1;
}

bool PairCollides(const btCollisionObject* a, const btCollisionObject* b) {
    const int noResponse = btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if ((a->getCollisionFlags() | b->getCollisionFlags()) & noResponse) return false;
    return !Physics::GetIgnoreLayerCollision(LayerOf(a), LayerOf(b));
}

// Skips pairs that must not touch; drops their contact state so old contacts do not linger.
void FilteredNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                          const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (PairCollides(a, b)) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (pair.m_algorithm) {
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        pair.m_algorithm = nullptr;
    }
}

bool SamePose(const Vec3& p0, const Quat& q0, const Vec3& p1, const Quat& q1) {
    return p0 == p1 && q0 == q1;
}

void ProxyAabb(const btCollisionObject& obj, btVector3& mn, btVector3& mx) {
    const btBroadphaseProxy* proxy = obj.getBroadphaseHandle();
    mn = proxy->m_aabbMin;
    mx = proxy->m_aabbMax;
}

// Standalone collider: follow the transform, rebuilding the shape when the scale changed.
void SyncStandalone(PhysicsWorld& w, ColliderBody& b) {
    Vec3 pos;
    Quat rot;
    PhysicsInternal::ObjectPose(b, pos, rot);
    const Vec3 scale = b.controller ? Vec3(1.0f) : b.collider->transform().lossyScale();
    const bool rescaled = scale != b.builtScale;
    if (!rescaled && SamePose(pos, rot, b.placedPosition, b.placedRotation)) return;
    btVector3 oldMin, oldMax;
    ProxyAabb(b.object, oldMin, oldMax);
    if (rescaled) {
        // Same slot, new shape: the object leaves the broadphase and comes back. A shape that
        // was built once builds again (mesh arrays only change through SetMesh).
        w.world.removeCollisionObject(&b.object);
        PhysicsInternal::BuildShape(b, *b.collider, scale);
        b.object.setCollisionShape(b.shape.get());
        b.object.setWorldTransform(PhysicsInternal::ShapePose(b, pos, rot));
        w.world.addCollisionObject(&b.object, PhysicsInternal::GroupOf(b),
                                   PhysicsInternal::MaskOf(b));
    } else {
        b.object.setWorldTransform(PhysicsInternal::ShapePose(b, pos, rot));
        w.world.updateSingleAabb(&b.object);
    }
    b.placedPosition = pos;
    b.placedRotation = rot;
    if (b.controller) return;
    btVector3 newMin, newMax;
    ProxyAabb(b.object, newMin, newMax);
    newMin.setMin(oldMin);
    newMax.setMax(oldMax);
    PhysicsInternal::WakeBodiesTouching(newMin, newMax);
}

// Bullet's broadphase moves a proxy that was left alone for a step from its moving tree to its
// resting tree, and back once it moves again, and every such round trip allocates a tree node.
// A controller moves about once a frame, while a frame may hold several steps (and the transform
// sync above skips steps in which nothing moved): touching its box before every step keeps it
// in the moving tree, where an unchanged box costs nothing.
void KeepControllersInMovingTree(PhysicsWorld& w) {
    for (ColliderBody* b : w.standalone)
        if (b->controller && b->object.getBroadphaseHandle()) w.world.updateSingleAabb(&b->object);
}

// Child shapes carry the object's scale: rebuild them all for a new one.
void RescaleBody(RigidBodyState& s, const Vec3& scale) {
    s.builtScale = scale;
    for (ColliderBody* c : s.children) s.compound.removeChildShape(c->shape.get());
    for (ColliderBody* c : s.children) {
        PhysicsInternal::BuildShape(*c, *c->collider, scale);
        s.compound.addChildShape(PhysicsInternal::ChildTransform(*c), c->shape.get());
    }
    PhysicsInternal::ApplyMassProps(s);
    PhysicsInternal::RefreshBody(s);
}

void TeleportBody(PhysicsWorld& w, RigidBodyState& s, const btTransform& t) {
    s.body.setWorldTransform(t);
    s.body.setInterpolationWorldTransform(t);
    s.motion.pose = t;
    w.world.updateSingleAabb(&s.body);
    s.body.activate(true);
}

// Rigid body: a transform written by game code teleports it; a Move* target on a kinematic
// body goes through the motion state so Bullet derives the velocity that pushes others.
void SyncBody(PhysicsWorld& w, RigidBodyState& s) {
    Transform& t = s.owner->transform();
    if (t.lossyScale() != s.builtScale) RescaleBody(s, t.lossyScale());
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    if (SamePose(pos, rot, s.syncedPosition, s.syncedRotation)) return;
    const btTransform pose(ToBt(rot), ToBt(pos));
    if (s.owner->isKinematic() && s.movedByTarget)
        s.motion.pose = pose;
    else
        TeleportBody(w, s, pose);
    s.movedByTarget = false;
    s.syncedPosition = pos;
    s.syncedRotation = rot;
}

void ApplyQueuedMoves(PhysicsWorld& w) {
    for (RigidBodyState* s : w.bodies) {
        if (!s->hasMovePosition && !s->hasMoveRotation) continue;
        Transform& t = s->owner->transform();
        if (s->hasMovePosition) t.SetPosition(s->movePosition);
        if (s->hasMoveRotation) t.SetRotation(s->moveRotation);
        s->hasMovePosition = s->hasMoveRotation = false;
        s->movedByTarget = s->owner->isKinematic();
    }
}

}  // namespace

// Damping as velocity / (1 + dt * damping), and queued angular accelerations.
void PhysicsInternal::PrepareBodies(PhysicsWorld& w, float dt) {
    for (RigidBodyState* s : w.bodies) {
        const Rigidbody& rb = *s->owner;
        if (rb.isKinematic()) continue;
        if (LengthSq(s->angularAcceleration) > 0) {
            s->body.setAngularVelocity(s->body.getAngularVelocity() +
                                       ToBt(s->angularAcceleration * dt));
            s->angularAcceleration = Vec3(0.0f);
            s->body.activate(true);
        }
        if (!s->body.isActive()) continue;
        if (rb.linearDamping_ > 0)
            s->body.setLinearVelocity(s->body.getLinearVelocity() / (1 + dt * rb.linearDamping_));
        if (rb.angularDamping_ > 0)
            s->body.setAngularVelocity(s->body.getAngularVelocity() /
                                       (1 + dt * rb.angularDamping_));
    }
}

namespace {

int DepthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

// Bodies nested in other bodies' objects (a ragdoll's bones) are written after their ancestors,
// level by level: writing a parent moves its children's transforms, so a child written first
// would be displaced and then teleported back there by the next sync. A resting child whose
// parent moved is put back on its own body as well.
void WriteOne(RigidBodyState& s) {
    if (s.owner->isKinematic()) return;
    if (!s.body.isActive() && s.depth == 0) return;
    const btTransform& pose = s.body.getWorldTransform();
    const Vec3 pos = FromBt(pose.getOrigin());
    const Quat rot = FromBt(pose.getRotation());
    Transform& t = s.owner->transform();
    if (SamePose(pos, rot, s.syncedPosition, s.syncedRotation) &&
        (s.depth == 0 || SamePose(t.position(), t.rotation(), s.syncedPosition, s.syncedRotation)))
        return;
    t.SetPositionAndRotation(pos, rot);
    // Keep what the transform reads back, so rounding never looks like a teleport.
    s.syncedPosition = t.position();
    s.syncedRotation = t.rotation();
}

void WriteBack(PhysicsWorld& w) {
    int deepest = 0;
    for (RigidBodyState* s : w.bodies) {
        s->depth = DepthOf(s->owner->transform());
        deepest = std::max(deepest, s->depth);
    }
    for (int d = 0; d <= deepest; ++d)
        for (RigidBodyState* s : w.bodies)
            if (s->depth == d) WriteOne(*s);
}

}  // namespace

// ---- World ---------------------------------------------------------------------------------

namespace {
constexpr int SOLVER_PASSES = 3;  // equal sub-steps of each physics step
}  // namespace

PhysicsWorld::PhysicsWorld() {
    world.setGravity(ToBt(S().gravity));
    world.setForceUpdateAllAabbs(false);  // statics move only through SyncTransforms
    // Bodies pushed into each other or into the floor are separated without gaining speed
    // from it, so a pile of limbs does not jump apart.
    world.getSolverInfo().m_splitImpulse = 1;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = -0.02f;
    // Spare small blocks for the pairs and contacts of bodies that meet in new ways later on
    // (a body dragged into a room it never lay in): taken from the free lists, not the heap.
    // The solver's own arrays grow by doubling into the larger classes.
    for (size_t bytes = 16; bytes <= 1024; bytes *= 2) physics_heap::KeepSpare(bytes, 256);
    for (size_t bytes = 2048; bytes <= 65536; bytes *= 2) physics_heap::KeepSpare(bytes, 4);
    dispatcher.setNearCallback(FilteredNearCallback);
    standalone.reserve(256);
    bodies.reserve(64);
}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsInternal::World() {
    return g_world;
}

PhysicsWorld& PhysicsInternal::Ensure() {
    Physics::EnsureWorld();
    return *g_world;
}

void Physics::EnsureWorld() {
    if (g_world) return;
    physics_heap::Install();
    g_world = new PhysicsWorld();
    PlayerLoop::SetSystem(LoopPhase::PhysicsStep, &Physics::Simulate);
}

void PhysicsInternal::ResetAll() {
    PhysicsWorld* w = g_world;
    if (!w) return;
    // Colliders first (they leave compounds and the world), then the bodies, then the world.
    while (!w->standalone.empty()) w->standalone.back()->collider->body_.reset();
    for (RigidBodyState* s : w->bodies)
        while (!s->children.empty()) s->children.back()->collider->body_.reset();
    while (!w->bodies.empty()) w->bodies.back()->owner->state_.reset();
    delete w;
    g_world = nullptr;
}

void Physics::ResetWorld() {
    PhysicsInternal::ResetAll();
    S() = Settings{};
}

Vec3 Physics::Gravity() {
    return S().gravity;
}

void Physics::SetGravity(const Vec3& g) {
    S().gravity = g;
    PhysicsWorld* w = g_world;
    if (!w) return;
    w->world.setGravity(ToBt(g));  // every body that uses world gravity
    for (RigidBodyState* s : w->bodies) s->body.activate(true);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
        Log::Error("Physics: IgnoreLayerCollision({}, {}) names a layer outside 0..31", layerA,
                   layerB);
        return;
    }
    uint32_t* rows = S().ignore;
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    rows[layerA] = ignore ? (rows[layerA] | bitB) : (rows[layerA] & ~bitB);
    rows[layerB] = ignore ? (rows[layerB] | bitA) : (rows[layerB] & ~bitA);
    if (!ignore && g_world)
        for (RigidBodyState* s : g_world->bodies) s->body.activate(true);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (S().ignore[layerA] >> layerB) & 1u;
}

void Physics::SyncTransforms() {
    PhysicsWorld* w = g_world;
    if (!w) return;
    const uint64_t gen = Transform::Generation();
    if (gen == w->syncedGeneration) return;
    for (ColliderBody* b : w->standalone) SyncStandalone(*w, *b);
    for (RigidBodyState* s : w->bodies) SyncBody(*w, *s);
    w->syncedGeneration = gen;
}

void Physics::Simulate(float dt) {
    PhysicsWorld& w = PhysicsInternal::Ensure();
    ApplyQueuedMoves(w);
    SyncTransforms();
    if (!(dt > 0)) return;
    KeepControllersInMovingTree(w);
    PhysicsInternal::PrepareBodies(w, dt);
    // Three solver passes a step: a thrown or dragged body's joints stay within a centimetre
    // or two, where one pass of the whole step lets them gape.
    // Bullet clears the forces after each pass; the step's forces act through all of them.
    for (RigidBodyState* s : w.bodies) {
        s->stepForce = s->body.getTotalForce();
        s->stepTorque = s->body.getTotalTorque();
    }
    const float pass = dt / static_cast<float>(SOLVER_PASSES);
    for (int k = 0; k < SOLVER_PASSES; ++k) {
        if (k > 0) {
            for (RigidBodyState* s : w.bodies) {
                s->body.applyCentralForce(s->stepForce);
                s->body.applyTorque(s->stepTorque);
            }
        }
        w.world.stepSimulation(pass, 0);
        // A kinematic body makes its whole move in the first pass and stands in the others;
        // its velocity afterwards is that of the whole step.
        if (k == 0) {
            for (RigidBodyState* s : w.bodies) {
                if (!s->owner->isKinematic()) continue;
                s->stepVelocity = s->body.getLinearVelocity() / SOLVER_PASSES;
                s->stepSpin = s->body.getAngularVelocity() / SOLVER_PASSES;
            }
        }
    }
    for (RigidBodyState* s : w.bodies) {
        if (!s->owner->isKinematic()) continue;
        s->body.setLinearVelocity(s->stepVelocity);
        s->body.setAngularVelocity(s->stepSpin);
    }
    WriteBack(w);
}

// ---- Standalone placement ------------------------------------------------------------------

void PhysicsInternal::ObjectPose(const ColliderBody& b, Vec3& pos, Quat& rot) {
    const Transform& t = b.collider->transform();
    if (b.controller) {
        pos = t.position() + t.rotation() * b.controller->center;
        rot = Quat(1, 0, 0, 0);  // always upright
        return;
    }
    pos = t.position();
    rot = t.rotation();
}

btTransform PhysicsInternal::ShapePose(const ColliderBody& b, const Vec3& pos, const Quat& rot) {
    if (b.controller) return btTransform(btQuaternion::getIdentity(), ToBt(pos));
    const Vec3 offset = rot * (b.collider->center() * b.builtScale);
    return btTransform(ToBt(rot), ToBt(pos + offset));
}

void PhysicsInternal::Place(ColliderBody& b) {
    PhysicsWorld& w = Ensure();
    if (b.inWorld) return;
    Vec3 pos;
    Quat rot;
    ObjectPose(b, pos, rot);
    b.object.setCollisionShape(b.shape.get());
    b.object.setUserPointer(b.collider->gameObject());
    int flags =
        b.controller ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (b.collider->isTrigger() && !b.controller)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.object.setCollisionFlags(flags);
    b.object.setWorldTransform(ShapePose(b, pos, rot));
    b.object.forceActivationState(ISLAND_SLEEPING);  // moved by hand, never simulated
    w.world.addCollisionObject(&b.object, GroupOf(b), MaskOf(b));
    b.placedPosition = pos;
    b.placedRotation = rot;
    b.inWorld = true;
    b.slot = static_cast<int>(w.standalone.size());
    w.standalone.push_back(&b);
    if (b.controller) return;
    btVector3 mn, mx;
    ProxyAabb(b.object, mn, mx);
    WakeBodiesTouching(mn, mx);
}

void PhysicsInternal::FollowTransform(ColliderBody& b) {
    if (g_world && b.inWorld) SyncStandalone(*g_world, b);
}

// Static shapes pair only with bodies; a controller's capsule (in the character group) only with
// dynamic bodies whose mask lets it in (see Rigidbody::SetCollidesWithControllers).
int PhysicsInternal::GroupOf(const ColliderBody& b) {
    return b.controller ? btBroadphaseProxy::CharacterFilter : btBroadphaseProxy::StaticFilter;
}

int PhysicsInternal::MaskOf(const ColliderBody& b) {
    return b.controller ? btBroadphaseProxy::DefaultFilter
                        : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

void PhysicsInternal::Unplace(ColliderBody& b) {
    PhysicsWorld* w = g_world;
    if (!w || !b.inWorld) return;
    btVector3 mn, mx;
    ProxyAabb(b.object, mn, mx);
    w->world.removeCollisionObject(&b.object);
    ColliderBody* last = w->standalone.back();
    w->standalone[static_cast<size_t>(b.slot)] = last;
    last->slot = b.slot;
    w->standalone.pop_back();
    b.slot = -1;
    b.inWorld = false;
    WakeBodiesTouching(mn, mx);
}

void PhysicsInternal::WakeBodiesTouching(const btVector3& aabbMin, const btVector3& aabbMax) {
    PhysicsWorld* w = g_world;
    if (!w) return;
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    const btVector3 mn = aabbMin - pad;
    const btVector3 mx = aabbMax + pad;
    for (RigidBodyState* s : w->bodies) {
        if (s->body.isActive() || !s->body.getBroadphaseHandle()) continue;
        btVector3 bMin, bMax;
        ProxyAabb(s->body, bMin, bMax);
        if (TestAabbAgainstAabb2(mn, mx, bMin, bMax)) s->body.activate(true);
    }
}

}  // namespace eng
