// crowd_animation_bake.h — the crowd's animation texture, baked at start-up from the clips.
//
// Every clip of the clip library is sampled on the humanoid skeleton at BAKE_FPS into one
// texture (the AnimationBaker's layout); each entity type's states then take the window of the
// clip they name (atlasOffset, atlasScale, animLength). Baked once per process, on first use,
// on a skeleton outside any scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_bake.h"  // Required for: BakedClipWindow
#include "game/crowd/entity_config.h"         // Required for: EntityConfigSO

namespace content {

constexpr float BAKE_FPS = 30.0f;

struct CrowdAnimationAtlas {
    eng::AnimationTexture texture;              // every clip, HUMANOID_BONE_COUNT bones per row
    std::vector<std::string> clips;             // the baked clips' names
    std::vector<eng::BakedClipWindow> windows;  // their windows, in the same order

    // The window of clip `name`, or null.
    const eng::BakedClipWindow* Find(std::string_view name) const;
};

const CrowdAnimationAtlas& CrowdAnimations();

// Sets every state's atlasOffset, atlasScale and animLength from the window of its sourceClip,
// and the seated animation's where the type names one.
// A clip the atlas lacks leaves the entry as it was and is reported once (the loader refuses
// such names, so only hand-made types can have one).
void ApplyCrowdAnimations(std::vector<game::EntityConfigSO>& types);

}  // namespace content
