// placeholder_art.h — the simple meshes, materials and sprites levels share, and the crowd's art.
//
// A unit quad and a unit box, the materials of the crowd's instanced shaders, the damage
// numbers and the hit rings, the level's surface materials and named sprites for the HUD's
// pictures. Made once on first use, living for the run. ResolveCrowdArt hands each entity type
// its characters' skinned meshes, the crowd material with the baked animation texture, and the
// atlas windows of its states.
#pragma once

#include <vector>

#include "engine/render/mesh.h"  // Required for: Mesh, Material
#include "engine/ui/sprite.h"    // Required for: Sprite

namespace game {
class EntityManager;
struct EntityConfigSO;
}  // namespace game

namespace content {

const eng::Mesh& QuadMesh();
const eng::Mesh& BoxMesh();
const eng::Material& DamageNumbersMaterial();
const eng::Material& HitRingMaterial();
const eng::Material& BlobShadowMaterial();
const eng::Material& CrowdMaterial();
const eng::Material& FloorMaterial();
const eng::Material& WallMaterial();
const eng::Material& RockMaterial();
const eng::Material& StoneMaterial();
const eng::Material& DarkStoneMaterial();
const eng::Material& GroundMaterial();
const eng::Material& MossMaterial();
const eng::Material& WoodMaterial();
const eng::Material& IronMaterial();
const eng::Material& FlameMaterial();
const eng::Material& GateMaterial();
const eng::Material& HeroMaterial();
const eng::Material& BossMaterial();
const eng::Sprite& AutoHuntOnSprite();
const eng::Sprite& AutoHuntOffSprite();

// Gives each entity type's levels of detail the mesh and material their names ask for
// ("humanoid_lod0", "enemy_lod1", "student_lod0", ...; the box for a name no character has,
// reported once), links the crowd material to the baked animation texture and fills every
// state's atlas window from the bake.
void ResolveCrowdArt(std::vector<game::EntityConfigSO>& types);
// Hands the crowd owner the quads and materials of its rings and blob shadows.
void WireCrowdArt(game::EntityManager& crowd);

}  // namespace content
