// ragdoll_template.h — the ragdoll body of a crowd character, built from its look.
//
// The crowd's humanoid skeleton (the "rig:" bone names) under a root, eleven rigid bodies on
// its main bones (Hips, Spine2, Head, both arms, forearms, thighs and shins) with colliders
// shaped to the limbs, cone-twist joints with human limits at the spine, neck, shoulders and
// hips, hinges at the elbows and knees, the look's parts riding on the bones, and the look's
// crowd mesh with the bone list and bind positions for baking.
#pragma once

#include "content/characters/character_looks.h"  // Required for: CharacterLook
#include "game/interaction/ragdoll_manager.h"    // Required for: RagdollTemplate

namespace eng {
struct Material;
class Transform;
}  // namespace eng

namespace game {
class RagdollInstance;
}

namespace content {

// Builds one body of `look` as a child of `parent`, active and in the bind pose.
game::RagdollInstance* BuildRagdoll(eng::Transform& parent, const CharacterLook& look);
// A pool template that builds bodies of `look`.
game::RagdollTemplate RagdollTemplateOf(const CharacterLook& look);
// The crowd's shading without an animation: a baked body's vertices stand where they are.
const eng::Material& BakedBodyMaterial();

}  // namespace content
