// crowd_animation_bake.cpp — baking the library and handing out windows.
#include "content/characters/crowd_animation_bake.h"

#include <fmt/format.h>

#include "content/characters/clip_library.h"  // Required for: FindClip, ClipNames
#include "content/characters/humanoid.h"      // Required for: DetachedSkeleton, HUMANOID_BONE_COUNT
#include "engine/core/log.h"                  // Required for: Log

namespace content {

// Relies on `clips` and `windows` running in parallel. The pointer leads into `windows`, so it
// holds only while that vector is left unchanged.
const eng::BakedClipWindow* CrowdAnimationAtlas::Find(std::string_view name) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i] == name) return &windows[i];
    return nullptr;
}

const CrowdAnimationAtlas& CrowdAnimations() {
    static const CrowdAnimationAtlas atlas = [] {
        CrowdAnimationAtlas a;
        DetachedSkeleton skeleton = BuildDetachedSkeleton();
        eng::AnimationBaker baker(HUMANOID_BONE_COUNT, BAKE_FPS);
        std::vector<int> indices;
        for (const std::string& name : ClipNames()) {
            // The names come from the same table FindClip searches, so the lookup finds a clip for
            // each of them and the dereference needs no check.
            const int index = baker.Bake(skeleton.root(), skeleton.bones, *FindClip(name));
            // A clip the baker turns down gets neither a name nor a window, which keeps the two
            // lists aligned. A type that names it is then reported by ApplyWindow.
            if (index < 0) continue;
            a.clips.push_back(name);
            indices.push_back(index);
        }
        for (int index : indices) a.windows.push_back(baker.Window(index));
        baker.WriteTexture(a.texture);
        return a;
    }();
    return atlas;
}

namespace {

void ApplyWindow(const CrowdAnimationAtlas& atlas, const std::string& type,
                 game::StateAnimationData& s) {
    const eng::BakedClipWindow* w = atlas.Find(s.sourceClip);
    if (!w) {
        eng::Log::ErrorOnce(
            fmt::format("ApplyCrowdAnimations: type '{}' names clip '{}', which was not baked",
                        type, s.sourceClip));
        return;
    }
    s.atlasOffset = w->atlasOffset;
    s.atlasScale = w->atlasScale;
    s.animLength = w->animLength;
}

}  // namespace

void ApplyCrowdAnimations(std::vector<game::EntityConfigSO>& types) {
    const CrowdAnimationAtlas& atlas = CrowdAnimations();
    for (game::EntityConfigSO& type : types) {
        for (game::StateAnimationData& s : type.stateAnimations) ApplyWindow(atlas, type.name, s);
        // Sitting is optional, so an empty name is passed over here. The states above have no such
        // test: each one is looked up, and a name without a window is logged.
        if (!type.seatedAnimation.sourceClip.empty())
            ApplyWindow(atlas, type.name, type.seatedAnimation);
    }
}

}  // namespace content
