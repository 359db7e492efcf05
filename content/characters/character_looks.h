// character_looks.h — what each character is made of: body parts on the humanoid skeleton.
//
// One look per character, low-poly but shaped: rounded limbs tapering to wrists and ankles,
// mitten hands, rounded heads. The protagonist (a school uniform: blouse with a sailor collar
// and a ribbon bow, pleated skirt, knee socks and shoes; her face plates and hair variants are
// added by her appearance, the crowd's version has hair locks of its own), the arena's monster
// (a hunched creature: muzzle with tusks, glowing eyes, horns, spined back, tail, claws), the
// boss (a horned, armoured brute with a glowing core, drawn at a larger scale), the straw
// training dummy on its post, and the students: a blazer over trousers or a pleated skirt, hair
// in four styles and several natural colours. Colours are flat and chosen to read under the
// arena's light and fog.
#pragma once

#include <vector>

#include "content/characters/body_parts.h"  // Required for: BodyPart

namespace content {

struct CharacterLook {
    const char* name;
    std::vector<BodyPart> parts;
};

const CharacterLook& ProtagonistLook();
const CharacterLook& EnemyLook();
const CharacterLook& BossLook();
const CharacterLook& StrawDummyLook();
const CharacterLook& StudentLook();  // the first of the students' looks

enum class HairStyle : uint8_t { Short, Ponytail, Bob, Spiky };
enum class UniformCut : uint8_t { BlazerTrousers, BlazerSkirt };
struct StudentStyle {
    HairStyle hair = HairStyle::Short;
    UniformCut cut = UniformCut::BlazerTrousers;
    eng::Color hairColor;
};
constexpr int STUDENT_LOOK_VARIANTS = 8;
// Student look `variant` (taken modulo STUDENT_LOOK_VARIANTS).
const CharacterLook& StudentVariantLook(int variant);
// A student in `style`, made anew (for looks built on the students', such as the rival's).
CharacterLook StudentLookOf(const StudentStyle& style);
// The protagonist's sword, held in the right hand along the hand's forward axis (where the
// weapon trail runs).
const CharacterLook& SwordLook();

// The protagonist's head in the head bone's space: its face plates are shaped to it.
constexpr eng::Vec3 GIRL_HEAD_CENTER{0, 0.1f, 0.01f};
constexpr eng::Vec3 GIRL_HEAD_SIZE{0.22f, 0.24f, 0.22f};  // diameters

// How much larger than the humanoid skeleton the boss body stands.
constexpr float BOSS_SCALE = 1.6f;

}  // namespace content
