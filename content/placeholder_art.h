// placeholder_art.h — the simple meshes, materials and sprites levels use until the art lands.
//
// A unit quad and a unit box, the materials of the crowd's instanced shaders, the damage
// numbers and the hit rings, and named sprites for the HUD's pictures. Made once on first use,
// living for the run. Depends on render/mesh and ui/sprite.
#pragma once

#include "engine/render/mesh.h"
#include "engine/ui/sprite.h"

namespace content {

const eng::Mesh& QuadMesh();
const eng::Mesh& BoxMesh();
const eng::Material& DamageNumbersMaterial();
const eng::Material& HitRingMaterial();
const eng::Material& BlobShadowMaterial();
const eng::Sprite& AutoHuntOnSprite();
const eng::Sprite& AutoHuntOffSprite();

}  // namespace content
