// school_crime.h — what the school day needs for a crime: bodies, closets, the acid, the knife.
//
// A ragdoll manager pooling bodies of the students' type and of the rival's; two closets in
// the washroom, each a door swinging on its hinge in front of the closet's body (the prompt
// sits at the hinge, a body put back comes out at a drop zone on the floor in front); the acid
// container on the chemistry room's vat; and the player's knife hand: the sword hidden and its
// arm controller off, the knife in the right hand, the hand rig on the right arm with the stab's
// and the drag's markers, and an animator controller that adds the "Stab" state (the stab's
// clip with its strike event) to the protagonist's own.
#pragma once

#include <cstdint>
#include <memory>

#include "content/levels/school_props.h"  // Required for: SCHOOL_CLOSETS
#include "engine/core/mathf.h"

namespace eng {
struct AnimatorController;
class GameObject;
}  // namespace eng

namespace game {
class AcidDoor;
class ClosetDoor;
class IK;
class RagdollManager;
}  // namespace game

namespace content {

struct SchoolCrime {
    game::RagdollManager* bodies = nullptr;
    game::ClosetDoor* closets[SCHOOL_CLOSETS] = {};
    game::AcidDoor* acid = nullptr;
    game::IK* hand = nullptr;
};

// The protagonist's controller with the "Stab" state: from the movement blend tree on the
// trigger "Stab", back when the clip has played. Made once.
std::shared_ptr<const eng::AnimatorController> KnifeAnimatorController();

// Builds the pieces in the scene being built; `player` is the protagonist just built.
SchoolCrime BuildSchoolCrime(eng::GameObject* player, uint8_t studentType, uint8_t rivalType);

}  // namespace content
