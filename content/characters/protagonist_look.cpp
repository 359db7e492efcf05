// protagonist_look.cpp — face plates, hair variants with strand chains, skirt panels.
// The face meshes are built once and live for the run; hair and skirt parts are scaled boxes.
#include "content/characters/protagonist_look.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/characters/fixed_move_speed.h"
#include "content/characters/humanoid.h"
#include "content/levels/level_geometry.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/presentation/actor_customization.h"
#include "game/presentation/simple_verlet_chain.h"
#include "game/presentation/skirt_leg_helper.h"

namespace content {

using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float PI = 3.14159265f;

// ---- materials ----

const eng::Material& SkinMaterial() {
    static const eng::Material m{"skin", "lit", eng::Color{0.98f, 0.84f, 0.74f, 1}};
    return m;
}
// Saturated so that the eye hue turns it into clearly different colours.
const eng::Material& EyeMaterial() {
    static const eng::Material m{"eyes", "lit", eng::Color{0.95f, 0.25f, 0.30f, 1}};
    return m;
}
// White: the hair colour override gives the tint.
const eng::Material& HairMaterial() {
    static const eng::Material m{"hair", "lit", eng::WHITE};
    return m;
}
const eng::Material& SkirtMaterial() {
    static const eng::Material m{"skirt", "lit", eng::Color{0.20f, 0.22f, 0.38f, 1}};
    return m;
}

// ---- face plates ----

// Flat polygons facing +z (the character's front), wound counter-clockwise seen from the front.
struct PlateBuilder {
    eng::Mesh mesh;

