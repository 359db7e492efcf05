// protagonist_look.cpp — face plates, hair variants with strand chains, skirt panels.
// The face, hair and pleat meshes are built once and live for the run.
#include "content/characters/protagonist_look.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/characters/body_parts.h"         // Required for: BodyPart, PartOutput, PartShape
#include "content/characters/character_builder.h"  // Required for: HideStandIns
#include "content/characters/character_looks.h"
#include "content/characters/fixed_move_speed.h"    // Required for: FixedMoveSpeed
#include "content/characters/humanoid.h"            // Required for: Bone
#include "engine/core/log.h"                        // Required for: Log
#include "engine/core/rotation.h"                   // Required for: AngleAxisDeg
#include "engine/physics/collider.h"                // Required for: CapsuleCollider
#include "engine/physics/layers.h"                  // Required for: Layers
#include "engine/render/mesh.h"                     // Required for: Mesh, Material
#include "engine/render/mesh_renderer.h"            // Required for: MeshRenderer
#include "engine/scene/game_object.h"               // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"                     // Required for: AwakeBatch
#include "game/presentation/actor_customization.h"  // Required for: HairVariant, ActorCustomization
#include "game/presentation/simple_verlet_chain.h"  // Required for: SimpleVerletChain
#include "game/presentation/skirt_leg_helper.h"     // Required for: SkirtLegHelper

namespace content {

using eng::Vec2;
using eng::Vec3;

namespace {

constexpr float PI = 3.14159265f;

// ---- materials ----

// The same skin as the head's, so the face plate reads as the head's front.
const eng::Material& SkinMaterial() {
    static const eng::Material m{"skin", "lit", eng::Color{0.98f, 0.82f, 0.70f, 1}};
    return m;
}
// Saturated so that the eye hue turns it into clearly different colours.
const eng::Material& EyeMaterial() {
    static const eng::Material m{"eyes", "lit", eng::Color{0.95f, 0.25f, 0.30f, 1}};
    return m;
}
// The whites of the eyes and their glints.
const eng::Material& EyeWhiteMaterial() {
    static const eng::Material m{"eye_whites", "lit", eng::Color{0.99f, 0.98f, 0.96f, 1}};
    return m;
}
// Lashes, pupils, brows and the mouth.
const eng::Material& FeatureMaterial() {
    static const eng::Material m{"face_lines", "lit", eng::Color{0.24f, 0.11f, 0.13f, 1}};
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

// The plates' origin in the head's space: at eye height, on the head's axis.
constexpr Vec3 FACE_ORIGIN{0, 0.085f, 0};

// Polygons laid onto the front of the head's ellipsoid (GIRL_HEAD_CENTER, GIRL_HEAD_SIZE) a
// few millimetres out, wound counter-clockwise seen from the front; later layers sit further
// out so that they cover the earlier ones.
struct PlateBuilder {
    eng::Mesh mesh;

    // The point of the head's surface in front of (x, y), `lift` metres out, and its normal.
    static Vec3 OnHead(Vec2 p, float lift, Vec3* normal = nullptr) {
        const Vec3 c = GIRL_HEAD_CENTER - FACE_ORIGIN;
        const Vec3 r = 0.5f * GIRL_HEAD_SIZE;
        const float u = (p.x - c.x) / r.x, v = (p.y - c.y) / r.y;
        const float w = std::sqrt(std::max(0.04f, 1.0f - u * u - v * v));
        // Shaded as a face, not as the ball under it: the normals lean toward the front (and a
        // little up), so the lower half does not fall into the dark the head's underside takes.
        const Vec3 n = glm::normalize(Vec3(0.45f * u / r.x, 0.3f * v / r.y + 2.0f, w / r.z + 9.0f));
        if (normal) *normal = n;
        return Vec3(p, c.z + r.z * w) + Vec3(0, 0, lift);
    }
    // Every layer stands this far out on top of its own lift: the head under the plate is a
    // faceted ball, and closer in its lower facets show through the face as dark patches.
    static constexpr float BASE_LIFT = 0.007f;

    void Vertex(Vec2 p, float lift) {
        Vec3 n;
        mesh.positions.push_back(OnHead(p, lift + BASE_LIFT, &n));
        mesh.normals.push_back(n);
        mesh.uvs.push_back(p + Vec2(0.5f));
    }
    uint32_t Next() const { return static_cast<uint32_t>(mesh.positions.size()); }

    // A fan of `sides` around `centre` with radii (rx, ry), turned by `tilt` radians, with a
    // ring at half the radius so that a large polygon follows the head's curve.
    void Polygon(Vec2 centre, float rx, float ry, int sides, float lift, float tilt = 0) {
        const uint32_t first = Next();
        const bool rings = std::max(rx, ry) > 0.04f;
        Vertex(centre, lift);
        for (float scale : {0.5f, 1.0f}) {
            if (scale < 1.0f && !rings) continue;
            for (int k = 0; k < sides; ++k) {
                const float a = 2 * PI * static_cast<float>(k) / static_cast<float>(sides);
                const Vec2 q(scale * rx * std::cos(a), scale * ry * std::sin(a));
                Vertex(centre + Vec2(q.x * std::cos(tilt) - q.y * std::sin(tilt),
                                     q.x * std::sin(tilt) + q.y * std::cos(tilt)),
                       lift);
            }
        }
        const auto n = static_cast<uint32_t>(sides);
        const uint32_t inner = first + 1, outer = rings ? first + 1 + n : first + 1;
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t k1 = (k + 1) % n;
            mesh.indices.insert(mesh.indices.end(), {first, inner + k, inner + k1});
            if (!rings) continue;
            mesh.indices.insert(mesh.indices.end(), {inner + k, outer + k, outer + k1, inner + k,
                                                     outer + k1, inner + k1});
        }
    }
    // A band along the arc of radius `radius` around `centre` from angle a0 to a1 (radians,
    // counter-clockwise), `width` thick: a smile, a brow.
    void Arc(Vec2 centre, float radius, float a0, float a1, float width, float lift) {
        constexpr int STEPS = 5;
        const uint32_t first = Next();
        for (int k = 0; k <= STEPS; ++k) {
            const float a = a0 + (a1 - a0) * static_cast<float>(k) / STEPS;
            const Vec2 d(std::cos(a), std::sin(a));
            Vertex(centre + d * (radius - 0.5f * width), lift);
            Vertex(centre + d * (radius + 0.5f * width), lift);
        }
        const bool ccw = a1 > a0;
        for (uint32_t k = 0; k < STEPS; ++k) {
            const uint32_t i = first + 2 * k;
            if (ccw)
                mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 3, i, i + 3, i + 2});
            else
                mesh.indices.insert(mesh.indices.end(), {i, i + 3, i + 1, i, i + 2, i + 3});
        }
    }
    // Closes the material slot that began at index `first`.
    void EndSlot(uint32_t first) {
        mesh.subMeshes.push_back({first, static_cast<uint32_t>(mesh.indices.size()) - first});
    }
    uint32_t IndexCount() const { return static_cast<uint32_t>(mesh.indices.size()); }
};

