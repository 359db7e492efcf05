/*
 * Appends to fixed static arrays: texture ids last for the run, while quads pile up in drawing
 * order until Clear resets their count.
 */
#include "engine/ui/ui_draw.h"

#include <new>

#include "engine/core/log.h"  // Required for: Log

namespace eng {

int32_t UIDrawBatch::RegisterTexture(const UITexture* texture) {
    if (!texture || textureCount_ == MAX_TEXTURES) {
        Log::ErrorOnce("UIDrawBatch: cannot register the texture");
        return 0;
    }
    textures_[textureCount_++] = texture;
    return textureCount_;  // ids start at 1; 0 is plain white
}

const UITexture* UIDrawBatch::Texture(int32_t id) {
    return id >= 1 && id <= textureCount_ ? textures_[id - 1] : nullptr;
}

bool UIDrawBatch::Add(const UIQuad& q) {
    if (quadCount_ == MAX_QUADS) {
        Log::ErrorOnce("UIDrawBatch: more quads in one frame than the batch holds");
        return false;
    }
    // Placement new starts the quad's lifetime in the union, whose active member is unused until
    // then.
    new (&quads_[quadCount_++].quad) UIQuad(q);
    return true;
}

}  // namespace eng
