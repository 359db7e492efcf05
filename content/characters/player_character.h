// player_character.h — the protagonist as the arena uses her.
//
// The animator controller ("MovementBlendTree" of idle, walk and run by "speed"; the attacks
// "Punch", "HeavyPunch" and "Kick" reached by their triggers, each with the attack hook and
// played at "AttackSpeed", returning to the blend tree at their end; "Dead" by the boolean
// "Dead"), and the player object: character controller, the skeleton wearing the protagonist's
// look, animator, player view, the sword arm with its IK target and pose markers, the weapon
// trail. BuildShowcaseHeroine is the same figure without the game's parts (no controller, no
// crowd link, no sword arm): the main menu's backdrop.
#pragma once

#include <memory>

#include "engine/core/mathf.h"  // Required for: Vec3

namespace eng {
struct AnimatorController;
class GameObject;
}  // namespace eng

namespace content {

// Made once, shared by every player character.
std::shared_ptr<const eng::AnimatorController> PlayerAnimatorController();

// Builds the player at `position` on layer `layer` (inside a scene builder).
eng::GameObject* BuildPlayerCharacter(eng::Vec3 position, int layer);

// The protagonist dressed and idling at `position`, turned `yawDegrees` about +y (0: facing
// +z), the sword in her right hand: a figure to look at, which nothing in the game drives.
eng::GameObject* BuildShowcaseHeroine(eng::Vec3 position, float yawDegrees);

}  // namespace content