enum class Mouth : uint8_t { Smile, Open, Line, Grin };

struct FaceShape {
    const char* name;
    float rx, ry;  // half width and height of one eye
    int sides;     // 4: a diamond, 6: almond, 8 and more: round
    float tilt;    // radians, the outer corner up for positive values
    float y;       // height of the eyes on the plate
    float brow;    // radians the brows tilt, the outer end down (a softer look) when positive
    Mouth mouth;
};

constexpr FaceShape FACE_SHAPES[] = {
    {"Face_Round", 0.021f, 0.025f, 10, 0.0f, 0.0f, 0.08f, Mouth::Smile},
    {"Face_Almond", 0.027f, 0.015f, 6, 0.18f, 0.002f, -0.12f, Mouth::Line},
    {"Face_Sleepy", 0.025f, 0.009f, 6, -0.08f, -0.004f, 0.22f, Mouth::Open},
    {"Face_Wide", 0.028f, 0.03f, 12, 0.0f, 0.003f, 0.15f, Mouth::Grin},
};
constexpr int FACE_COUNT = static_cast<int>(sizeof FACE_SHAPES / sizeof FACE_SHAPES[0]);

constexpr float EYE_X = 0.043f;
constexpr float MOUTH_Y = -0.052f;

void BuildMouth(PlateBuilder& b, Mouth m, float lift) {
    switch (m) {
        case Mouth::Smile:
            b.Arc(Vec2(0, MOUTH_Y + 0.018f), 0.02f, -2.3f, -0.84f, 0.005f, lift);
            break;
        case Mouth::Line:
            b.Polygon(Vec2(0, MOUTH_Y), 0.013f, 0.0028f, 6, lift);
            break;
        case Mouth::Open:
            b.Polygon(Vec2(0, MOUTH_Y), 0.008f, 0.009f, 8, lift);
            break;
        case Mouth::Grin: {
            // A wide open smile: the lower half of an oval.
            const uint32_t first = b.Next();
            b.Vertex(Vec2(0, MOUTH_Y + 0.004f), lift);
            constexpr int STEPS = 6;
            for (int k = 0; k <= STEPS; ++k) {
                const float a = PI + PI * static_cast<float>(k) / STEPS;
                b.Vertex(Vec2(0.021f * std::cos(a), MOUTH_Y + 0.004f + 0.016f * std::sin(a)), lift);
            }
            for (uint32_t k = 0; k < STEPS; ++k)
                b.mesh.indices.insert(b.mesh.indices.end(), {first, first + 1 + k, first + 2 + k});
            break;
        }
    }
}

