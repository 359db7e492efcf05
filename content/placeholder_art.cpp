/*
 * Builds two plain meshes, a set of tinted materials and two sprites, each a function-local static
 * made on its first call and returned by reference, so every caller gets the same object and may
 * keep its address. WireCrowdArt takes a whole crowd: it runs ResolveCrowdArt over the manager's
 * entity types, then sets the quads and materials for rings and shadows. ResolveCrowdArt turns the
 * mesh names in the types into pointers by way of CrowdMeshNamed, and ties the baked bone texture
 * to the address of the one crowd material.
 */
#include "content/placeholder_art.h"

#include <fmt/format.h>

#include "content/characters/character_builder.h"     // Required for: CrowdMesh
#include "content/characters/crowd_animation_bake.h"  // Required for: CrowdAnimations
#include "engine/core/log.h"                          // Required for: Log
#include "engine/render/animation_texture.h"          // Required for: AnimationTextures
#include "game/crowd/entity_manager.h"                // Required for: EntityManager

namespace content {

using eng::Vec2;
using eng::Vec3;

const eng::Mesh& QuadMesh() {
    static const eng::Mesh quad{
        "quad",
        {Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), Vec3(-0.5f, 0.5f, 0)},
        {Vec3(0, 0, -1), Vec3(0, 0, -1), Vec3(0, 0, -1), Vec3(0, 0, -1)},
        {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)},
        {0, 1, 2, 0, 2, 3},
        {},
        {}};
    return quad;
}

const eng::Mesh& BoxMesh() {
    static const eng::Mesh box = [] {
        eng::Mesh m;
        m.name = "box";
        // Six faces, four corners each, outward normals.
        const Vec3 normals[6] = {Vec3(1, 0, 0),  Vec3(-1, 0, 0), Vec3(0, 1, 0),
                                 Vec3(0, -1, 0), Vec3(0, 0, 1),  Vec3(0, 0, -1)};
        for (const Vec3& n : normals) {
            // The first in-plane axis must not be parallel to the normal, or the cross product
            // below would be zero and the face would collapse. The top and bottom faces therefore
            // take X, the other four Y.
            const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
            // With v = n × u, u × v gives n back, so the corners below run counter-clockwise seen
            // from outside. For n = (0, 1, 0), u = (1, 0, 0) and v = (0, 0, -1).
            const Vec3 v = glm::cross(n, u);
            const uint32_t base = static_cast<uint32_t>(m.positions.size());
            for (const Vec2 c : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
                // Halving makes the box one unit wide and centred on the origin: for n = (1, 0, 0)
                // the corner (-1, -1) lands at (0.5, -0.5, -0.5).
                m.positions.push_back(0.5f * (n + c.x * u + c.y * v));
                m.normals.push_back(n);
                m.uvs.push_back(0.5f * (c + Vec2(1)));
            }
            // Corners are not shared between faces, so each face keeps its own flat normal.
            // Indices are offset by the face's first vertex: the second face adds 4, 5, 6, 4, 6,
            // 7.
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
        }
        return m;
    }();
    return box;
}

const eng::Material& DamageNumbersMaterial() {
    static const eng::Material m{"damage_numbers", "damage_numbers", eng::WHITE};
    return m;
}

const eng::Material& HitRingMaterial() {
    static const eng::Material m{"hit_ring", "ring", eng::Color{1.0f, 0.9f, 0.6f, 1.0f}};
    return m;
}

const eng::Material& BlobShadowMaterial() {
    static const eng::Material m{"blob_shadow", "shadow", eng::Color{0, 0, 0, 0.45f}};
    return m;
}

const eng::Material& CrowdMaterial() {
    static const eng::Material m{"crowd", "crowd", eng::WHITE};
    return m;
}

const eng::Material& FloorMaterial() {
    static const eng::Material m{"floor", "lit", eng::Color{0.36f, 0.40f, 0.34f, 1}};
    return m;
}

const eng::Material& WallMaterial() {
    static const eng::Material m{"wall", "lit", eng::Color{0.42f, 0.44f, 0.52f, 1}};
    return m;
}

const eng::Material& RockMaterial() {
    static const eng::Material m{"rock", "lit", eng::Color{0.50f, 0.46f, 0.40f, 1}};
    return m;
}

