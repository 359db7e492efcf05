// entity_config.h — the per-type configuration of crowd entities.
//
// An EntityConfigSO holds a type's two levels of detail (mesh, material) and, per state, the
// window of the baked animation atlas it plays. The types come from a JSON data file that names
// per state only the clip; the windows (offset, scale, length) come from the animation bake at
// start-up. The loader refuses a bad file with one message naming the file, the JSON path and
// the problem: among them a state without a clip, a clip the content does not have, a state
// given twice, a type without an "Idle" entry, two types of one name, atlas values typed by
// hand, and a file without a type the game spawns (the player's, the arena's enemy, the
// school's student). Of a level of detail only "mesh" is read; "material" and "maxDistance",
// which older files hold, are not (the crowd material draws every level and the manager's
// lod0Distance chooses between them).
#pragma once

#include <string>
#include <vector>

#include "game/crowd/entity_records.h"  // Required for: EntityState, MAX_LOD_LEVELS

namespace eng {
struct Material;
struct Mesh;
}  // namespace eng

namespace game {

// The types the game spawns by id; a data file must hold each of them.
constexpr int PLAYER_TYPE_ID = 0;
constexpr int ENEMY_TYPE_ID = 1;    // every arena enemy and the boss
constexpr int STUDENT_TYPE_ID = 2;  // the school's crowd
constexpr int REQUIRED_TYPES = 3;   // ids 0..REQUIRED_TYPES-1 must be present

struct LODLevel {
    std::string mesh;                              // mesh asset name
    const eng::Mesh* meshAsset = nullptr;          // the mesh of that name, found by the level
    const eng::Material* materialAsset = nullptr;  // the crowd material, set by the level
};

// A second look of a type: its meshes for both levels of detail (built by the content, not read
// from the data file).
struct LookVariant {
    const eng::Mesh* meshAssets[MAX_LOD_LEVELS] = {};
};

struct StateAnimationData {
    EntityState state = EntityState::Idle;
    float atlasOffset = 0;   // start of the clip in the atlas (from the bake)
    float atlasScale = 0;    // extent of the clip in the atlas (from the bake)
    float animLength = 1;    // seconds (from the bake: the clip's length)
    std::string sourceClip;  // clip the atlas entry is baked from
};

struct EntityConfigSO {
    int typeId = 0;                                   // index into the type table
    std::string name;                                 // for logs and tools
    LODLevel lods[MAX_LOD_LEVELS];                    // [0] near, [1] far
    std::vector<StateAnimationData> stateAnimations;  // at least one entry
    // Played instead of Idle's on a seat (a chair, a bench); without a sourceClip, Idle's.
    StateAnimationData seatedAnimation;
    // Set by the level, not the data file: when not empty, each slot is drawn with one of these
    // looks (its SlotLook's variant) in place of the lods' meshes.
    std::vector<LookVariant> lookVariants;
    int32_t lookSizeSteps = 0;  // slots differ in size by up to this many CrowdLook::SIZE_STEP

    // The entry for `state`, else the Idle entry (the loader requires one; a list built by
    // hand without it falls back to entry 0). Requires a non-empty stateAnimations.
    const StateAnimationData& GetAnimationForState(EntityState state) const;
};

// Parses the entity types of a JSON text; every state's "sourceClip" must be one of
// `knownClips`. On failure returns false and sets `error` to
// "<sourceName>: <json path>: <problem>"; `out` is then left empty.
bool ParseEntityConfigs(const std::string& text, const std::string& sourceName,
                        const std::vector<std::string>& knownClips,
                        std::vector<EntityConfigSO>& out, std::string& error);
// Reads and parses a file; a missing or unreadable file is an error of the same form.
bool LoadEntityConfigs(const std::string& path, const std::vector<std::string>& knownClips,
                       std::vector<EntityConfigSO>& out, std::string& error);

}  // namespace game
