// font_atlas.h — the glyphs the UI draws text with, in one alpha texture.
//
// Built once at start-up (the first canvas asks for it) with stb_truetype from DejaVu Sans and
// DejaVu Sans Bold (Debian's fonts-dejavu-core): Basic Latin, Latin-1, Cyrillic U+0400–U+04FF
// and the symbols the game's texts use (dashes, quotes, arrows, ▲ ▼, °, ×, …, ₽ and the
// like), rasterised at BAKE_EM_PX pixels per em into a WIDTH × HEIGHT A8 UITexture registered with
// UIDrawBatch. Each glyph has its quad relative to the pen on the baseline, its texture
// coordinates and its advance, all in bake pixels (scale by fontPx / BAKE_EM_PX); kerning pairs
// come from the font's kern table. A code point the atlas lacks draws the replacement box (a
// hollow rectangle of its own). A font file that is missing or unreadable is one error; the
// atlas then stays empty, ready() is false and the UI draws no text.
//
// DecodeUtf8 reads text for it: malformed UTF-8 gives U+FFFD and never reads past the end.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/mathf.h"  // Required for: Vec2
#include "engine/ui/ui_draw.h"  // Required for: UITexture

namespace eng {

enum class FontFace : uint8_t { Regular, Bold, Count };

struct Glyph {
    Vec2 quadMin{0.0f};  // bake pixels from the pen on the baseline, y up: bottom left
    Vec2 quadMax{0.0f};  // top right; equal to quadMin when there is no ink (a space)
    Vec2 uvMin{0.0f};    // atlas coordinates of quadMin
    Vec2 uvMax{0.0f};    // atlas coordinates of quadMax
    float advance = 0;   // bake pixels the pen moves on
    int16_t index = -1;  // position in the atlas's code point list (kerning); -1: the box
    bool hasInk() const { return quadMax.x > quadMin.x && quadMax.y > quadMin.y; }
};

class FontAtlas {
public:
    static constexpr float BAKE_EM_PX = 48;  // pixels per em the glyphs are rasterised at
    static constexpr int WIDTH = 2048;       // atlas texture size
    static constexpr int HEIGHT = 1024;
    static constexpr uint32_t REPLACEMENT = 0xFFFD;  // what malformed UTF-8 decodes to
    static constexpr const char* REGULAR_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* BOLD_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Builds from the DejaVu files the first time; later calls return ready() without retrying.
    static bool EnsureBuilt();
    // (Re)builds from these files. On failure logs one error naming the file and what is wrong,
    // leaves the atlas empty and returns false.
    static bool Build(const char* regularFile, const char* boldFile);
    static bool ready() { return ready_; }

    // The atlas texture and its UIDrawBatch id (0 until the first build registers it).
    static const UITexture& texture() { return texture_; }
    static int32_t textureId() { return textureId_; }

    // The glyph of a code point; the replacement box when the atlas lacks it (or is empty).
    static const Glyph& Find(FontFace face, uint32_t codepoint);
    // Whether the font gave the atlas a glyph for the code point.
    static bool Has(FontFace face, uint32_t codepoint);
    static const Glyph& ReplacementBox() { return box_; }
    // Kerning adjustment in bake pixels between two glyphs of one face (0 without a pair).
    static float Kerning(FontFace face, const Glyph& left, const Glyph& right);

    // Vertical metrics of the regular face in bake pixels: ascent above the baseline (> 0),
    // descent below it (< 0), extra gap between lines.
    static float ascent() { return ascent_; }
    static float descent() { return descent_; }
    static float lineGap() { return lineGap_; }

    // The code points the atlas is built for, in ascending order.
    static int codepointCount();
    static uint32_t CodepointAt(int i);

private:
    friend struct FontAtlasBuilder;
    static inline UITexture texture_;
    static inline int32_t textureId_ = 0;
    static inline bool ready_ = false;
    static inline bool attempted_ = false;  // EnsureBuilt has run a build
    static inline Glyph box_;
    static inline float ascent_ = 0;
    static inline float descent_ = 0;
    static inline float lineGap_ = 0;
};

// The code point that starts at s[i]; moves i past what it read, by at least one byte. A
// malformed sequence (a stray continuation byte, a truncated, overlong or surrogate sequence, a
// value past U+10FFFF) gives REPLACEMENT and consumes its longest well-formed prefix.
uint32_t DecodeUtf8(std::string_view s, size_t& i);

}  // namespace eng
