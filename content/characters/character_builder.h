// character_builder.h — a look made visible: rigid parts on a skeleton, or one crowd mesh.
//
// For a character in the scene the parts of each bone are merged into one small mesh in the
// bone's space, one sub-mesh per colour, drawn by a MeshRenderer on a child object of the bone
// (shared materials of its colours, a dark outline), so the animator moves it with the bone
// and a character costs one renderer per bone rather than one per part. A look's stand-in parts
// (LOD_STAND_IN) get renderers of their own, named with STAND_IN_SUFFIX, which a figure that is
// dressed with the real thing hides. For the crowd the parts of
// one level of detail are merged into one mesh in the bind pose whose vertices carry the bone they
// follow (Mesh::boneIndices, in HUMANOID_BONES order) and their colour. Meshes and materials are
// made once per look and live for the run.
#pragma once

#include <vector>

#include "content/characters/character_looks.h"  // Required for: CharacterLook

namespace eng {
class GameObject;
class Transform;
struct Material;
}  // namespace eng

namespace content {

// The parts of `look` as renderers under the bones of the skeleton below `root`; returns the
// part objects (to show or hide the look as one).
std::vector<eng::GameObject*> AttachLook(eng::Transform& root, const CharacterLook& look);
constexpr const char* STAND_IN_SUFFIX = ":stand_in";

// Deactivates every stand-in part object below `root`; returns how many.
int HideStandIns(eng::Transform& root);
// The merged, skinned crowd mesh of `look` at level of detail `lod` (0 or 1).
const eng::Mesh& CrowdMesh(const CharacterLook& look, int lod);
// The lit material of one flat colour, shared by every part of that colour.
const eng::Material& PartMaterial(const eng::Color& color);
// Where bone `index` of HUMANOID_BONES stands in the bind pose, in the skeleton root's space.
eng::Vec3 BindPosition(int index);

}  // namespace content
