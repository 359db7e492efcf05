// character_builder.cpp — part renderers and merged crowd meshes, cached per look.
#include "content/characters/character_builder.h"

#include <deque>
#include <map>

#include <fmt/format.h>

#include "content/characters/humanoid.h"
#include "engine/core/log.h"
#include "engine/core/string_id.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace content {

using eng::Vec3;

namespace {

constexpr eng::Color PART_OUTLINE{0.07f, 0.05f, 0.09f, 1.0f};
constexpr float PART_OUTLINE_WIDTH = 0.012f;  // metres; parts are small

bool DrawnAt(const BodyPart& part, int lod) {
    return (part.lods & (lod == 0 ? LOD_NEAR : LOD_FAR)) != 0;
}

// One mesh per part, in its bone's space, at level 0.
const std::vector<eng::Mesh>& PartMeshes(const CharacterLook& look) {
    static std::map<const CharacterLook*, std::vector<eng::Mesh>> cache;
    auto it = cache.find(&look);
    if (it != cache.end()) return it->second;
    std::vector<eng::Mesh>& meshes = cache[&look];
    for (const BodyPart& part : look.parts) {
        eng::Mesh m;
        m.name = fmt::format("{}:{}", look.name, part.bone);
        if (DrawnAt(part, 0)) AppendPart(m, part, PartOutput{});
        meshes.push_back(std::move(m));
    }
    return meshes;
}

eng::Transform* FindBoneUnder(eng::Transform& root, const std::string& name) {
    if (root.gameObject()->name == name) return &root;
    for (eng::Transform* c : root.children())
        if (eng::Transform* t = FindBoneUnder(*c, name)) return t;
    return nullptr;
}

}  // namespace

Vec3 BindPosition(int index) {
    Vec3 p(0.0f);
    for (int i = index; i >= 0;) {
        const BoneDef& b = HUMANOID_BONES[i];
        p += b.offset;
        i = b.parent ? HumanoidBoneIndex(b.parent) : -1;
    }
    return p;
}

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
    const std::vector<eng::Mesh>& meshes = PartMeshes(look);
    static eng::MaterialPropertyBlock outline = [] {
        eng::MaterialPropertyBlock b;
        const eng::Vec4 c(PART_OUTLINE.r, PART_OUTLINE.g, PART_OUTLINE.b, PART_OUTLINE.a);
        b.SetVectorArray(eng::PropertyToID("_Outline_Color"), &c, 1);
        b.SetFloat(eng::PropertyToID("_Outline_Width"), PART_OUTLINE_WIDTH);
        return b;
    }();
    for (size_t i = 0; i < look.parts.size(); ++i) {
        const BodyPart& part = look.parts[i];
        if (meshes[i].indices.empty()) continue;
        eng::Transform* bone = FindBoneUnder(root, Bone(part.bone));
        if (!bone) {
            eng::Log::ErrorOnce(
                fmt::format("AttachLook: the {} look needs bone '{}'", look.name, part.bone));
            continue;
        }
        eng::GameObject* o = eng::CreateGameObject(meshes[i].name, bone);
        auto* r = o->AddComponent<eng::MeshRenderer>();
        r->mesh = &meshes[i];
        r->material = &PartMaterial(part.color);
        r->SetPropertyBlock(outline);
        made.push_back(o);
    }
    return made;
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
        if (bone < 0) continue;
        PartOutput out;
        out.placement = glm::translate(eng::Mat4(1.0f), BindPosition(bone));
        out.skinned = true;
        out.bone = static_cast<uint8_t>(bone);
        out.farLevel = lod > 0;
        AppendPart(m, part, out);
    }
    return m;
}

}  // namespace content