// Slot 0: the skin over the head's front; slot 1: the irises (they take the eye hue); slot 2:
// lashes, pupils, brows and the mouth, which differ from face to face; slot 3: the whites of
// the eyes and a glint in each. Layers further out cover those under them: the lash line, the
// white, the iris, the pupil, the glint.
eng::Mesh BuildFace(const FaceShape& f) {
    PlateBuilder b;
    b.mesh.name = f.name;
    b.Polygon(Vec2(0, -0.012f), 0.084f, 0.088f, 12, 0.0015f);
    b.EndSlot(0);
    const uint32_t irises = b.IndexCount();
    for (float side : {-1.0f, 1.0f})
        b.Polygon(Vec2(side * EYE_X - side * 0.06f * f.rx, f.y - 0.05f * f.ry), 0.56f * f.rx,
                  0.86f * f.ry, 10, 0.0045f);
    b.EndSlot(irises);
    const uint32_t lines = b.IndexCount();
    for (float side : {-1.0f, 1.0f}) {
        const Vec2 eye(side * EYE_X, f.y);
        // The lash line over the top of the eye, the pupil in the iris.
        b.Polygon(eye + Vec2(0, 0.3f * f.ry), 1.12f * f.rx, 0.85f * f.ry + 0.003f, f.sides, 0.003f,
                  -side * f.tilt);
        b.Polygon(eye + Vec2(-side * 0.06f * f.rx, -0.05f * f.ry), 0.24f * f.rx, 0.42f * f.ry, 8,
                  0.0055f);
        // The brow, a short band above the eye tilted by the face's mood.
        const Vec2 mid = eye + Vec2(0, f.ry + 0.016f);
        const Vec2 d(std::cos(f.brow), std::sin(f.brow));
        const uint32_t first = b.Next();
        const Vec2 along = Vec2(side * d.x, -d.y) * 0.017f;  // toward the outer end
        const Vec2 up(0, 0.0035f);
        for (const Vec2 q :
             {mid - along - up, mid + along - up, mid + along + up, mid - along + up})
            b.Vertex(q, 0.003f);
        const bool ccw = side > 0;  // along runs toward +x on the right, −x on the left
        if (ccw)
            b.mesh.indices.insert(b.mesh.indices.end(),
                                  {first, first + 1, first + 2, first, first + 2, first + 3});
        else
            b.mesh.indices.insert(b.mesh.indices.end(),
                                  {first, first + 2, first + 1, first, first + 3, first + 2});
    }
    BuildMouth(b, f.mouth, 0.003f);
    b.EndSlot(lines);
    const uint32_t whites = b.IndexCount();
    for (float side : {-1.0f, 1.0f}) {
        b.Polygon(Vec2(side * EYE_X, f.y), f.rx, f.ry, f.sides, 0.0038f, -side * f.tilt);
        b.Polygon(Vec2(side * EYE_X + 0.12f * f.rx, f.y + 0.32f * f.ry), 0.16f * f.rx, 0.2f * f.ry,
                  6, 0.0065f);
    }
    b.EndSlot(whites);
    return b.mesh;
}

const eng::Mesh& FaceMesh(int i) {
    static const std::vector<eng::Mesh> faces = [] {
        std::vector<eng::Mesh> all;
        for (const FaceShape& s : FACE_SHAPES) all.push_back(BuildFace(s));
        return all;
    }();
    return faces[static_cast<size_t>(i)];
}

// ---- hair ----

enum class StrandStyle : uint8_t { Tail, Braid };

struct StrandDef {
    const char* name;
    Vec3 root;      // first bone, in the head's space
    Vec3 step;      // from one bone to the next
    int segments;   // bones after the root
    Vec3 partSize;  // the lock hung on each bone but the tip: width, length (unused), depth
    StrandStyle style;
};

constexpr int MAX_STRANDS = 2;
constexpr int MAX_STRAND_SEGMENTS = 6;

struct HairDef {
    const char* name;
    Vec3 capCenter, capSize;  // the cap over the top and the back of the head
    StrandDef strands[MAX_STRANDS];
    int strandCount;
};

