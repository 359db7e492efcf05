// ui_draw.h — the user interface as the renderer draws it: textured, coloured quads.
//
// Each frame the UI pass turns the widget model (canvas, rect transforms, texts, images) into
// a batch of screen-space quads in drawing order, each sampling one texture (the font atlas,
// a sprite's picture, or plain white) and tinted by a colour; the GL backend draws the batch on
// top of the 3D frame, tests read it. Textures are CPU images registered once (RGBA8 or A8);
// the backend uploads each the first time it sees it and again when its version changes.
// Fixed capacity, no allocation per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.h"  // Required for: Color
#include "engine/core/mathf.h"  // Required for: Vec2

namespace eng {

struct UITexture {
    int width = 0;
    int height = 0;
    int channels = 4;             // 4 = RGBA8, 1 = alpha only (glyphs)
    std::vector<uint8_t> pixels;  // width × height × channels, rows bottom up
    uint32_t version = 1;         // bumped when the pixels change
};

struct UIQuad {
    Vec2 min{0.0f};  // screen pixels, origin bottom left
    Vec2 max{0.0f};
    Vec2 uvMin{0.0f};  // texture coordinates
    Vec2 uvMax{1.0f};
    Color color = WHITE;  // multiplies the texture
    int32_t texture = 0;  // UIDrawBatch texture id; 0 = plain white
};

class UIDrawBatch {
public:
    static constexpr int MAX_QUADS = 8192;
    static constexpr int MAX_TEXTURES = 64;

    // Registers a texture that lives for the run; returns its id (>= 1), 0 when full.
    static int32_t RegisterTexture(const UITexture* texture);
    static const UITexture* Texture(int32_t id);
    static int textureCount() { return textureCount_; }

    static void Clear() { quadCount_ = 0; }
    // Appends a quad; false (and one error) when the batch is full.
    static bool Add(const UIQuad& q);
    static int count() { return quadCount_; }
    static const UIQuad& at(int i) { return quads_[i].quad; }

private:
    // A slot starts as zero bytes: Add writes it before at() reads it, and an array of
    // UIQuad's defaults would sit in the program's initialised data (300 KB on the web).
    union QuadSlot {
        constexpr QuadSlot() : unused() {}
        char unused;
        UIQuad quad;
    };
    static inline QuadSlot quads_[MAX_QUADS];
    static inline int quadCount_ = 0;
    static inline const UITexture* textures_[MAX_TEXTURES] = {};
    static inline int textureCount_ = 0;
};

}  // namespace eng