const eng::Material& StoneMaterial() {
    static const eng::Material m{"stone", "lit", eng::Color{0.49f, 0.47f, 0.50f, 1}};
    return m;
}

const eng::Material& DarkStoneMaterial() {
    static const eng::Material m{"dark_stone", "lit", eng::Color{0.36f, 0.35f, 0.40f, 1}};
    return m;
}

const eng::Material& GroundMaterial() {
    static const eng::Material m{"ground", "lit", eng::Color{0.46f, 0.40f, 0.33f, 1}};
    return m;
}

const eng::Material& MossMaterial() {
    static const eng::Material m{"moss", "lit", eng::Color{0.33f, 0.44f, 0.28f, 1}};
    return m;
}

const eng::Material& WoodMaterial() {
    static const eng::Material m{"wood", "lit", eng::Color{0.45f, 0.30f, 0.19f, 1}};
    return m;
}

const eng::Material& IronMaterial() {
    static const eng::Material m{"iron", "lit", eng::Color{0.24f, 0.24f, 0.28f, 1}};
    return m;
}

const eng::Material& FlameMaterial() {
    // Bright enough that the light's shading still reads as fire.
    static const eng::Material m{"flame", "lit", eng::Color{1.0f, 0.62f, 0.18f, 1}};
    return m;
}

const eng::Material& GateMaterial() {
    static const eng::Material m{"gate", "lit", eng::Color{0.30f, 0.20f, 0.14f, 1}};
    return m;
}

const eng::Material& HeroMaterial() {
    static const eng::Material m{"hero", "lit", eng::Color{0.85f, 0.80f, 0.92f, 1}};
    return m;
}

const eng::Material& BossMaterial() {
    static const eng::Material m{"boss", "lit", eng::Color{0.30f, 0.15f, 0.40f, 1}};
    return m;
}

namespace {

struct CrowdLook {
    const char* meshName;  // as the entity types name it, without the "_lod<n>"
    // Held as a function so that the table can be constexpr; it is called only once a name has
    // matched.
    const CharacterLook& (*look)();
};

constexpr CrowdLook CROWD_LOOKS[] = {
    {"humanoid", ProtagonistLook},
    {"enemy", EnemyLook},
    {"student", StudentLook},
};

// Compares the name with every table entry at every level of detail, so "enemy_lod1" yields the
// enemy look at level 1. The match is exact: a name without the suffix, or with a level of
// MAX_LOD_LEVELS or higher, gets the box. The result is never null.
const eng::Mesh* CrowdMeshNamed(const std::string& name) {
    for (const CrowdLook& c : CROWD_LOOKS)
        for (int lod = 0; lod < game::MAX_LOD_LEVELS; ++lod)
            if (name == fmt::format("{}_lod{}", c.meshName, lod)) return &CrowdMesh(c.look(), lod);
    eng::Log::ErrorOnce(
        fmt::format("ResolveCrowdArt: no character has the mesh '{}'; a box stands in", name));
    return &BoxMesh();
}

}  // namespace

void ResolveCrowdArt(std::vector<game::EntityConfigSO>& types) {
    for (game::EntityConfigSO& t : types) {
        for (game::LODLevel& lod : t.lods) {
            lod.meshAsset = CrowdMeshNamed(lod.mesh);
            lod.materialAsset = &CrowdMaterial();
        }
    }
    ApplyCrowdAnimations(types);
    // The texture is registered under the material's address, so it must be the same object that
    // the levels of detail were given above.
    eng::AnimationTextures::Set(&CrowdMaterial(), &CrowdAnimations().texture);
}

void WireCrowdArt(game::EntityManager& crowd) {
    ResolveCrowdArt(crowd.entityConfigs);
    crowd.quadMesh = &QuadMesh();
    crowd._hitRingMaterial = &HitRingMaterial();
    // Rings and shadows share one quad; only their materials differ.
    crowd._shadowQuadMesh = &QuadMesh();
    crowd._shadowMaterial = &BlobShadowMaterial();
}

const eng::Sprite& AutoHuntOnSprite() {
    static const eng::Sprite s{"autohunt_on", 128, 128};
    return s;
}

const eng::Sprite& AutoHuntOffSprite() {
    static const eng::Sprite s{"autohunt_off", 128, 128};
    return s;
}

}  // namespace content