constexpr HairDef HAIRS[] = {
    {"Hair_Ponytail",
     {0, 0.125f, -0.014f},
     {0.245f, 0.236f, 0.24f},
     {{"Ponytail",
       {0, 0.1f, -0.15f},
       {0, -0.075f, -0.025f},
       4,
       {0.085f, 0, 0.075f},
       StrandStyle::Tail}},
     1},
    {"Hair_TwinTails",
     {0, 0.126f, -0.012f},
     {0.246f, 0.234f, 0.238f},
     {{"TwinTail_L",
       {-0.14f, 0.07f, -0.04f},
       {-0.01f, -0.08f, 0},
       5,
       {0.07f, 0, 0.065f},
       StrandStyle::Tail},
      {"TwinTail_R",
       {0.14f, 0.07f, -0.04f},
       {0.01f, -0.08f, 0},
       5,
       {0.07f, 0, 0.065f},
       StrandStyle::Tail}},
     2},
    {"Hair_Braid",
     {0, 0.122f, -0.016f},
     {0.245f, 0.24f, 0.242f},
     {{"Braid",
       {0, 0.0f, -0.14f},
       {0, -0.085f, -0.01f},
       6,
       {0.062f, 0, 0.06f},
       StrandStyle::Braid}},
     1},
};
constexpr int HAIR_COUNT = static_cast<int>(sizeof HAIRS / sizeof HAIRS[0]);

eng::Mesh PartsMesh(const char* name, std::initializer_list<BodyPart> parts) {
    eng::Mesh m;
    m.name = name;
    for (const BodyPart& p : parts) AppendPart(m, p, PartOutput{});
    return m;
}

// The cap, and the bangs and the side locks that frame the face, as pointed locks.
eng::Mesh CapMesh(const HairDef& h) {
    return PartsMesh(h.name, {{"", PartShape::Ellipsoid, h.capCenter, Vec3(0), h.capSize, 1,
                               eng::WHITE, 8, LOD_ALL}});
}
eng::Mesh BangsMesh() {
    eng::Mesh m;
    m.name = "bangs";
    for (float x : {-0.074f, -0.037f, 0.0f, 0.037f, 0.074f})
        AppendPart(m,
                   {"", PartShape::Cylinder, Vec3(x, 0.228f, 0.05f),
                    Vec3(x * 1.12f, 0.13f - 0.25f * std::abs(x), 0.117f - 0.15f * std::abs(x)),
                    Vec3(0.062f, 0, 0.03f), 0.0f, eng::WHITE, 4, LOD_ALL},
                   PartOutput{});
    for (float side : {-1.0f, 1.0f})
        AppendPart(m,
                   {"", PartShape::Cylinder, Vec3(side * 0.103f, 0.17f, 0.035f),
                    Vec3(side * 0.1f, 0.0f, 0.065f), Vec3(0.045f, 0, 0.035f), 0.0f, eng::WHITE, 4,
                    LOD_ALL},
                   PartOutput{});
    return m;
}

// Segment k of a strand, in its bone's space: a piece of a lock from the bone to the next one,
// reaching a little back into the piece before so that the lock stays whole where the chain
// bends, its width following one curve from the root to the pointed tip; a braid is a row of
// beads.
eng::Mesh StrandMesh(const StrandDef& s, int k) {
    const auto width = [&](float t) { return t >= 1.0f ? 0.0f : 1.0f - 0.6f * t * t; };
    const float n = static_cast<float>(s.segments);
    const float t0 = static_cast<float>(k) / n, t1 = static_cast<float>(k + 1) / n;
    if (s.style == StrandStyle::Braid)
        return PartsMesh(
            "braid",
            {{"", PartShape::Ellipsoid, s.step * 0.5f, Vec3(0),
              Vec3(s.partSize.x * width(t0), glm::length(s.step) * 1.25f, s.partSize.z * width(t0)),
              1, eng::WHITE, 6, LOD_ALL}});
    constexpr float BACK = 0.3f;  // of a step, into the piece before
    const float start = k == 0 ? 0.0f : -BACK;
    const float w0 = width(t0 + start / n);
    return PartsMesh("lock", {{"", PartShape::Cylinder, s.step * start, s.step,
                               Vec3(s.partSize.x * w0, 0, s.partSize.z * w0), width(t1) / w0,
                               eng::WHITE, 5, LOD_ALL}});
}

struct HairMeshes {
    eng::Mesh caps[HAIR_COUNT];
    eng::Mesh bangs;
    eng::Mesh strands[HAIR_COUNT][MAX_STRANDS][MAX_STRAND_SEGMENTS];
};

