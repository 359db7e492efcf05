// character_looks.h — what each character is made of: body parts on the humanoid skeleton.
//
// One look per character: the protagonist (a school uniform: blouse with a sailor collar and a
// ribbon, pleated skirt, knee socks and shoes, a head with a hair cap; her face and hair
// variants are added by her appearance), the arena's hunched monster, the boss (an armoured
// brute, drawn at a larger scale), the straw training dummy on its post, and a student in a
// blazer and trousers. Colours are flat and chosen to read under the arena's light and fog.
// Depends on content/characters/body_parts.
#pragma once

#include <vector>

#include "content/characters/body_parts.h"

namespace content {

struct CharacterLook {
    const char* name;
    std::vector<BodyPart> parts;
};

const CharacterLook& ProtagonistLook();
const CharacterLook& EnemyLook();
const CharacterLook& BossLook();
const CharacterLook& StrawDummyLook();
const CharacterLook& StudentLook();
// The protagonist's sword, held in the right hand along the hand's forward axis (where the
// weapon trail runs).
const CharacterLook& SwordLook();

// How much larger than the humanoid skeleton the boss body stands.
constexpr float BOSS_SCALE = 1.6f;

}  // namespace content
