// knife_prop.h — the school-day knife: the prop in the right hand and the stab's clip.
//
// The knife is a short blade on a dark grip along the right hand's forward axis, built as one
// object under the hand bone (the hand controller hides it at start and when the acid takes
// it). The stab clip keys no bones (the hand controller moves the arm) and carries the strike
// event "OnMeleeStrike" at the moment the stab reaches its end marker at the hand controller's
// default speeds (0.2 s wind-up, 0.05 s hold, 0.083 s thrust).
#pragma once

#include "content/characters/character_looks.h"  // Required for: CharacterLook
#include "engine/animation/animation_clip.h"     // Required for: AnimationClip

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace content {

constexpr float KNIFE_STRIKE_TIME = 0.33f;  // seconds into the stab clip

const CharacterLook& KnifeLook();
// The knife as one object under the right hand of the skeleton below `characterRoot`; null
// when the skeleton has no right hand.
eng::GameObject* BuildKnifeProp(eng::Transform& characterRoot);
// Made once: about 0.73 s, not looping, the strike event at KNIFE_STRIKE_TIME.
const eng::AnimationClip& KnifeStabClip();

}  // namespace content
