// character_looks.cpp — the part lists. Coordinates are in each bone's space (metres): the hips
// stand 0.95 m up, the chest bone 0.3 m above them, the arms run along −x (left) and +x (right)
// from the shoulders, the legs down −y, the character faces +z.
#include "content/characters/character_looks.h"

namespace content {

using eng::Color;
using eng::Vec3;

namespace {

constexpr PartShape BOX = PartShape::Box;
constexpr PartShape CYL = PartShape::Cylinder;
constexpr PartShape ELL = PartShape::Ellipsoid;

namespace palette {
constexpr Color SKIN{0.98f, 0.82f, 0.70f, 1};
constexpr Color HAIR{0.33f, 0.20f, 0.15f, 1};
constexpr Color BLOUSE{0.95f, 0.95f, 0.97f, 1};
constexpr Color NAVY{0.20f, 0.24f, 0.45f, 1};
constexpr Color RIBBON{0.88f, 0.22f, 0.28f, 1};
constexpr Color SOCK{0.94f, 0.94f, 0.96f, 1};
constexpr Color SHOE{0.28f, 0.17f, 0.13f, 1};

constexpr Color HIDE{0.52f, 0.45f, 0.58f, 1};
constexpr Color BELLY{0.74f, 0.68f, 0.70f, 1};
constexpr Color HORN{0.92f, 0.88f, 0.76f, 1};
constexpr Color GLOW{1.00f, 0.78f, 0.25f, 1};
constexpr Color CLOTH{0.45f, 0.32f, 0.24f, 1};

constexpr Color BOSS_HIDE{0.55f, 0.18f, 0.22f, 1};
constexpr Color ARMOR{0.20f, 0.18f, 0.23f, 1};
constexpr Color EMBER{1.00f, 0.50f, 0.16f, 1};

constexpr Color WOOD{0.50f, 0.34f, 0.20f, 1};
constexpr Color STRAW{0.90f, 0.76f, 0.40f, 1};
constexpr Color ROPE{0.58f, 0.42f, 0.26f, 1};
constexpr Color BURLAP{0.76f, 0.64f, 0.46f, 1};
constexpr Color TARGET_RED{0.85f, 0.18f, 0.16f, 1};

constexpr Color SHIRT{0.96f, 0.96f, 0.98f, 1};
constexpr Color BLAZER{0.26f, 0.34f, 0.30f, 1};
constexpr Color TROUSERS{0.22f, 0.22f, 0.27f, 1};
constexpr Color DARK_HAIR{0.16f, 0.13f, 0.12f, 1};
constexpr Color SKIRT{0.20f, 0.22f, 0.34f, 1};

constexpr Color STEEL{0.84f, 0.87f, 0.92f, 1};
constexpr Color GRIP{0.30f, 0.16f, 0.22f, 1};
constexpr Color BRASS{0.86f, 0.68f, 0.30f, 1};
constexpr Color STEEL_DARK{0.36f, 0.40f, 0.48f, 1};

constexpr Color EYE_DARK{0.14f, 0.10f, 0.12f, 1};
constexpr Color BOSS_CLOTH{0.30f, 0.10f, 0.12f, 1};
}  // namespace palette

using namespace palette;

constexpr PartShape LIMB = PartShape::Limb;

// A rounded limb along a bone: from the joint (or `start` along `dir`) to `length` along `dir`.
BodyPart Segment(const char* bone, Vec3 dir, float length, float width, float depth, float taper,
                 Color c, int segments = 6, float start = 0.0f, uint8_t lods = LOD_ALL) {
    return {bone, LIMB, dir * start, dir * length, Vec3(width, 0, depth), taper, c, segments, lods};
}

// Both sides of a part given for the left (x mirrored for the right, the bone's name swapped).
void Mirrored(std::vector<BodyPart>& parts, const BodyPart& left, const char* rightBone) {
    parts.push_back(left);
    BodyPart right = left;
    right.bone = rightBone;
    right.from.x = -right.from.x;
    right.to.x = -right.to.x;
    parts.push_back(right);
}

// A mitten of a hand (the arm runs along −x, the palm faces down, the thumb forward) with a
// thumb drawn near.
void Hands(std::vector<BodyPart>& p, Color skin, float scale) {
    Mirrored(p,
             {"LeftHand", ELL, Vec3(-0.05f, 0, 0) * scale, Vec3(0),
              Vec3(0.1f, 0.045f, 0.078f) * scale, 1, skin, 6, LOD_ALL},
             "RightHand");
    Mirrored(p,
             {"LeftHand", CYL, Vec3(-0.02f, -0.005f, 0.03f) * scale,
              Vec3(-0.06f, -0.012f, 0.068f) * scale, Vec3(0.03f, 0, 0.026f) * scale, 0.45f, skin, 4,
              LOD_NEAR},
             "RightHand");
}

// Arms, hands and legs of a slim humanoid in the given colours: rounded, tapering to wrists
// and ankles.
void SlimLimbs(std::vector<BodyPart>& p, Color sleeve, Color forearm, Color thigh, Color shin,
               Color shinLow, Color shoe) {
    const Vec3 left(-1, 0, 0);
    Mirrored(p, Segment("LeftArm", left, 0.27f, 0.085f, 0.082f, 0.82f, sleeve), "RightArm");
    Mirrored(p, Segment("LeftForeArm", left, 0.23f, 0.068f, 0.064f, 0.72f, forearm),
             "RightForeArm");
    Hands(p, SKIN, 1.0f);
    const Vec3 down(0, -1, 0);
    Mirrored(p, Segment("LeftUpLeg", down, 0.42f, 0.135f, 0.135f, 0.7f, thigh), "RightUpLeg");
    if (shin.r == shinLow.r && shin.g == shinLow.g && shin.b == shinLow.b) {
        Mirrored(p, Segment("LeftLeg", down, 0.41f, 0.097f, 0.1f, 0.66f, shin), "RightLeg");
    } else {
        Mirrored(p,
                 {"LeftLeg", CYL, Vec3(0), Vec3(0, -0.14f, 0), Vec3(0.097f, 0, 0.1f), 0.95f, shin,
                  5, LOD_ALL},
                 "RightLeg");
        Mirrored(p, Segment("LeftLeg", down, 0.41f, 0.1f, 0.103f, 0.68f, shinLow, 6, 0.12f),
                 "RightLeg");
    }
    // A rounded shoe, toes forward, with a flat heel under the ankle.
    Mirrored(p,
             {"LeftFoot", LIMB, Vec3(0, -0.035f, -0.03f), Vec3(0, -0.03f, 0.13f),
              Vec3(0.085f, 0, 0.07f), 0.95f, shoe, 6, LOD_ALL},
             "RightFoot");
}

// Two small dark eyes on a head of the given front (crowd faces; the protagonist's own come
// from her face plates).
void CrowdEyes(std::vector<BodyPart>& p, Vec3 left, Vec3 size, Color c) {
    Mirrored(p, {"Head", ELL, left, Vec3(0), size, 1, c, 4, LOD_NEAR}, "Head");
}

// The protagonist's head: skin, and as stand-ins a hair cap, bangs and long hair at the back in
// shaped locks (the crowd's version and an undressed figure wear them; dressed, her hair
// variants take their place).
void GirlHead(std::vector<BodyPart>& p, Color hair) {
    p.push_back({"Neck", CYL, Vec3(0, -0.03f, 0), Vec3(0, 0.12f, 0), Vec3(0.075f, 0, 0.075f), 0.95f,
                 SKIN, 6, LOD_ALL});
    p.push_back({"Head", ELL, GIRL_HEAD_CENTER, Vec3(0), GIRL_HEAD_SIZE, 1, SKIN, 10, LOD_ALL});
    constexpr uint8_t STAND_IN_HAIR = LOD_ALL | LOD_STAND_IN;
    p.push_back({"Head", ELL, Vec3(0, 0.14f, -0.02f), Vec3(0), Vec3(0.24f, 0.228f, 0.236f), 1, hair,
                 8, STAND_IN_HAIR});
    for (float x : {-0.06f, 0.0f, 0.06f})
        p.push_back({"Head", CYL, Vec3(x, 0.22f, 0.07f), Vec3(x * 1.15f, 0.13f, 0.11f),
                     Vec3(0.075f, 0, 0.035f), 0.0f, hair, 4, LOD_NEAR | LOD_STAND_IN});
    for (float x : {-0.07f, 0.0f, 0.07f})
        p.push_back({"Head", CYL, Vec3(x, 0.16f, -0.1f), Vec3(x * 1.2f, -0.12f, -0.09f),
                     Vec3(0.09f, 0, 0.05f), 0.25f, hair, 4, STAND_IN_HAIR});
}

CharacterLook MakeProtagonist() {
    CharacterLook l{"protagonist", {}};
    auto& p = l.parts;
    // Blouse: a torso widening to the shoulders, the sailor collar over it (square at the
    // back), a ribbon bow at the front.
    p.push_back({"Spine2", LIMB, Vec3(0, -0.26f, 0), Vec3(0, 0.16f, 0), Vec3(0.23f, 0, 0.15f),
                 1.22f, BLOUSE, 8, LOD_ALL});
    p.push_back({"Spine2", BOX, Vec3(0, 0.11f, -0.012f), Vec3(0, 0.215f, -0.012f),
                 Vec3(0.31f, 0, 0.2f), 0.72f, NAVY, 4, LOD_ALL});
    p.push_back({"Spine2", BOX, Vec3(0, -0.02f, -0.092f), Vec3(0, 0.19f, -0.1f),
                 Vec3(0.24f, 0, 0.02f), 1.05f, NAVY, 4, LOD_NEAR});
    for (float side : {-1.0f, 1.0f})
        p.push_back({"Spine2", ELL, Vec3(side * 0.035f, 0.1f, 0.098f), Vec3(0),
                     Vec3(0.065f, 0.045f, 0.03f), 1, RIBBON, 4, LOD_NEAR});
    p.push_back({"Spine2", CYL, Vec3(0, 0.09f, 0.1f), Vec3(0, 0.0f, 0.11f), Vec3(0.05f, 0, 0.015f),
                 0.6f, RIBBON, 4, LOD_NEAR});
    // Skirt: flaring from the waist to above the knees, a little longer at the back.
    p.push_back({"Hips", CYL, Vec3(0, -0.3f, -0.01f), Vec3(0, 0.05f, 0), Vec3(0.47f, 0, 0.4f), 0.6f,
                 NAVY, 10, LOD_ALL});
    p.push_back({"Hips", BOX, Vec3(0, -0.08f, 0), Vec3(0, 0.06f, 0), Vec3(0.26f, 0, 0.18f), 1.0f,
                 BLOUSE, 4, LOD_FAR});  // fills the waist when the skirt has fewer sides
    SlimLimbs(p, BLOUSE, SKIN, SKIN, SKIN, SOCK, SHOE);
    GirlHead(p, HAIR);
    return l;
}

// The student's hair in one of four styles, in colour `hair`: every style has the crown over
// the skull, then short bangs, a ponytail, a bob to the jaw or spiky tufts.
void StudentHair(std::vector<BodyPart>& p, HairStyle style, Color hair) {
    p.push_back({"Head", ELL, Vec3(0, 0.155f, -0.015f), Vec3(0), Vec3(0.232f, 0.19f, 0.228f), 1,
                 hair, 8, LOD_ALL});
    switch (style) {
        case HairStyle::Short:
            for (float x : {-0.05f, 0.04f})
                p.push_back({"Head", CYL, Vec3(x, 0.23f, 0.06f),
                             Vec3(x * 1.3f + 0.02f, 0.17f, 0.115f), Vec3(0.09f, 0, 0.035f), 0.0f,
                             hair, 4, LOD_NEAR});
            break;
        case HairStyle::Ponytail:
            p.push_back({"Head", BOX, Vec3(0, 0.17f, 0.08f), Vec3(0, 0.235f, 0.065f),
                         Vec3(0.17f, 0, 0.04f), 1.1f, hair, 4, LOD_NEAR});
            p.push_back({"Head", ELL, Vec3(0, 0.2f, -0.12f), Vec3(0), Vec3(0.07f, 0.07f, 0.06f), 1,
                         RIBBON, 4, LOD_NEAR});
            p.push_back({"Head", LIMB, Vec3(0, 0.2f, -0.14f), Vec3(0, -0.12f, -0.19f),
                         Vec3(0.085f, 0, 0.07f), 0.35f, hair, 6, LOD_ALL});
            break;
        case HairStyle::Bob:
            p.push_back({"Head", BOX, Vec3(0, 0.16f, 0.085f), Vec3(0, 0.24f, 0.07f),
                         Vec3(0.2f, 0, 0.04f), 1.1f, hair, 4, LOD_NEAR});
            for (float x : {-0.1f, 0.1f})
                p.push_back({"Head", LIMB, Vec3(x, 0.17f, -0.005f), Vec3(x * 1.08f, 0.0f, 0.0f),
                             Vec3(0.055f, 0, 0.17f), 1.0f, hair, 6, LOD_ALL});
            p.push_back({"Head", LIMB, Vec3(0, 0.2f, -0.08f), Vec3(0, 0.0f, -0.1f),
                         Vec3(0.23f, 0, 0.09f), 1.0f, hair, 6, LOD_ALL});
            break;
        case HairStyle::Spiky:
            for (float x : {-0.07f, 0.0f, 0.07f})
                for (float z : {-0.06f, 0.04f})
                    p.push_back({"Head", CYL, Vec3(x, 0.2f, z),
                                 Vec3(x * 1.5f, 0.3f - 0.3f * x * x, z * 1.4f + 0.02f),
                                 Vec3(0.07f, 0, 0.07f), 0.0f, hair, 4, LOD_NEAR});
            break;
    }
}

CharacterLook MakeStudent(const StudentStyle& style) {
    CharacterLook l{"student", {}};
    auto& p = l.parts;
    const bool skirt = style.cut == UniformCut::BlazerSkirt;
    p.push_back({"Spine2", LIMB, Vec3(0, -0.28f, 0), Vec3(0, 0.16f, 0),
                 Vec3(skirt ? 0.25f : 0.27f, 0, 0.17f), 1.2f, BLAZER, 8, LOD_ALL});
    p.push_back({"Spine2", BOX, Vec3(0, 0.02f, 0.085f), Vec3(0, 0.2f, 0.085f), Vec3(0.1f, 0, 0.03f),
                 1.3f, SHIRT, 4, LOD_NEAR});
    p.push_back({"Spine2", BOX, Vec3(0, -0.08f, 0.1f), Vec3(0, 0.17f, 0.1f), Vec3(0.035f, 0, 0.01f),
                 1.2f, RIBBON, 4, LOD_NEAR});
    if (skirt) {
        // A pleated skirt to above the knees, bare legs and knee socks.
        p.push_back({"Hips", CYL, Vec3(0, -0.3f, -0.01f), Vec3(0, 0.05f, 0), Vec3(0.45f, 0, 0.38f),
                     0.62f, SKIRT, 10, LOD_ALL});
        p.push_back({"Hips", BOX, Vec3(0, -0.08f, 0), Vec3(0, 0.06f, 0), Vec3(0.26f, 0, 0.18f),
                     1.0f, SKIRT, 4, LOD_FAR});
        SlimLimbs(p, BLAZER, SKIN, SKIN, SKIN, SOCK, SHOE);
    } else {
        p.push_back({"Hips", LIMB, Vec3(0, -0.12f, 0), Vec3(0, 0.07f, 0), Vec3(0.29f, 0, 0.19f),
                     1.0f, TROUSERS, 6, LOD_ALL});
        SlimLimbs(p, BLAZER, SKIN, TROUSERS, TROUSERS, TROUSERS, SHOE);
    }
    p.push_back({"Neck", CYL, Vec3(0, -0.03f, 0), Vec3(0, 0.12f, 0), Vec3(0.08f, 0, 0.08f), 0.95f,
                 SKIN, 6, LOD_ALL});
    p.push_back({"Head", ELL, Vec3(0, 0.105f, 0.01f), Vec3(0), Vec3(0.21f, 0.235f, 0.215f), 1, SKIN,
                 8, LOD_ALL});
    StudentHair(p, style.hair, style.hairColor);
    CrowdEyes(p, Vec3(-0.042f, 0.12f, 0.11f), Vec3(0.028f, 0.036f, 0.02f), EYE_DARK);
    return l;
}

// The students' looks: every hair style in both cuts, each in its own natural hair colour.
constexpr StudentStyle STUDENT_STYLES[STUDENT_LOOK_VARIANTS] = {
    {HairStyle::Short, UniformCut::BlazerTrousers, DARK_HAIR},
    {HairStyle::Ponytail, UniformCut::BlazerSkirt, Color{0.36f, 0.22f, 0.13f, 1}},
    {HairStyle::Spiky, UniformCut::BlazerTrousers, Color{0.45f, 0.31f, 0.19f, 1}},
    {HairStyle::Bob, UniformCut::BlazerSkirt, Color{0.09f, 0.08f, 0.09f, 1}},
    {HairStyle::Bob, UniformCut::BlazerTrousers, Color{0.52f, 0.25f, 0.12f, 1}},
    {HairStyle::Short, UniformCut::BlazerSkirt, Color{0.60f, 0.46f, 0.28f, 1}},
    {HairStyle::Ponytail, UniformCut::BlazerTrousers, Color{0.24f, 0.15f, 0.10f, 1}},
    {HairStyle::Spiky, UniformCut::BlazerSkirt, Color{0.30f, 0.27f, 0.25f, 1}},
};

CharacterLook MakeEnemy() {
    CharacterLook l{"enemy", {}};
    auto& p = l.parts;
    // A barrel chest under a hump ridged with spines, a pale belly.
    p.push_back({"Spine2", LIMB, Vec3(0, -0.26f, 0), Vec3(0, 0.18f, -0.02f), Vec3(0.34f, 0, 0.27f),
                 1.3f, HIDE, 5, LOD_ALL});
    p.push_back({"Spine2", ELL, Vec3(0, 0.13f, -0.1f), Vec3(0), Vec3(0.4f, 0.3f, 0.27f), 1, HIDE, 5,
                 LOD_NEAR});
    p.push_back({"Spine2", ELL, Vec3(0, -0.1f, 0.1f), Vec3(0), Vec3(0.28f, 0.32f, 0.16f), 1, BELLY,
                 5, LOD_NEAR});
    for (float y : {-0.02f, 0.16f})
        p.push_back({"Spine2", CYL, Vec3(0, y, -0.19f + 0.3f * (y - 0.06f) * (y - 0.06f)),
                     Vec3(0, y + 0.07f, -0.31f), Vec3(0.06f, 0, 0.05f), 0.0f, HORN, 4, LOD_NEAR});
    p.push_back({"Hips", LIMB, Vec3(0, -0.12f, 0), Vec3(0, 0.06f, 0), Vec3(0.3f, 0, 0.24f), 1.05f,
                 HIDE, 5, LOD_ALL});
    p.push_back({"Hips", BOX, Vec3(0, -0.34f, 0.11f), Vec3(0, -0.04f, 0.12f), Vec3(0.2f, 0, 0.03f),
                 1.1f, CLOTH, 4, LOD_NEAR});
    // A tail, thick at the root, down to a point.
    p.push_back({"Hips", LIMB, Vec3(0, -0.03f, -0.1f), Vec3(0, -0.3f, -0.42f), Vec3(0.11f, 0, 0.1f),
                 0.35f, HIDE, 5, LOD_NEAR});
    p.push_back({"Hips", CYL, Vec3(0, -0.3f, -0.42f), Vec3(0, -0.36f, -0.58f),
                 Vec3(0.04f, 0, 0.035f), 0.0f, HORN, 4, LOD_NEAR});
    // A round skull over a long muzzle with tusks, glowing eyes under a brow, pointed ears,
    // curved horns.
    p.push_back({"Neck", CYL, Vec3(0, -0.04f, 0), Vec3(0, 0.1f, 0.01f), Vec3(0.14f, 0, 0.14f), 1,
                 HIDE, 6, LOD_NEAR});
    p.push_back({"Head", ELL, Vec3(0, 0.09f, 0.02f), Vec3(0), Vec3(0.24f, 0.21f, 0.24f), 1, HIDE, 5,
                 LOD_ALL});
    p.push_back({"Head", LIMB, Vec3(0, 0.04f, 0.08f), Vec3(0, 0.02f, 0.22f), Vec3(0.17f, 0, 0.12f),
                 0.72f, BELLY, 5, LOD_ALL});
    p.push_back({"Head", BOX, Vec3(0, -0.035f, 0.03f), Vec3(0, -0.045f, 0.2f),
                 Vec3(0.16f, 0, 0.05f), 0.8f, HIDE, 4, LOD_NEAR});  // the lower jaw
    Mirrored(p,
             {"Head", CYL, Vec3(-0.055f, -0.03f, 0.17f), Vec3(-0.065f, 0.05f, 0.19f),
              Vec3(0.03f, 0, 0.03f), 0, HORN, 4, LOD_NEAR},
             "Head");
    p.push_back({"Head", BOX, Vec3(0, 0.135f, 0.085f), Vec3(0, 0.135f, 0.15f),
                 Vec3(0.2f, 0, 0.035f), 0.8f, HIDE, 4, LOD_NEAR});  // the brow
    Mirrored(p,
             {"Head", BOX, Vec3(-0.055f, 0.1f, 0.12f), Vec3(-0.055f, 0.1f, 0.15f),
              Vec3(0.05f, 0, 0.03f), 1.0f, GLOW, 4, LOD_NEAR},
             "Head");
    p.push_back({"Head", BOX, Vec3(0, 0.1f, 0.12f), Vec3(0, 0.1f, 0.15f), Vec3(0.15f, 0, 0.03f),
                 1.0f, GLOW, 4, LOD_FAR});  // the eyes, seen from afar
    Mirrored(p,
             {"Head", CYL, Vec3(-0.1f, 0.1f, 0.0f), Vec3(-0.21f, 0.14f, -0.05f),
              Vec3(0.06f, 0, 0.025f), 0, HIDE, 4, LOD_NEAR},
             "Head");
    Mirrored(p,
             {"Head", CYL, Vec3(-0.07f, 0.16f, 0.0f), Vec3(-0.15f, 0.27f, -0.06f),
              Vec3(0.06f, 0, 0.06f), 0.55f, HORN, 4, LOD_ALL},
             "Head");
    Mirrored(p,
             {"Head", CYL, Vec3(-0.15f, 0.27f, -0.06f), Vec3(-0.14f, 0.36f, -0.16f),
              Vec3(0.033f, 0, 0.033f), 0, HORN, 4, LOD_NEAR},
             "Head");
    // Long thick arms, big hands with three claws.
    const Vec3 left(-1, 0, 0), down(0, -1, 0);
    Mirrored(p, Segment("LeftArm", left, 0.28f, 0.15f, 0.14f, 0.78f, HIDE, 5), "RightArm");
    Mirrored(p, Segment("LeftForeArm", left, 0.25f, 0.12f, 0.12f, 1.05f, HIDE, 5), "RightForeArm");
    Mirrored(p,
             {"LeftHand", ELL, Vec3(-0.06f, 0, 0), Vec3(0), Vec3(0.15f, 0.08f, 0.13f), 1, BELLY, 5,
              LOD_NEAR},
             "RightHand");
    Mirrored(p,
             {"LeftHand", BOX, Vec3(0.0f, 0, 0), Vec3(-0.13f, 0, 0), Vec3(0.13f, 0, 0.1f), 1.1f,
              BELLY, 4, LOD_FAR},
             "RightHand");
    for (float z : {-0.03f, 0.03f})
        Mirrored(p,
                 {"LeftHand", CYL, Vec3(-0.12f, -0.01f, z), Vec3(-0.2f, -0.06f, z * 1.3f),
                  Vec3(0.03f, 0, 0.03f), 0, HORN, 3, LOD_NEAR},
                 "RightHand");
    Mirrored(p, Segment("LeftUpLeg", down, 0.43f, 0.18f, 0.18f, 0.72f, HIDE, 5), "RightUpLeg");
    Mirrored(p, Segment("LeftLeg", down, 0.42f, 0.13f, 0.13f, 0.72f, HIDE, 5), "RightLeg");
    Mirrored(p,
             {"LeftFoot", LIMB, Vec3(0, -0.035f, -0.05f), Vec3(0, -0.035f, 0.14f),
              Vec3(0.13f, 0, 0.07f), 1.1f, BELLY, 5, LOD_ALL},
             "RightFoot");
    return l;
}

CharacterLook MakeBoss() {
    CharacterLook l{"boss", {}};
    auto& p = l.parts;
    // A massive chest under a breastplate with a glowing core, spiked pauldrons.
    p.push_back({"Spine2", LIMB, Vec3(0, -0.27f, 0), Vec3(0, 0.2f, 0), Vec3(0.36f, 0, 0.27f), 1.42f,
                 BOSS_HIDE, 8, LOD_ALL});
    p.push_back({"Spine2", BOX, Vec3(0, -0.06f, 0.1f), Vec3(0, 0.22f, 0.13f), Vec3(0.36f, 0, 0.1f),
                 1.2f, ARMOR, 4, LOD_ALL});
    p.push_back({"Spine2", ELL, Vec3(0, 0.08f, 0.19f), Vec3(0), Vec3(0.09f, 0.09f, 0.045f), 1,
                 EMBER, 6, LOD_ALL});
    Mirrored(p,
             {"Spine2", ELL, Vec3(-0.26f, 0.2f, 0), Vec3(0), Vec3(0.24f, 0.17f, 0.24f), 1, ARMOR, 7,
              LOD_ALL},
             "Spine2");
    for (float dz : {-0.06f, 0.06f})
        Mirrored(p,
                 {"Spine2", CYL, Vec3(-0.28f, 0.25f, dz), Vec3(-0.34f, 0.42f, dz * 1.5f),
                  Vec3(0.06f, 0, 0.06f), 0, HORN, 4, LOD_NEAR},
                 "Spine2");
    p.push_back({"Hips", LIMB, Vec3(0, -0.13f, 0), Vec3(0, 0.07f, 0), Vec3(0.34f, 0, 0.25f), 1.0f,
                 ARMOR, 6, LOD_ALL});
    p.push_back({"Hips", BOX, Vec3(0, 0.0f, 0.12f), Vec3(0, 0.07f, 0.13f), Vec3(0.12f, 0, 0.03f),
                 1.0f, EMBER, 4, LOD_NEAR});  // the belt's buckle
    p.push_back({"Hips", BOX, Vec3(0, -0.36f, 0.12f), Vec3(0, -0.02f, 0.13f), Vec3(0.2f, 0, 0.03f),
                 1.15f, BOSS_CLOTH, 4, LOD_NEAR});
    p.push_back({"Hips", LIMB, Vec3(0, -0.04f, -0.11f), Vec3(0, -0.35f, -0.5f),
                 Vec3(0.13f, 0, 0.12f), 0.3f, BOSS_HIDE, 5, LOD_ALL});  // the tail
    // A helmed head: the dome, a jutting jaw with tusks, a visor's glowing slit and eyes, two
    // great curved horns and a crest of spikes.
    p.push_back({"Neck", CYL, Vec3(0, -0.04f, 0), Vec3(0, 0.1f, 0.01f), Vec3(0.16f, 0, 0.16f), 1,
                 BOSS_HIDE, 6, LOD_ALL});
    p.push_back({"Head", ELL, Vec3(0, 0.1f, 0.02f), Vec3(0), Vec3(0.26f, 0.25f, 0.27f), 1, ARMOR, 8,
                 LOD_ALL});
    p.push_back({"Head", BOX, Vec3(0, -0.06f, 0.04f), Vec3(0, 0.02f, 0.17f), Vec3(0.2f, 0, 0.1f),
                 0.85f, BOSS_HIDE, 4, LOD_ALL});  // the jaw
    Mirrored(p,
             {"Head", CYL, Vec3(-0.07f, 0.0f, 0.15f), Vec3(-0.085f, 0.09f, 0.17f),
              Vec3(0.035f, 0, 0.035f), 0, HORN, 4, LOD_NEAR},
             "Head");
    p.push_back({"Head", BOX, Vec3(0, 0.1f, 0.11f), Vec3(0, 0.1f, 0.15f), Vec3(0.2f, 0, 0.03f),
                 1.0f, EMBER, 4, LOD_ALL});  // the visor's glowing slit
    Mirrored(p,
             {"Head", CYL, Vec3(-0.1f, 0.15f, 0), Vec3(-0.24f, 0.22f, 0.02f), Vec3(0.08f, 0, 0.08f),
              0.6f, HORN, 5, LOD_ALL},
             "Head");
    Mirrored(p,
             {"Head", CYL, Vec3(-0.24f, 0.22f, 0.02f), Vec3(-0.28f, 0.38f, 0.08f),
              Vec3(0.048f, 0, 0.048f), 0, HORN, 5, LOD_ALL},
             "Head");
    for (float z : {-0.08f, 0.0f, 0.08f})
        p.push_back({"Head", CYL, Vec3(0, 0.2f, z), Vec3(0, 0.3f - 0.4f * z * z, z - 0.04f),
                     Vec3(0.045f, 0, 0.05f), 0, EMBER, 4, LOD_NEAR});
    const Vec3 left(-1, 0, 0), down(0, -1, 0);
    Mirrored(p, Segment("LeftArm", left, 0.28f, 0.16f, 0.16f, 0.8f, BOSS_HIDE), "RightArm");
    Mirrored(p, Segment("LeftForeArm", left, 0.24f, 0.15f, 0.15f, 1.1f, ARMOR, 6), "RightForeArm");
    Mirrored(p,
             {"LeftForeArm", CYL, Vec3(-0.12f, 0.07f, 0), Vec3(-0.14f, 0.16f, 0),
              Vec3(0.05f, 0, 0.05f), 0, HORN, 4, LOD_NEAR},
             "RightForeArm");
    Mirrored(p,
             {"LeftHand", ELL, Vec3(-0.07f, 0, 0), Vec3(0), Vec3(0.17f, 0.13f, 0.16f), 1, BOSS_HIDE,
              6, LOD_ALL},
             "RightHand");
    Mirrored(p, Segment("LeftUpLeg", down, 0.43f, 0.2f, 0.2f, 0.8f, BOSS_HIDE), "RightUpLeg");
    Mirrored(p, Segment("LeftLeg", down, 0.42f, 0.17f, 0.17f, 0.85f, ARMOR, 6), "RightLeg");
    Mirrored(p,
             {"LeftFoot", LIMB, Vec3(0, -0.035f, -0.07f), Vec3(0, -0.035f, 0.16f),
              Vec3(0.16f, 0, 0.08f), 1.0f, ARMOR, 6, LOD_ALL},
             "RightFoot");
    return l;
}

CharacterLook MakeStrawDummy() {
    CharacterLook l{"straw_dummy", {}};
    auto& p = l.parts;
    // The post stands on a wooden cross on the ground; the sack body wobbles on top of it.
    p.push_back({"Hips", CYL, Vec3(0, -0.95f, 0), Vec3(0, 0.45f, 0), Vec3(0.09f, 0, 0.09f), 0.9f,
                 WOOD, 6, LOD_ALL});
    p.push_back({"Hips", BOX, Vec3(0, -0.95f, 0), Vec3(0, -0.88f, 0), Vec3(0.7f, 0, 0.12f), 1.0f,
                 WOOD, 4, LOD_ALL});
    p.push_back({"Hips", BOX, Vec3(0, -0.95f, 0), Vec3(0, -0.88f, 0), Vec3(0.12f, 0, 0.7f), 1.0f,
                 WOOD, 4, LOD_ALL});
    p.push_back({"Spine2", LIMB, Vec3(0, -0.34f, 0), Vec3(0, 0.17f, 0), Vec3(0.32f, 0, 0.28f),
                 0.85f, STRAW, 7, LOD_ALL});
    for (float y : {-0.25f, 0.05f})
        p.push_back({"Spine2", CYL, Vec3(0, y, 0), Vec3(0, y + 0.035f, 0), Vec3(0.335f, 0, 0.295f),
                     1.0f, ROPE, 7, LOD_ALL});
    // A target painted on the chest.
    p.push_back({"Spine2", CYL, Vec3(0, -0.08f, 0.12f), Vec3(0, -0.08f, 0.15f),
                 Vec3(0.17f, 0, 0.17f), 1.0f, TARGET_RED, 8, LOD_ALL});
    p.push_back({"Spine2", CYL, Vec3(0, -0.08f, 0.13f), Vec3(0, -0.08f, 0.16f),
                 Vec3(0.09f, 0, 0.09f), 1.0f, BLOUSE, 8, LOD_NEAR});
    const Vec3 left(-1, 0, 0);
    Mirrored(p, Segment("LeftArm", left, 0.3f, 0.05f, 0.05f, 1.0f, WOOD), "RightArm");
    Mirrored(p, Segment("LeftForeArm", left, 0.18f, 0.1f, 0.1f, 1.5f, STRAW, 6), "RightForeArm");
    p.push_back({"Neck", CYL, Vec3(0, -0.05f, 0), Vec3(0, 0.1f, 0), Vec3(0.06f, 0, 0.06f), 1, ROPE,
                 6, LOD_ALL});
    p.push_back({"Head", ELL, Vec3(0, 0.11f, 0), Vec3(0), Vec3(0.25f, 0.27f, 0.23f), 1, BURLAP, 7,
                 LOD_ALL});
    Mirrored(p,
             {"Head", ELL, Vec3(-0.05f, 0.13f, 0.105f), Vec3(0), Vec3(0.04f, 0.04f, 0.02f), 1,
              ARMOR, 4, LOD_NEAR},
             "Head");
    p.push_back({"Head", BOX, Vec3(0, 0.05f, 0.1f), Vec3(0, 0.05f, 0.115f), Vec3(0.08f, 0, 0.01f),
                 1.0f, ARMOR, 4, LOD_NEAR});  // a stitched mouth
    return l;
}

CharacterLook MakeSword() {
    CharacterLook l{"sword", {}};
    auto& p = l.parts;
    const float x = 0.05f;  // the middle of the right hand
    // The grip through the fist, a round pommel, a guard bar with a gem, and a broad blade of
    // diamond section with a dark ridge down its middle, to a point: it reads as a sword at
    // phone size.
    p.push_back({"RightHand", CYL, Vec3(x, 0, -0.07f), Vec3(x, 0, 0.06f), Vec3(0.034f, 0, 0.034f),
                 1, GRIP, 6, LOD_ALL});
    p.push_back({"RightHand", ELL, Vec3(x, 0, -0.088f), Vec3(0), Vec3(0.055f, 0.055f, 0.05f), 1,
                 BRASS, 6, LOD_ALL});
    p.push_back({"RightHand", CYL, Vec3(x - 0.12f, 0, 0.07f), Vec3(x + 0.12f, 0, 0.07f),
                 Vec3(0.045f, 0, 0.04f), 1.0f, BRASS, 6, LOD_ALL});
    p.push_back({"RightHand", ELL, Vec3(x, 0, 0.075f), Vec3(0), Vec3(0.035f, 0.05f, 0.035f), 1,
                 RIBBON, 4, LOD_ALL});
    p.push_back({"RightHand", CYL, Vec3(x, 0, 0.08f), Vec3(x, 0, 0.74f), Vec3(0.11f, 0, 0.045f),
                 0.8f, STEEL, 4, LOD_ALL});
    p.push_back({"RightHand", CYL, Vec3(x, 0, 0.74f), Vec3(x, 0, 0.92f), Vec3(0.088f, 0, 0.036f),
                 0.0f, STEEL, 4, LOD_ALL});
    p.push_back({"RightHand", BOX, Vec3(x, 0, 0.09f), Vec3(x, 0, 0.66f), Vec3(0.016f, 0, 0.048f),
                 0.6f, STEEL_DARK, 4, LOD_ALL});
    return l;
}

}  // namespace

const CharacterLook& SwordLook() {
    static const CharacterLook look = MakeSword();
    return look;
}

const CharacterLook& ProtagonistLook() {
    static const CharacterLook look = MakeProtagonist();
    return look;
}
const CharacterLook& EnemyLook() {
    static const CharacterLook look = MakeEnemy();
    return look;
}
const CharacterLook& BossLook() {
    static const CharacterLook look = MakeBoss();
    return look;
}
const CharacterLook& StrawDummyLook() {
    static const CharacterLook look = MakeStrawDummy();
    return look;
}
const CharacterLook& StudentLook() {
    return StudentVariantLook(0);
}

const CharacterLook& StudentVariantLook(int variant) {
    static const std::vector<CharacterLook> looks = [] {
        std::vector<CharacterLook> all;
        for (const StudentStyle& s : STUDENT_STYLES) all.push_back(MakeStudent(s));
        return all;
    }();
    return looks[static_cast<size_t>(variant) % looks.size()];
}

CharacterLook StudentLookOf(const StudentStyle& style) {
    return MakeStudent(style);
}

}  // namespace content
