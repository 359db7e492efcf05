// animation_texture.cpp — the material → animation texture links.
#include "engine/render/animation_texture.h"

#include "engine/core/log.h"  // Required for: Log

namespace eng {

namespace {

struct Link {
    const Material* material = nullptr;
    const AnimationTexture* texture = nullptr;
};

// A slot is free while its material is null. Removals leave gaps, so a search has to cover the
// whole array.
Link links_[AnimationTextures::MAX_LINKS];

}  // namespace

bool AnimationTextures::Set(const Material* material, const AnimationTexture* texture) {
    if (!material) return false;
    Link* free = nullptr;
    for (Link& l : links_) {
        if (l.material == material) {
            l.texture = texture;
            if (!texture) l.material = nullptr;
            return true;
        }
        // Remember the first gap but keep scanning: the material may be linked further on, and
        // filling the gap at once would give it two links, with Get returning the earlier.
        if (!l.material && !free) free = &l;
    }
    // Removing a link that was never set succeeds, even with all 16 slots taken.
    if (!texture) return true;
    if (!free) {
        Log::ErrorOnce("AnimationTextures: too many materials with animation textures");
        return false;
    }
    *free = {material, texture};
    return true;
}

const AnimationTexture* AnimationTextures::Get(const Material* material) {
    if (!material) return nullptr;
    for (const Link& l : links_)
        if (l.material == material) return l.texture;
    return nullptr;
}

void AnimationTextures::Clear() {
    for (Link& l : links_) l = Link{};
}

}  // namespace eng
