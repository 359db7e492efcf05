// school_looks.h — the students' looks, the rival's look and her crowd type.
//
// Students are drawn in the eight student looks (hair style, hair colour and cut) and in heights
// a few percent either side of the skeleton's. The rival wears the students' skirt cut in her
// own colours, a pink blazer and long blonde hair, so she is told from the crowd at a glance, at
// their middle height. Her crowd type copies the student type (its states and animations) with
// her merged meshes.
#pragma once

#include "content/characters/character_looks.h"  // Required for: CharacterLook
#include "game/crowd/entity_config.h"            // Required for: EntityConfigSO

namespace content {

// Students differ in height by up to this many percent either way.
constexpr int STUDENT_SIZE_STEPS = 5;

const CharacterLook& RivalLook();
// Gives the student type `student` the student looks and their range of heights.
void GiveStudentsTheirLooks(game::EntityConfigSO& student);
// The student type `student` with the rival's meshes in both levels of detail.
game::EntityConfigSO RivalEntityType(const game::EntityConfigSO& student, int typeId);

}  // namespace content