    // A fan of `sides` around `centre` with radii (rx, ry), turned by `tilt` radians.
    void Polygon(Vec3 centre, float rx, float ry, int sides, float tilt = 0) {
        const auto first = static_cast<uint32_t>(mesh.positions.size());
        Vertex(centre);
        for (int k = 0; k < sides; ++k) {
            const float a = 2 * PI * static_cast<float>(k) / static_cast<float>(sides);
            const Vec2 p(rx * std::cos(a), ry * std::sin(a));
            const Vec2 t(p.x * std::cos(tilt) - p.y * std::sin(tilt),
                         p.x * std::sin(tilt) + p.y * std::cos(tilt));
            Vertex(centre + Vec3(t, 0));
        }
        for (int k = 0; k < sides; ++k) {
            const uint32_t a = first + 1 + static_cast<uint32_t>(k);
            const uint32_t b = first + 1 + static_cast<uint32_t>((k + 1) % sides);
            mesh.indices.insert(mesh.indices.end(), {first, a, b});
        }
    }
    void Vertex(Vec3 p) {
        mesh.positions.push_back(p);
        mesh.normals.push_back(Vec3(0, 0, 1));
        mesh.uvs.push_back(Vec2(p.x, p.y) + Vec2(0.5f));
    }
    // Closes the material slot that began at index `first`.
    void EndSlot(uint32_t first) {
        mesh.subMeshes.push_back({first, static_cast<uint32_t>(mesh.indices.size()) - first});
    }
};

struct EyeShape {
    const char* name;
    float rx, ry;  // half width and height of one eye
    int sides;     // 4: a diamond, 6: almond, 8 and more: round
    float tilt;    // radians, the outer corner up for positive values
    float y;       // height of the eyes on the plate
};

constexpr EyeShape EYE_SHAPES[] = {
    {"Face_Round", 0.022f, 0.026f, 10, 0.0f, 0.012f},
    {"Face_Almond", 0.028f, 0.014f, 6, 0.18f, 0.014f},
    {"Face_Sleepy", 0.026f, 0.008f, 6, -0.08f, 0.006f},
    {"Face_Wide", 0.030f, 0.032f, 12, 0.0f, 0.016f},
};
constexpr int FACE_COUNT = static_cast<int>(sizeof EYE_SHAPES / sizeof EYE_SHAPES[0]);

eng::Mesh BuildFace(const EyeShape& eyes) {
    PlateBuilder b;
    b.mesh.name = eyes.name;
    b.Polygon(Vec3(0, 0, 0), 0.085f, 0.105f, 8, PI / 8);  // the skin plate
    b.EndSlot(0);
    const auto eyesFirst = static_cast<uint32_t>(b.mesh.indices.size());
    for (float side : {-1.0f, 1.0f})
        b.Polygon(Vec3(side * 0.042f, eyes.y, 0.004f), eyes.rx, eyes.ry, eyes.sides,
                  -side * eyes.tilt);
    b.EndSlot(eyesFirst);
    return b.mesh;
}

const eng::Mesh& FaceMesh(int i) {
    static const std::vector<eng::Mesh> faces = [] {
        std::vector<eng::Mesh> all;
        for (const EyeShape& s : EYE_SHAPES) all.push_back(BuildFace(s));
        return all;
    }();
    return faces[static_cast<size_t>(i)];
}

// ---- hair ----

struct StrandDef {
    const char* name;
    Vec3 root;      // first bone, in the head's space
    Vec3 step;      // from one bone to the next
    int segments;   // bones after the root
    Vec3 partSize;  // the box hung on each bone but the tip
};

struct HairDef {
    const char* name;
    Vec3 capCenter, capSize;
    StrandDef strands[2];
    int strandCount;
};

constexpr HairDef HAIRS[] = {
    {"Hair_Ponytail",
     {0, 0.09f, -0.01f},
     {0.25f, 0.12f, 0.26f},
     {{"Ponytail", {0, 0.1f, -0.15f}, {0, -0.075f, -0.025f}, 4, {0.07f, 0.09f, 0.07f}}},
     1},
    {"Hair_TwinTails",
     {0, 0.09f, -0.01f},
     {0.26f, 0.11f, 0.25f},
     {{"TwinTail_L", {-0.14f, 0.07f, -0.04f}, {-0.01f, -0.08f, 0}, 5, {0.06f, 0.09f, 0.06f}},
      {"TwinTail_R", {0.14f, 0.07f, -0.04f}, {0.01f, -0.08f, 0}, 5, {0.06f, 0.09f, 0.06f}}},
     2},
    {"Hair_Braid",
     {0, 0.08f, -0.02f},
     {0.25f, 0.13f, 0.27f},
     {{"Braid", {0, 0.0f, -0.14f}, {0, -0.085f, -0.01f}, 6, {0.05f, 0.08f, 0.05f}}},
     1},
};

// The strand's bones under `parent`, each but the tip carrying its box. The next bone is
// created before the box so that the chain (which follows first children) runs bone to bone.
eng::Transform* BuildStrand(const StrandDef& s, eng::Transform* parent) {
    eng::Transform* root = nullptr;
    eng::Transform* bone = parent;
    std::vector<eng::Transform*> bones;
    for (int k = 0; k <= s.segments; ++k) {
        eng::GameObject* b =
            eng::CreateGameObject(std::string(s.name) + "_" + std::to_string(k), bone);
        b->transform().SetLocalPosition(k == 0 ? s.root : s.step);
        bone = &b->transform();
        bones.push_back(bone);
        if (!root) root = bone;
    }
    for (int k = 0; k < s.segments; ++k)
        VisibleBox("Strand", bones[static_cast<size_t>(k)], s.step * 0.5f, s.partSize,
                   &HairMaterial());
    return root;
}

// A trigger capsule the strands bounce off: on "Ignore Raycast", so no query of the game sees it
// and the character controller never collides with it.
eng::CapsuleCollider* StrandCollider(const char* name, eng::Transform* parent, Vec3 local,
                                     float radius) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    o->layer = eng::Layers::NameToLayer("Ignore Raycast");
    o->transform().SetLocalPosition(local);
    auto* c = o->AddComponent<eng::CapsuleCollider>(radius, 2 * radius);
    c->SetTrigger(true);
    return c;
}

game::HairVariant BuildHair(const HairDef& h, eng::Transform* head,
                            const std::vector<eng::CapsuleCollider*>& colliders) {
    game::HairVariant v;
    v.meshObject = eng::CreateGameObject(h.name, head);
    VisibleBox("Cap", &v.meshObject->transform(), h.capCenter, h.capSize, &HairMaterial());
    VisibleBox("Bangs", &v.meshObject->transform(), Vec3(0, 0.1f, 0.11f), Vec3(0.24f, 0.05f, 0.04f),
               &HairMaterial());
    v.physicsObject = eng::CreateGameObject(std::string(h.name) + "_Physics", head);
    for (int i = 0; i < h.strandCount; ++i) {
        const StrandDef& s = h.strands[i];
        eng::Transform* root = BuildStrand(s, &v.meshObject->transform());
        auto* chain = eng::CreateGameObject(s.name, &v.physicsObject->transform())
                          ->AddComponent<game::SimpleVerletChain>();
        chain->rootBone = root;
        chain->colliders = colliders;
    }
    return v;
}

