/*
 * Derives the rival from the student: the same body parts recoloured and given long hair, then a
 * crowd type copied from the student's with its meshes swapped. The look is built on first use and
 * kept, so the meshes for each level of detail come from one object.
 */
#include "content/levels/school_looks.h"

#include "content/characters/character_builder.h"

namespace content {

namespace {

const eng::Color RIVAL_BLAZER = eng::Color::FromBytes(0xE8, 0x5A, 0x9E);
const eng::Color RIVAL_HAIR = eng::Color::FromBytes(0xF2, 0xD2, 0x6E);

CharacterLook MakeRival() {
    CharacterLook look{"rival", StudentLook().parts};
    if (look.parts.empty()) return look;
    // The first part is the student's jacket: every part of its colour becomes pink.
    const eng::Color jacket = look.parts[0].color;
    // `jacket` is a copy, not a reference, because the loop's first step repaints parts[0] itself
    // and the later comparisons still need the old colour.
    for (BodyPart& p : look.parts)
        if (p.color == jacket) p.color = RIVAL_BLAZER;
    // Long hair falling down her back, over the students' short cap.
    look.parts.push_back({"Head", PartShape::Ellipsoid, eng::Vec3(0, 0.0f, -0.095f), eng::Vec3(0),
                          eng::Vec3(0.24f, 0.34f, 0.12f), 1, RIVAL_HAIR, 8, LOD_ALL});
    look.parts.push_back({"Head", PartShape::Ellipsoid, eng::Vec3(0, 0.17f, -0.02f), eng::Vec3(0),
                          eng::Vec3(0.238f, 0.18f, 0.232f), 1, RIVAL_HAIR, 8, LOD_ALL});
    return look;
}

}  // namespace

const CharacterLook& RivalLook() {
    static const CharacterLook look = MakeRival();
    return look;
}

game::EntityConfigSO RivalEntityType(const game::EntityConfigSO& student, int typeId) {
    game::EntityConfigSO rival = student;
    rival.typeId = typeId;
    rival.name = "rival";
    // Only the mesh name and mesh pointer change per level; the other settings stay as copied from
    // the student.
    for (int lod = 0; lod < game::MAX_LOD_LEVELS; ++lod) {
        rival.lods[lod].mesh = "rival_lod" + std::to_string(lod);
        rival.lods[lod].meshAsset = &CrowdMesh(RivalLook(), lod);
    }
    return rival;
}

}  // namespace content
