#include "content/characters/ragdoll_template.h"

#include <string>

#include "content/characters/character_builder.h"  // Required for: AttachLook, CrowdMesh
#include "content/characters/humanoid.h"  // Required for: HUMANOID_BONES, HUMANOID_BONE_COUNT, Bone
#include "engine/physics/collider.h"   // Required for: BoxCollider, SphereCollider, CapsuleCollider
#include "engine/physics/joint.h"      // Required for: Joint, ConeTwistJoint, HingeJoint
#include "engine/physics/rigidbody.h"  // Required for: Rigidbody
#include "engine/render/mesh.h"        // Required for: Material
#include "engine/render/mesh_renderer.h"        // Required for: MeshRenderer
#include "engine/scene/game_object.h"           // Required for: GameObject, CreateGameObject
#include "engine/scene/transform.h"             // Required for: Transform
#include "game/interaction/ragdoll_instance.h"  // Required for: RagdollInstance

namespace content {

using eng::Vec3;

namespace {

constexpr float PART_MASS = 1.0f;         // kilograms per body; a dragged part weighs more
constexpr float LINEAR_DAMPING = 0.1f;    // per second
constexpr float ANGULAR_DAMPING = 0.8f;   // per second: limbs stop flailing soon
constexpr float FRICTION = 0.6f;          // cloth on a floor: a body stops where it lands
constexpr float ROLLING_FRICTION = 0.1f;  // round limbs do not roll on

enum class Shape { Box, Sphere, CapsuleX, CapsuleY };

// One row of BODIES. The parent must match the bone name of another row, and the hips row must
// stay first because BuildRagdoll takes entry 0 as the root. Capsules overlap the joint slightly:
// the left upper arm, centred at -0.135 with height 0.3, runs from x = -0.285 to 0.015, just past
// the shoulder.
struct BodyDef {
    const char* bone;    // without the prefix
    const char* parent;  // the body it hangs from; nullptr for the hips
    Shape shape;
    Vec3 center;  // collider centre in the bone's space
    Vec3 size;    // box: edges; sphere: x radius; capsule: x radius, y height (caps included)
};

// The bones point along +y (spine, neck), -y (legs) and ∓x (arms) in the bind pose.
constexpr BodyDef BODIES[] = {
    {"Hips", nullptr, Shape::Box, {0, 0.06f, 0}, {0.32f, 0.24f, 0.2f}},
    {"Spine2", "Hips", Shape::Box, {0, 0.08f, 0}, {0.34f, 0.28f, 0.2f}},
    {"Head", "Spine2", Shape::Sphere, {0, 0.1f, 0}, {0.12f, 0, 0}},
    {"LeftArm", "Spine2", Shape::CapsuleX, {-0.135f, 0, 0}, {0.05f, 0.3f, 0}},
    {"LeftForeArm", "LeftArm", Shape::CapsuleX, {-0.16f, 0, 0}, {0.045f, 0.36f, 0}},
    {"RightArm", "Spine2", Shape::CapsuleX, {0.135f, 0, 0}, {0.05f, 0.3f, 0}},
    {"RightForeArm", "RightArm", Shape::CapsuleX, {0.16f, 0, 0}, {0.045f, 0.36f, 0}},
    {"LeftUpLeg", "Hips", Shape::CapsuleY, {0, -0.21f, 0}, {0.07f, 0.44f, 0}},
    {"LeftLeg", "LeftUpLeg", Shape::CapsuleY, {0, -0.23f, 0}, {0.055f, 0.5f, 0}},
    {"RightUpLeg", "Hips", Shape::CapsuleY, {0, -0.21f, 0}, {0.07f, 0.44f, 0}},
    {"RightLeg", "RightUpLeg", Shape::CapsuleY, {0, -0.23f, 0}, {0.055f, 0.5f, 0}},
};

// Depth first, the root itself included; the first match wins, and null means no such name.
eng::Transform* FindBoneUnder(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindBoneUnder(*c, name)) return t;
    return nullptr;
}

// The sphere a body is swept as: its limb's thickness (a box's thinnest half).
float SweptRadius(const BodyDef& d) {
    if (d.shape == Shape::Box) return 0.5f * std::min({d.size.x, d.size.y, d.size.z});
    return d.size.x;
}

void AddCollider(eng::GameObject& go, const BodyDef& d) {
    switch (d.shape) {
        case Shape::Box:
            go.AddComponent<eng::BoxCollider>(d.size)->SetCenter(d.center);
            break;
        case Shape::Sphere:
            go.AddComponent<eng::SphereCollider>(d.size.x)->SetCenter(d.center);
            break;
        case Shape::CapsuleX:
            // The last argument picks the capsule's long axis: 0 for x, 1 for y.
            go.AddComponent<eng::CapsuleCollider>(d.size.x, d.size.y, 0)->SetCenter(d.center);
            break;
        case Shape::CapsuleY:
            go.AddComponent<eng::CapsuleCollider>(d.size.x, d.size.y, 1)->SetCenter(d.center);
            break;
    }
}

eng::ConeTwistJoint* Cone(eng::GameObject& go, Vec3 anchor, Vec3 axis, Vec3 secondary, float swing1,
                          float swing2, float twist) {
    auto* j = go.AddComponent<eng::ConeTwistJoint>();
    j->anchor = anchor;
    j->axis = axis;
    j->secondaryAxis = secondary;
    j->swingSpan1 = swing1;
    j->swingSpan2 = swing2;
    j->twistSpan = twist;
    return j;
}

eng::HingeJoint* Hinge(eng::GameObject& go, Vec3 axis, float low, float high) {
    auto* j = go.AddComponent<eng::HingeJoint>();
    j->axis = axis;
    j->lowLimit = low;
    j->highLimit = high;
    return j;
}

// Human limits, in degrees from the bind pose (arms out in a T): a hinge angle grows as the
// child turns about the axis by the right-hand rule, so elbows and knees bend one way only.
eng::Joint* AddJoint(eng::GameObject& go, const std::string& bone) {
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    if (bone == "Spine2") return Cone(go, Vec3(0.0f), y, x, 30, 25, 25);
    // The pivot lies 0.1 below the head bone's origin, so the head swings from the neck.
    if (bone == "Head") return Cone(go, Vec3(0, -0.1f, 0), y, x, 40, 30, 50);
    // Hanging arms lie about 80° below the T: the cone must hold them.
    if (bone == "LeftArm") return Cone(go, Vec3(0.0f), -x, z, 95, 70, 45);
    if (bone == "RightArm") return Cone(go, Vec3(0.0f), x, z, 95, 70, 45);
    if (bone == "LeftForeArm") return Hinge(go, y, -5, 140);  // bends toward +z
    // This forearm points along +x, which a positive turn about +y would carry toward -z. About
    // -y, 90° takes it to +z, so both elbows fold forward with the same limits.
    if (bone == "RightForeArm") return Hinge(go, -y, -5, 140);
    if (bone == "LeftUpLeg" || bone == "RightUpLeg") return Cone(go, Vec3(0.0f), -y, x, 80, 40, 20);
    if (bone == "LeftLeg" || bone == "RightLeg") return Hinge(go, x, -5, 140);  // back
    // A new row in BODIES needs a case here too, or its body gets no joint.
    return nullptr;
}

}  // namespace