// ---- skirt ----

struct PanelDef {
    const char* name;
    Vec3 local;         // in the hips' space
    const char* leg;    // null: no helper
    Vec3 raisedOffset;  // at full lift
};

constexpr PanelDef PANELS[] = {
    {"Skirt_Front_L", {-0.09f, -0.08f, 0.12f}, "LeftUpLeg", {0, 0.05f, 0.09f}},
    {"Skirt_Front_R", {0.09f, -0.08f, 0.12f}, "RightUpLeg", {0, 0.05f, 0.09f}},
    {"Skirt_Side_L", {-0.17f, -0.08f, 0}, "LeftUpLeg", {-0.02f, 0.02f, 0.04f}},
    {"Skirt_Side_R", {0.17f, -0.08f, 0}, "RightUpLeg", {0.02f, 0.02f, 0.04f}},
    {"Skirt_Back_L", {-0.09f, -0.08f, -0.12f}, nullptr, {0, 0, 0}},
    {"Skirt_Back_R", {0.09f, -0.08f, -0.12f}, nullptr, {0, 0, 0}},
};

eng::Transform* FindBone(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindBone(*c, name)) return t;
    return nullptr;
}

void BuildSkirt(eng::Transform& player, eng::Transform* hips) {
    eng::GameObject* skirt = eng::CreateGameObject("Skirt", hips);
    for (const PanelDef& p : PANELS) {
        eng::GameObject* bone = eng::CreateGameObject(p.name, &skirt->transform());
        bone->transform().SetLocalPosition(p.local);
        VisibleBox("Panel", &bone->transform(), Vec3(0, -0.06f, 0), Vec3(0.17f, 0.16f, 0.03f),
                   &SkirtMaterial());
        if (!p.leg) continue;
        auto* helper = bone->AddComponent<game::SkirtLegHelper>();
        helper->legBone = FindBone(player, Bone(p.leg));
        helper->offsetWhenRaised = p.raisedOffset;
        if (!helper->legBone) eng::Log::ErrorOnce("DressProtagonist: a leg bone is missing");
    }
}

// The player's speed seam, made when the player has none, forwarding to the appearance.
void LinkMoveSpeed(eng::GameObject& player, const game::ActorCustomization* look) {
    auto* seam = player.GetComponent<FixedMoveSpeed>();
    if (!seam) seam = player.AddComponent<FixedMoveSpeed>();
    seam->source = look;
}

}  // namespace

game::ActorCustomization* DressProtagonist(eng::GameObject& player) {
    eng::Transform* head = FindBone(player.transform(), Bone("Head"));
    eng::Transform* hips = FindBone(player.transform(), Bone("Hips"));
    if (!head || !hips) {
        eng::Log::ErrorOnce("DressProtagonist: the player has no rig:Head or rig:Hips");
        return nullptr;
    }
    // Every part exists and the look is configured before any of them wakes.
    eng::AwakeBatch batch;
    // First, so that its first-frame roll (height, hidden variants) comes before the chains
    // measure their bones.
    auto* look = player.AddComponent<game::ActorCustomization>();

    eng::GameObject* faces = eng::CreateGameObject("Faces", head);
    faces->transform().SetLocalPosition(Vec3(0, 0.05f, 0.118f));  // just before the skin
    for (int i = 0; i < FACE_COUNT; ++i) {
        eng::GameObject* face = eng::CreateGameObject(EYE_SHAPES[i].name, &faces->transform());
        auto* r = face->AddComponent<eng::MeshRenderer>();
        r->mesh = &FaceMesh(i);
        r->material = &SkinMaterial();
        r->SetMaterial(1, &EyeMaterial());
        r->castShadows = false;
    }
    look->facesContainer = faces;
    look->eyeMaterialIndex = 1;

    eng::Transform* spine = FindBone(player.transform(), Bone("Spine2"));
    std::vector<eng::CapsuleCollider*> colliders = {
        StrandCollider("HairCollider_Head", head, Vec3(0, 0.06f, 0), 0.12f)};
    if (spine)
        colliders.push_back(
            StrandCollider("HairCollider_Back", spine, Vec3(0, 0.12f, -0.1f), 0.14f));
    for (const HairDef& h : HAIRS) look->hairVariants.push_back(BuildHair(h, head, colliders));

    BuildSkirt(player.transform(), hips);
    LinkMoveSpeed(player, look);
    return look;
}

}  // namespace content
