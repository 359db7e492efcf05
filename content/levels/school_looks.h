// school_looks.h — the rival's look and her crowd type.
//
// The rival wears the students' cut in her own colours, a pink blazer and long blonde hair, so
// she is told from the crowd at a glance. Her crowd type copies the student type (its states
// and animations) with her merged meshes.
#pragma once

#include "content/characters/character_looks.h"  // Required for: CharacterLook
#include "game/crowd/entity_config.h"            // Required for: EntityConfigSO

namespace content {

const CharacterLook& RivalLook();
// The student type `student` with the rival's meshes in both levels of detail.
game::EntityConfigSO RivalEntityType(const game::EntityConfigSO& student, int typeId);

}  // namespace content
