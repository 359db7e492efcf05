// glyph_atlas.cpp — rasterising the damage numbers' glyphs with stb_truetype.
#include "engine/render/gl/glyph_atlas.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace eng::gl {

namespace {

// Turns a font file into a single-channel atlas of glyph cells and lets callers read it back by
// glyph and pixel. Build loads the whole file through ReadFile, which rejects an empty one, then
// draws each glyph into a scratch cell and copies it into the texture. Coverage finds pixels by
// the same cell layout, so the two must change together.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return !out.empty();
}

}  // namespace

bool GlyphAtlas::Build(const std::string& fontPath, std::string& why) {
    std::vector<unsigned char> font;
    if (!ReadFile(fontPath, font)) {
        why = "cannot read the font " + fontPath;
        return false;
    }
    stbtt_fontinfo info;
    // The font info keeps pointing into the font vector, so that vector must outlive every stbtt
    // call below.
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        why = "not a TrueType font: " + fontPath;
        return false;
    }
    const int side = GRID * CELL;
    texture_.width = side;
    texture_.height = side;
    texture_.channels = 1;
    // Zero is no coverage, so the space and glyphs without ink need no drawing. Both failure
    // returns come earlier and leave a previously built atlas untouched.
    texture_.pixels.assign(static_cast<size_t>(side) * side, 0);

    const float scale = stbtt_ScaleForPixelHeight(&info, CELL * 0.95f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Digits sit on a baseline a little above the cell's bottom, so their body is centred.
    const int baselineFromTop = static_cast<int>(CELL * 0.5f + 0.36f * CELL);
    std::vector<unsigned char> glyph(static_cast<size_t>(CELL) * CELL);
    for (int g = 0; g < GLYPHS; ++g) {
        const int codepoint = static_cast<unsigned char>(CHARS[g]);
        if (codepoint == ' ') continue;
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
        // Limits an oversized glyph to its cell, cutting off the excess instead of spilling into a
        // neighbour.
        const int w = std::min(x1 - x0, CELL), h = std::min(y1 - y0, CELL);
        if (w <= 0 || h <= 0) continue;
        std::fill(glyph.begin(), glyph.end(), 0);
        stbtt_MakeCodepointBitmap(&info, glyph.data(), w, h, CELL, scale, scale, codepoint);
        const int left = (CELL - w) / 2;
        // y0 is measured from the baseline and is negative above it: with the baseline at 55 and
        // y0 at -44, the glyph starts at row 11. The clamp keeps its full height inside the cell.
        const int top = std::clamp(baselineFromTop + y0, 0, CELL - h);
        // Glyph 5 lands in column 1, row 1, so its cell starts at (64, 64); a bitmap row 11 below
        // the cell's top goes to atlas row 64 + 63 - 11 = 116.
        const int cellX = (g % GRID) * CELL, cellY = (g / GRID) * CELL;
        for (int y = 0; y < h; ++y) {
            // Atlas rows run bottom up; the bitmap's run top down.
            const int row = cellY + (CELL - 1 - (top + y));
            for (int x = 0; x < w; ++x)
                texture_.pixels[static_cast<size_t>(row) * side + cellX + left + x] =
                    glyph[static_cast<size_t>(y) * CELL + x];
        }
    }
    ++texture_.version;
    return true;
}

// Returns 0 for an unbuilt atlas or anything out of range. For glyph 5 at (10, 52) it reads atlas
// pixel (74, 116).
int GlyphAtlas::Coverage(int glyph, int x, int y) const {
    if (!valid() || glyph < 0 || glyph >= GLYPHS || x < 0 || y < 0 || x >= CELL || y >= CELL)
        return 0;
    const int side = GRID * CELL;
    const int px = (glyph % GRID) * CELL + x, py = (glyph / GRID) * CELL + y;
    return texture_.pixels[static_cast<size_t>(py) * side + px];
}

}  // namespace eng::gl
