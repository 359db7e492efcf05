// placeholder_art.h — the simple meshes, materials and sprites levels use until the art lands.
//
// A unit quad and a unit box, the materials of the crowd's instanced shaders, the damage
// numbers and the hit rings, and named sprites for the HUD's pictures. Made once on first use,
// living for the run. Depends on render/mesh and ui/sprite.
#pragma once

#include <vector>

#include "engine/render/mesh.h"
#include "engine/ui/sprite.h"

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
const eng::Material& HeroMaterial();
const eng::Material& BossMaterial();
const eng::Sprite& AutoHuntOnSprite();
const eng::Sprite& AutoHuntOffSprite();

// Gives each entity type's levels of detail the mesh and material their names ask for; the
// placeholder body for every name until the modelled characters arrive.
void ResolveCrowdArt(std::vector<game::EntityConfigSO>& types);
// Hands the crowd owner the quads and materials of its rings and blob shadows.
void WireCrowdArt(game::EntityManager& crowd);

}  // namespace content
