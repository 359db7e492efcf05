// glyph_atlas.h — the damage numbers' glyphs in one alpha texture.
//
// Sixteen cells in a 4×4 grid, in the damage numbers' glyph order: the digits 0..9, comma,
// minus, E, X, P and space. Each glyph is rasterised from a TrueType font (DejaVu Sans Bold)
// with stb_truetype, centred in its cell on a common baseline. Built once at start-up. When the
// font cannot be read the atlas is left empty and Build says why.
#pragma once

#include <string>

#include "engine/ui/ui_draw.h"  // Required for: UITexture

namespace eng::gl {

class GlyphAtlas {
public:
    static constexpr int GRID = 4;                            // cells across and down
    static constexpr int CELL = 64;                           // pixels per cell side
    static constexpr int GLYPHS = 16;                         // cells in use
    static constexpr const char* CHARS = "0123456789,-EXP ";  // by glyph index

    // Rasterises the glyphs of the font file at `fontPath`; false with `why` on failure.
    bool Build(const std::string& fontPath, std::string& why);
    const UITexture& texture() const { return texture_; }
    bool valid() const { return !texture_.pixels.empty(); }
    // Coverage 0..255 of the pixel (x, y) of a glyph's cell, y up from the cell's bottom.
    int Coverage(int glyph, int x, int y) const;

private:
    UITexture texture_;
};

}  // namespace eng::gl