const eng::Material& BakedBodyMaterial() {
    static const eng::Material m{"ragdoll_baked", "crowd", eng::WHITE};
    return m;
}

game::RagdollInstance* BuildRagdoll(eng::Transform& parent, const CharacterLook& look) {
    eng::GameObject* root = eng::CreateGameObject(std::string("Ragdoll ") + look.name, &parent);
    BuildHumanoidSkeleton(root->transform());
    std::vector<eng::GameObject*> parts = AttachLook(root->transform(), look);

    eng::Rigidbody* bodies[sizeof(BODIES) / sizeof(BODIES[0])] = {};
    for (size_t k = 0; k < std::size(BODIES); ++k) {
        const BodyDef& d = BODIES[k];
        eng::Transform* bone = FindBoneUnder(root->transform(), Bone(d.bone));
        if (!bone) continue;
        AddCollider(*bone->gameObject(), d);
        bodies[k] = bone->gameObject()->AddComponent<eng::Rigidbody>();
        bodies[k]->SetMass(PART_MASS);
        bodies[k]->SetDamping(LINEAR_DAMPING, ANGULAR_DAMPING);
        bodies[k]->SetFriction(FRICTION, ROLLING_FRICTION);
        // Thin limbs thrown or dragged fast would pass through a desk's edge in one step.
        bodies[k]->SetContinuousCollision(SweptRadius(d));
    }
    for (size_t k = 0; k < std::size(BODIES); ++k) {
        const BodyDef& d = BODIES[k];
        if (!bodies[k] || !d.parent) continue;
        eng::Rigidbody* up = nullptr;
        for (size_t p = 0; p < std::size(BODIES); ++p)
            if (std::string(BODIES[p].bone) == d.parent) up = bodies[p];
        if (eng::Joint* j = AddJoint(*bodies[k]->gameObject(), d.bone); j && up) j->Connect(up);
    }

    auto* r = root->AddComponent<game::RagdollInstance>();
    for (eng::GameObject* p : parts)
        if (auto* mr = p->GetComponent<eng::MeshRenderer>()) r->skinParts.push_back(mr);
    r->skinMesh = &CrowdMesh(look, 0);
    for (int b = 0; b < HUMANOID_BONE_COUNT; ++b) {
        r->skinBones.push_back(FindBoneUnder(root->transform(), Bone(HUMANOID_BONES[b].name)));
        r->bindPositions.push_back(BindPosition(b));
    }
    r->bakedMaterial = &BakedBodyMaterial();
    r->rootBone = bodies[0];
    return r;
}

// The callable keeps only a pointer to the look, so the look must outlive it; don't pass a
// temporary.
game::RagdollTemplate RagdollTemplateOf(const CharacterLook& look) {
    const CharacterLook* l = &look;
    return [l](eng::Transform& parent) { return BuildRagdoll(parent, *l); };
}

}  // namespace content