const HairMeshes& Hair() {
    static const HairMeshes meshes = [] {
        HairMeshes m;
        m.bangs = BangsMesh();
        for (int h = 0; h < HAIR_COUNT; ++h) {
            m.caps[h] = CapMesh(HAIRS[h]);
            for (int i = 0; i < HAIRS[h].strandCount; ++i)
                for (int k = 0; k < HAIRS[h].strands[i].segments && k < MAX_STRAND_SEGMENTS; ++k)
                    m.strands[h][i][k] = StrandMesh(HAIRS[h].strands[i], k);
        }
        return m;
    }();
    return meshes;
}

eng::GameObject* HairPiece(const char* name, eng::Transform* parent, const eng::Mesh& mesh) {
    eng::GameObject* o = eng::CreateGameObject(name, parent);
    auto* r = o->AddComponent<eng::MeshRenderer>();
    r->mesh = &mesh;
    r->material = &HairMaterial();
    return o;
}

// The strand's bones under `parent`, each but the tip carrying its lock. The next bone is
// created before the lock so that the chain (which follows first children) runs bone to bone.
eng::Transform* BuildStrand(const StrandDef& s, const eng::Mesh* locks, eng::Transform* parent) {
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
    for (int k = 0; k < s.segments && k < MAX_STRAND_SEGMENTS; ++k)
        HairPiece("Strand", bones[static_cast<size_t>(k)], locks[k]);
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

game::HairVariant BuildHair(int index, eng::Transform* head,
                            const std::vector<eng::CapsuleCollider*>& colliders) {
    const HairDef& h = HAIRS[index];
    const HairMeshes& meshes = Hair();
    game::HairVariant v;
    v.meshObject = eng::CreateGameObject(h.name, head);
    HairPiece("Cap", &v.meshObject->transform(), meshes.caps[index]);
    HairPiece("Bangs", &v.meshObject->transform(), meshes.bangs);
    v.physicsObject = eng::CreateGameObject(std::string(h.name) + "_Physics", head);
    for (int i = 0; i < h.strandCount; ++i) {
        const StrandDef& s = h.strands[i];
        eng::Transform* root = BuildStrand(s, meshes.strands[index][i], &v.meshObject->transform());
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

// A pleat of the skirt: flaring and leaning out toward its hem, thick at its fold.
const eng::Mesh& PleatMesh() {
    static const eng::Mesh m =
        PartsMesh("pleat", {{"", PartShape::Box, Vec3(0, 0.03f, -0.005f), Vec3(0, -0.15f, 0.03f),
                             Vec3(0.15f, 0, 0.028f), 1.3f, eng::WHITE, 4, LOD_ALL}});
    return m;
}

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
        // The pleat hangs outward from the waist: its +z turned away from the hips' axis.
        eng::GameObject* panel = eng::CreateGameObject("Panel", &bone->transform());
        panel->transform().SetLocalRotation(
            eng::AngleAxisDeg(std::atan2(p.local.x, p.local.z) * 180.0f / PI, Vec3(0, 1, 0)));
        auto* r = panel->AddComponent<eng::MeshRenderer>();
        r->mesh = &PleatMesh();
        r->material = &SkirtMaterial();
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
    faces->transform().SetLocalPosition(FACE_ORIGIN);  // the plates lie on the head's front
    for (int i = 0; i < FACE_COUNT; ++i) {
        eng::GameObject* face = eng::CreateGameObject(FACE_SHAPES[i].name, &faces->transform());
        auto* r = face->AddComponent<eng::MeshRenderer>();
        r->mesh = &FaceMesh(i);
        r->material = &SkinMaterial();
        r->SetMaterial(1, &EyeMaterial());
        r->SetMaterial(2, &FeatureMaterial());
        r->SetMaterial(3, &EyeWhiteMaterial());
        r->castShadows = false;
        // A few millimetres over the head, it would catch the head's own shadow as speckles.
        r->receiveShadows = false;
    }
    look->facesContainer = faces;
    look->eyeMaterialIndex = 1;

    eng::Transform* spine = FindBone(player.transform(), Bone("Spine2"));
    std::vector<eng::CapsuleCollider*> colliders = {
        StrandCollider("HairCollider_Head", head, Vec3(0, 0.06f, 0), 0.12f)};
    if (spine)
        colliders.push_back(
            StrandCollider("HairCollider_Back", spine, Vec3(0, 0.12f, -0.1f), 0.14f));
    for (int h = 0; h < HAIR_COUNT; ++h)
        look->hairVariants.push_back(BuildHair(h, head, colliders));

    BuildSkirt(player.transform(), hips);
    HideStandIns(player.transform());  // her hair variants replace the look's stand-in hair
    LinkMoveSpeed(player, look);
    return look;
}

}  // namespace content
