// character_builder.cpp — part renderers and merged crowd meshes, cached per look.
#include "content/characters/character_builder.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>

#include <fmt/format.h>

#include "content/characters/humanoid.h"  // Required for: BoneDef, HUMANOID_BONES, Bone
#include "engine/core/log.h"              // Required for: Log
#include "engine/core/string_id.h"        // Required for: PropertyToID
#include "engine/render/mesh_renderer.h"  // Required for: MeshRenderer, MAX_SLOTS
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject

namespace content {

using eng::Vec3;

namespace {

// Turns a look's list of body parts into things the engine can draw, in two ways. For a scene
// character, AttachLook takes the per-bone meshes from BoneMeshes, finds each bone by name below
// the root and hangs a child object with a renderer on it; HideStandIns later recognises some of
// those objects by their name ending alone. For the crowd, CrowdMesh merges one level of detail
// into a single mesh, shifting each part by BindPosition. Meshes and materials sit in
// function-local static caches filled without locking, so calls belong on one thread.
constexpr eng::Color PART_OUTLINE{0.07f, 0.05f, 0.09f, 1.0f};
constexpr float PART_OUTLINE_WIDTH = 0.012f;  // metres; parts are small

// Level 0 tests LOD_NEAR; every other value of `lod` tests LOD_FAR.
bool DrawnAt(const BodyPart& part, int lod) {
    return (part.lods & (lod == 0 ? LOD_NEAR : LOD_FAR)) != 0;
}
// A scene character's parts of one kind: level 0, the stand-ins apart from the rest.
bool DrawnInScene(const BodyPart& part, bool standIns) {
    // Hair marked LOD_ALL | LOD_STAND_IN passes only with standIns true, while a LOD_FAR part,
    // such as the skirt's waist filler, fails both ways.
    return DrawnAt(part, 0) && ((part.lods & LOD_STAND_IN) != 0) == standIns;
}

bool SameColor(const eng::Color& a, const eng::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The level-0 parts of one bone merged into one mesh in the bone's space, one sub-mesh per
// colour: one renderer per bone instead of one per part.
struct BoneMesh {
    const char* bone;
    eng::Mesh mesh;
    std::vector<eng::Color> colors;  // of the sub-meshes, in order
    bool standIns;                   // holds the look's stand-in parts only
};

// Rescans the look once per colour so that equal colours lie together in the index buffer. The
// running out.size() keeps names distinct within a look, and the suffix must come last because
// HideStandIns matches the end of the name.
void AddBoneMesh(std::vector<BoneMesh>& out, const CharacterLook& look, const char* bone,
                 const std::vector<eng::Color>& colors, bool standIns) {
    BoneMesh b{bone, {}, colors, standIns};
    b.mesh.name =
        fmt::format("{}:{}:{}{}", look.name, bone, out.size(), standIns ? STAND_IN_SUFFIX : "");
    for (const eng::Color& c : colors) {
        const auto first = static_cast<uint32_t>(b.mesh.indices.size());
        for (const BodyPart& part : look.parts)
            if (part.bone == std::string_view(bone) && SameColor(part.color, c) &&
                DrawnInScene(part, standIns))
                AppendPart(b.mesh, part, PartOutput{});
        // Sub-mesh k belongs to colors[k]. If the first colour appends 36 indices and the second
        // 24, the ranges are {0, 36} and {36, 24}.
        b.mesh.subMeshes.push_back({first, static_cast<uint32_t>(b.mesh.indices.size()) - first});
    }
    if (!b.mesh.indices.empty()) out.push_back(std::move(b));
}

// The key is the look's address, not its content: a look must outlive its use here and stay
// unchanged after the first call. Renderers keep pointers into the returned vector, so it must not
// be altered once filled; adding other looks to the map leaves it in place.
const std::vector<BoneMesh>& BoneMeshes(const CharacterLook& look) {
    static std::map<const CharacterLook*, std::vector<BoneMesh>> cache;
    auto it = cache.find(&look);
    if (it != cache.end()) return it->second;
    std::vector<BoneMesh>& meshes = cache[&look];
    std::vector<std::string_view> bones;
    for (const BodyPart& part : look.parts)
        if (std::find(bones.begin(), bones.end(), part.bone) == bones.end())
            bones.push_back(part.bone);
    for (std::string_view bone : bones)
        for (bool standIns : {false, true}) {
            std::vector<eng::Color> colors;
            // Stays null when the bone has no part for this pass, which then adds no mesh.
            const char* name = nullptr;
            for (const BodyPart& part : look.parts) {
                if (part.bone != bone || !DrawnInScene(part, standIns)) continue;
                name = part.bone;
                bool known = false;
                for (const eng::Color& c : colors) known = known || SameColor(c, part.color);
                if (known) continue;
                // A renderer has a limited number of material slots: a bone of many colours
                // takes a second renderer.
                if (colors.size() == static_cast<size_t>(eng::MeshRenderer::MAX_SLOTS)) {
                    AddBoneMesh(meshes, look, name, colors, standIns);
                    colors.clear();
                }
                colors.push_back(part.color);
            }
            // Adds the last batch. `colors` is not empty here, since a flush is followed at once
            // by a push, and AttachLook relies on that when it reads colors[0].
            if (name) AddBoneMesh(meshes, look, name, colors, standIns);
        }
    return meshes;
}

// Depth-first search that includes the root itself; the first match wins, and null means no such
// bone.
eng::Transform* FindBoneUnder(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindBoneUnder(*c, name)) return t;
    return nullptr;
}

}  // namespace

// Sums the offsets from the bone up to the parentless one. Only translations are added, and a
// negative index gives zero.
Vec3 BindPosition(int index) {
    Vec3 p(0.0f);
    for (int i = index; i >= 0;) {
        const BoneDef& b = HUMANOID_BONES[i];
        p += b.offset;
        i = b.parent ? HumanoidBoneIndex(b.parent) : -1;
    }
    return p;
}

// Callers keep the address of the result, so a deque is used: push_back leaves its existing
// elements where they are. Colours must match exactly, while the name rounds to two decimals and
// omits alpha, so reds of 0.949 and 0.951 give two materials with one name.
const eng::Material& PartMaterial(const eng::Color& color) {
    static std::deque<eng::Material> materials;
    for (const eng::Material& m : materials)
        if (m.color.r == color.r && m.color.g == color.g && m.color.b == color.b &&
            m.color.a == color.a)
            return m;
    materials.push_back(
        {fmt::format("part_{:.2f}_{:.2f}_{:.2f}", color.r, color.g, color.b), "lit", color});
    return materials.back();
}

std::vector<eng::GameObject*> AttachLook(eng::Transform& root, const CharacterLook& look) {
    std::vector<eng::GameObject*> made;
    // Built on the first call and reused for every renderer after it.
    static eng::MaterialPropertyBlock outline = [] {
        eng::MaterialPropertyBlock b;
        const eng::Vec4 c(PART_OUTLINE.r, PART_OUTLINE.g, PART_OUTLINE.b, PART_OUTLINE.a);
        b.SetVectorArray(eng::PropertyToID("_Outline_Color"), &c, 1);
        b.SetFloat(eng::PropertyToID("_Outline_Width"), PART_OUTLINE_WIDTH);
        return b;
    }();
    for (const BoneMesh& m : BoneMeshes(look)) {
        eng::Transform* bone = FindBoneUnder(root, Bone(m.bone));
        if (!bone) {
            eng::Log::ErrorOnce(
                fmt::format("AttachLook: the {} look needs bone '{}'", look.name, m.bone));
            // A missing bone costs only its own parts; the remaining bones are still attached.
            continue;
        }
        eng::GameObject* o = eng::CreateGameObject(m.mesh.name, bone);
        auto* r = o->AddComponent<eng::MeshRenderer>();
        // Points into the cache, so characters of the same look share one mesh.
        r->mesh = &m.mesh;
        r->material = &PartMaterial(m.colors[0]);
        // Slot numbers follow the sub-mesh order; slot 0 was filled through `material` above.
        for (size_t k = 1; k < m.colors.size(); ++k)
            r->SetMaterial(static_cast<int>(k), &PartMaterial(m.colors[k]));
        r->SetPropertyBlock(outline);
        made.push_back(o);
    }
    return made;
}

int HideStandIns(eng::Transform& root) {
    int hidden = 0;
    const std::string_view suffix = STAND_IN_SUFFIX;
    for (eng::Transform* c : root.children()) {
        const std::string& name = c->gameObject()->name;
        // The length test must come first: for "Head" the subtraction 4 - 9 would wrap around and
        // compare would throw.
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            c->gameObject()->SetActive(false);
            // Counts matching names, whether or not the object was active before.
            ++hidden;
        }
        hidden += HideStandIns(*c);
    }
    return hidden;
}

const eng::Mesh& CrowdMesh(const CharacterLook& look, int lod) {
    static std::map<std::pair<const CharacterLook*, int>, eng::Mesh> cache;
    const auto key = std::make_pair(&look, lod);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    eng::Mesh& m = cache[key];
    m.name = fmt::format("{}_lod{}", look.name, lod);
    for (const BodyPart& part : look.parts) {
        if (!DrawnAt(part, lod)) continue;
        const int bone = HumanoidBoneIndex(part.bone);
        // Must precede the cast below, which would turn -1 into bone 255.
        if (bone < 0) continue;
        PartOutput out;
        // Moves the part from its bone's space to the skeleton root's, where all parts of the
        // merged mesh meet.
        out.placement = glm::translate(eng::Mat4(1.0f), BindPosition(bone));
        out.skinned = true;
        out.bone = static_cast<uint8_t>(bone);
        out.farLevel = lod > 0;
        AppendPart(m, part, out);
    }
    return m;
}

}  // namespace content
