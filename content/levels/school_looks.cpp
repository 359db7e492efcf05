#include "content/levels/school_looks.h"

#include "content/characters/character_builder.h"  // Required for: CrowdMesh

namespace content {

namespace {

const eng::Color RIVAL_BLAZER = eng::Color::FromBytes(0xE8, 0x5A, 0x9E);
const eng::Color RIVAL_HAIR = eng::Color::FromBytes(0xF2, 0xD2, 0x6E);

CharacterLook MakeRival() {
    CharacterLook look = StudentLookOf({HairStyle::Short, UniformCut::BlazerSkirt, RIVAL_HAIR});
    look.name = "rival";
    if (look.parts.empty()) return look;
    // The first part is the student's jacket: every part of its colour becomes pink. Her body is
    // the students' in a skirt, drawn at their middle size.
    const eng::Color jacket = look.parts[0].color;
    for (BodyPart& p : look.parts)
        if (p.color == jacket) p.color = RIVAL_BLAZER;
    // Long blonde hair: a crown over the students' short cap, bangs over the brow, locks down
    // both sides of the face and a fall down her back to the shoulder blades.
    const auto hair = [&](PartShape shape, eng::Vec3 from, eng::Vec3 to, eng::Vec3 size,
                          float taper, int segments, uint8_t lods) {
        look.parts.push_back({"Head", shape, from, to, size, taper, RIVAL_HAIR, segments, lods});
    };
    hair(PartShape::Ellipsoid, eng::Vec3(0, 0.165f, -0.02f), eng::Vec3(0),
         eng::Vec3(0.244f, 0.19f, 0.238f), 1, 8, LOD_ALL);
    hair(PartShape::Box, eng::Vec3(0, 0.17f, 0.085f), eng::Vec3(0, 0.235f, 0.07f),
         eng::Vec3(0.17f, 0, 0.04f), 1.2f, 4, LOD_NEAR);
    for (float x : {-0.1f, 0.1f})
        hair(PartShape::Limb, eng::Vec3(x, 0.17f, 0.0f), eng::Vec3(x * 1.05f, -0.1f, 0.0f),
             eng::Vec3(0.05f, 0, 0.09f), 0.7f, 6, LOD_ALL);
    hair(PartShape::Limb, eng::Vec3(0, 0.2f, -0.07f), eng::Vec3(0, -0.3f, -0.13f),
         eng::Vec3(0.22f, 0, 0.1f), 0.75f, 6, LOD_ALL);
    return look;
}

}  // namespace

const CharacterLook& RivalLook() {
    static const CharacterLook look = MakeRival();
    return look;
}

void GiveStudentsTheirLooks(game::EntityConfigSO& student) {
    student.lookVariants.clear();
    for (int v = 0; v < STUDENT_LOOK_VARIANTS; ++v) {
        game::LookVariant variant;
        for (int lod = 0; lod < game::MAX_LOD_LEVELS; ++lod)
            variant.meshAssets[lod] = &CrowdMesh(StudentVariantLook(v), lod);
        student.lookVariants.push_back(variant);
    }
    student.lookSizeSteps = STUDENT_SIZE_STEPS;
}

game::EntityConfigSO RivalEntityType(const game::EntityConfigSO& student, int typeId) {
    game::EntityConfigSO rival = student;
    rival.typeId = typeId;
    rival.name = "rival";
    rival.lookVariants.clear();  // she is always herself, at the students' middle size
    rival.lookSizeSteps = 0;
    for (int lod = 0; lod < game::MAX_LOD_LEVELS; ++lod) {
        rival.lods[lod].mesh = "rival_lod" + std::to_string(lod);
        rival.lods[lod].meshAsset = &CrowdMesh(RivalLook(), lod);
    }
    return rival;
}

}  // namespace content
