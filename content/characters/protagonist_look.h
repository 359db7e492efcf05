// protagonist_look.h — the protagonist's faces, hair and skirt on the humanoid skeleton.
//
// DressProtagonist adds to a player built on the humanoid skeleton: under "rig:Head" a faces
// container of low-poly face plates laid onto the head's front (skin in material slot 0, the
// irises in slot 1, which takes the eye hue, lashes, pupils, brows and the mouth in slot 2, the
// whites of the eyes and their glints in slot 3: each face has its own eyes and mouth) and three
// hair variants (a rounded cap, bangs and side locks framing the face, and strands of tapering
// locks or braid beads that hang on strand bones, each variant with a physics object whose
// SimpleVerletChains swing the strands around a head and an upper-back collider) that replace the
// look's stand-in hair (hidden here); under "rig:Hips" pleated skirt panels, the front ones moved
// out of the way of a lifted leg by SkirtLegHelpers bound to "rig:LeftUpLeg" and "rig:RightUpLeg";
// and on the player an ActorCustomization choosing among them, linked to the player's move-speed
// seam so her height sets her walking speed.
#pragma once

namespace eng {
class GameObject;
}

namespace game {
class ActorCustomization;
}

namespace content {

// Returns the player's ActorCustomization; null (reported once) when the skeleton lacks the
// head or the hips.
game::ActorCustomization* DressProtagonist(eng::GameObject& player);

}  // namespace content
