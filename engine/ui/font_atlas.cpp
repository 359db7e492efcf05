// font_atlas.cpp — rasterising DejaVu Sans (regular and bold) into the UI's glyph atlas, glyph
// and kerning look-ups, and UTF-8 decoding.
#include "engine/ui/font_atlas.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"  // Required for: Log

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// Debian's headers live in /usr/include/stb: found as <stb/...> from the system include path,
// or directly where the build names that directory (pkg-config stb; the web build).
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#if __has_include(<stb_rect_pack.h>)
#include <stb_rect_pack.h>
#else
#include <stb/stb_rect_pack.h>
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#if __has_include(<stb_truetype.h>)
#include <stb_truetype.h>
#else
#include <stb/stb_truetype.h>
#endif
#pragma GCC diagnostic pop

namespace eng {

namespace {

constexpr int FACES = static_cast<int>(FontFace::Count);
constexpr int PADDING = 2;          // empty texels around each glyph, so filtering never bleeds
constexpr int BOX_STRIP = 48;       // top rows of the atlas kept for the replacement box
constexpr uint32_t DIRECT = 0x500;  // code points below this are found by table

struct Range {
    uint32_t first, last;  // inclusive
};

// What the atlas holds: Latin, Latin-1, Cyrillic, then the symbols of the game's texts and a
// few more a designer reaches for (ascending, no overlaps).
constexpr Range RANGES[] = {
    {0x0020, 0x007E},  // Basic Latin
    {0x00A0, 0x00FF},  // Latin-1 (°, ×, ², «», ...)
    {0x0400, 0x04FF},  // Cyrillic
    {0x2013, 0x2014},  // – —
    {0x2018, 0x2019},  // ‘ ’
    {0x201C, 0x201E},  // “ ” „
    {0x2022, 0x2022},  // •
    {0x2026, 0x2026},  // …
    {0x20AC, 0x20AC},  // €
    {0x20BD, 0x20BD},  // ₽
    {0x2116, 0x2116},  // №
    {0x2190, 0x2193},  // ← ↑ → ↓
    {0x2212, 0x2212},  // −
    {0x221E, 0x221E},  // ∞
    {0x2264, 0x2265},  // ≤ ≥
    {0x25B2, 0x25B2},  // ▲
    {0x25B6, 0x25B6},  // ▶
    {0x25BC, 0x25BC},  // ▼
    {0x25C0, 0x25C0},  // ◀
    {0x25CF, 0x25CF},  // ●
    {0x2605, 0x2605},  // ★
    {0x2713, 0x2713},  // ✓
    {0x2715, 0x2715},  // ✕
    {0xFFFD, 0xFFFD},  // replacement character
};

constexpr int CountCodepoints() {
    int n = 0;
    for (const Range& r : RANGES) n += static_cast<int>(r.last - r.first + 1);
    return n;
}
constexpr int CODEPOINTS = CountCodepoints();

struct KernPair {
    uint32_t key;   // left index << 16 | right index
    float advance;  // bake pixels
};

// Everything the look-ups read; filled by the builder, never touched per frame.
struct AtlasData {
    uint32_t codepoints[CODEPOINTS] = {};  // ascending
    int16_t direct[DIRECT] = {};           // code point -> index, -1: none
    Glyph glyphs[FACES][CODEPOINTS] = {};  // per face
    bool present[FACES][CODEPOINTS] = {};  // the font had the glyph and it was packed
    std::vector<KernPair> kerning[FACES];  // sorted by key
};

AtlasData& Data() {
    static AtlasData d = [] {
        AtlasData a;
        int n = 0;
        for (const Range& r : RANGES)
            for (uint32_t c = r.first; c <= r.last; ++c) a.codepoints[n++] = c;
        std::fill(std::begin(a.direct), std::end(a.direct), int16_t{-1});
        for (int i = 0; i < n; ++i)
            if (a.codepoints[i] < DIRECT) a.direct[a.codepoints[i]] = static_cast<int16_t>(i);
        return a;
    }();
    return d;
}

int IndexOf(uint32_t cp) {
    const AtlasData& d = Data();
    if (cp < DIRECT) return d.direct[cp];
    const uint32_t* end = d.codepoints + CODEPOINTS;
    const uint32_t* it = std::lower_bound(d.codepoints, end, cp);
    return it != end && *it == cp ? static_cast<int>(it - d.codepoints) : -1;
}

constexpr long MAX_FONT_BYTES = 32L << 20;  // no font is larger (a directory reports more)

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return false;
    out.clear();
    // Sized from the file first: growing by doubling would hold up to twice the font's size
    // while the atlas is built.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0 && size <= MAX_FONT_BYTES) out.reserve(static_cast<size_t>(size));
        std::rewind(f);
    }
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// stb_truetype trusts the file; this checks what it reads first: a TrueType header whose table
// directory, and every table it lists, lie inside the file.
bool LooksLikeTrueType(const std::vector<unsigned char>& f) {
    if (f.size() < 12) return false;
    const uint32_t tag = BigEndian32(f.data());
    if (tag != 0x00010000u && tag != 0x74727565u) return false;  // 1.0 or 'true'
    const size_t tables = size_t{f[4]} << 8 | f[5];
    if (tables == 0 || 12 + 16 * tables > f.size()) return false;
    for (size_t t = 0; t < tables; ++t) {
        const unsigned char* entry = f.data() + 12 + 16 * t;
        const uint64_t offset = BigEndian32(entry + 8), length = BigEndian32(entry + 12);
        if (offset + length > f.size()) return false;
    }
    return true;
}

}  // namespace

// Builds the atlas; a friend of FontAtlas so it can fill the statics.
struct FontAtlasBuilder {
    struct Face {
        const char* file;                  // where it came from, for messages
        std::vector<unsigned char> bytes;  // the whole font file
        stbtt_fontinfo info;               // stb's view of it
    };

    static bool Fail(const char* file, const char* what) {
        Log::Error("FontAtlas: {0} '{1}' (Debian package fonts-dejavu-core); the UI draws no text",
                   what, file ? file : "(none)");
        return false;
    }

    static bool Load(Face& face) {
        if (!ReadFile(face.file, face.bytes)) return Fail(face.file, "cannot read the font file");
        if (!LooksLikeTrueType(face.bytes) || !stbtt_InitFont(&face.info, face.bytes.data(), 0))
            return Fail(face.file, "not a TrueType font file");
        return true;
    }

    static void Clear() {
        AtlasData& d = Data();
        for (int f = 0; f < FACES; ++f) {
            std::fill(std::begin(d.glyphs[f]), std::end(d.glyphs[f]), Glyph{});
            std::fill(std::begin(d.present[f]), std::end(d.present[f]), false);
            d.kerning[f].clear();
        }
        FontAtlas::ready_ = false;
        FontAtlas::box_ = Glyph{};
        FontAtlas::ascent_ = FontAtlas::descent_ = FontAtlas::lineGap_ = 0;
        UITexture& t = FontAtlas::texture_;
        t.width = FontAtlas::WIDTH;
        t.height = FontAtlas::HEIGHT;
        t.channels = 1;
        t.pixels.assign(static_cast<size_t>(t.width) * t.height, 0);
        ++t.version;
    }

    // Atlas coordinates of a rect given top down in the packing bitmap (rows from the top).
    static void SetUv(Glyph& g, int x0, int y0, int x1, int y1) {
        const float w = FontAtlas::WIDTH, h = FontAtlas::HEIGHT;
        g.uvMin = Vec2(x0 / w, (h - y1) / h);
        g.uvMax = Vec2(x1 / w, (h - y0) / h);
    }

    // stb writes an entry only for a glyph it placed, at least the padding away from the
    // bitmap's corner, so a placed entry is never all zero (blank glyphs have no rect).
    static bool Placed(const stbtt_packedchar& p) {
        return p.x0 != 0 || p.y0 != 0 || p.x1 != 0 || p.y1 != 0 || p.xadvance != 0;
    }

    static bool Pack(Face* faces, std::vector<unsigned char>& bitmap) {
        AtlasData& d = Data();
        const int w = FontAtlas::WIDTH;
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, bitmap.data() + BOX_STRIP * w, w, FontAtlas::HEIGHT - BOX_STRIP,
                             w, PADDING, nullptr))
            return Fail(faces[0].file, "cannot start packing glyphs from");
        stbtt_PackSetSkipMissingCodepoints(&pc, 1);
        std::vector<stbtt_packedchar> packed(CODEPOINTS);
        std::vector<int> codepoints(CODEPOINTS);
        for (int i = 0; i < CODEPOINTS; ++i) codepoints[i] = static_cast<int>(d.codepoints[i]);
        bool ok = true;
        for (int f = 0; f < FACES && ok; ++f) {
            stbtt_pack_range range{};
            range.font_size = STBTT_POINT_SIZE(FontAtlas::BAKE_EM_PX);
            range.array_of_unicode_codepoints = codepoints.data();
            range.num_chars = CODEPOINTS;
            range.chardata_for_range = packed.data();
            std::fill(packed.begin(), packed.end(), stbtt_packedchar{});
            // stb also reports a code point the font lacks (the web page's fonts are cut to the
            // game's texts) as a failure, so what counts is whether every glyph the font has
            // got its place.
            stbtt_PackFontRanges(&pc, faces[f].bytes.data(), 0, &range, 1);
            for (int i = 0; i < CODEPOINTS && ok; ++i)
                if (stbtt_FindGlyphIndex(&faces[f].info, codepoints[i]) != 0 && !Placed(packed[i]))
                    ok = Fail(faces[f].file, "glyphs do not fit the atlas texture for");
            for (int i = 0; i < CODEPOINTS && ok; ++i) {
                if (stbtt_FindGlyphIndex(&faces[f].info, codepoints[i]) == 0) continue;
                const stbtt_packedchar& p = packed[i];
                Glyph& g = d.glyphs[f][i];
                g.index = static_cast<int16_t>(i);
                g.advance = p.xadvance;
                if (p.x1 > p.x0 && p.y1 > p.y0) {
                    g.quadMin = Vec2(p.xoff, -p.yoff2);
                    g.quadMax = Vec2(p.xoff2, -p.yoff);
                    SetUv(g, p.x0, p.y0 + BOX_STRIP, p.x1, p.y1 + BOX_STRIP);
                }
                d.present[f][i] = true;
            }
        }
        stbtt_PackEnd(&pc);
        return ok;
    }

    // A hollow rectangle, cap height tall, in the strip above the packed glyphs.
    static void DrawBox(std::vector<unsigned char>& bitmap) {
        const int w = FontAtlas::WIDTH;
        const int bw = 26, bh = 34, line = 3, x0 = PADDING, y0 = PADDING;  // bake pixels
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x) {
                const bool edge = x < line || x >= bw - line || y < line || y >= bh - line;
                if (edge) bitmap[static_cast<size_t>(y0 + y) * w + x0 + x] = 255;
            }
        Glyph& g = FontAtlas::box_;
        g.quadMin = Vec2(3, 0);
        g.quadMax = Vec2(3 + bw, bh);
        g.advance = bw + 6;
        g.index = -1;
        SetUv(g, x0, y0, x0 + bw, y0 + bh);
    }

    static void Kerning(Face* faces) {
        AtlasData& d = Data();
        for (int f = 0; f < FACES; ++f) {
            const stbtt_fontinfo& info = faces[f].info;
            const int n = stbtt_GetKerningTableLength(&info);
            if (n <= 0) continue;
            std::vector<stbtt_kerningentry> table(static_cast<size_t>(n));
            stbtt_GetKerningTable(&info, table.data(), n);
            // Font glyph id -> our index, for the glyphs we have.
            std::vector<int16_t> ours(static_cast<size_t>(std::max(info.numGlyphs, 1)), -1);
            for (int i = 0; i < CODEPOINTS; ++i) {
                const int gid = stbtt_FindGlyphIndex(&info, static_cast<int>(d.codepoints[i]));
                if (gid > 0 && gid < info.numGlyphs)
                    ours[static_cast<size_t>(gid)] = static_cast<int16_t>(i);
            }
            const float scale = stbtt_ScaleForMappingEmToPixels(&info, FontAtlas::BAKE_EM_PX);
            auto mapped = [&](int gid) {
                return gid >= 0 && gid < info.numGlyphs ? ours[static_cast<size_t>(gid)]
                                                        : int16_t{-1};
            };
            for (const stbtt_kerningentry& e : table) {
                const int16_t a = mapped(e.glyph1), b = mapped(e.glyph2);
                if (a < 0 || b < 0 || e.advance == 0) continue;
                d.kerning[f].push_back(
                    {static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(b), e.advance * scale});
            }
            std::sort(d.kerning[f].begin(), d.kerning[f].end(),
                      [](const KernPair& x, const KernPair& y) { return x.key < y.key; });
        }
    }

    static void Metrics(const Face& regular) {
        int asc = 0, desc = 0, gap = 0;
        stbtt_GetFontVMetrics(&regular.info, &asc, &desc, &gap);
        const float scale = stbtt_ScaleForMappingEmToPixels(&regular.info, FontAtlas::BAKE_EM_PX);
        FontAtlas::ascent_ = asc * scale;
        FontAtlas::descent_ = desc * scale;
        FontAtlas::lineGap_ = gap * scale;
    }

    // The glyphs are packed top down in the texture's own pixels; its rows are bottom up, so
    // they are turned over in place (no second atlas-sized buffer while the atlas is built).
    static void TurnOver() {
        UITexture& t = FontAtlas::texture_;
        const size_t w = static_cast<size_t>(t.width);
        for (int r = 0; r < t.height / 2; ++r) {
            unsigned char* top = t.pixels.data() + static_cast<size_t>(r) * w;
            std::swap_ranges(top, top + w,
                             t.pixels.data() + static_cast<size_t>(t.height - 1 - r) * w);
        }
        ++t.version;
    }

    static bool Run(const char* regularFile, const char* boldFile) {
        Clear();
        if (FontAtlas::textureId_ == 0)
            FontAtlas::textureId_ = UIDrawBatch::RegisterTexture(&FontAtlas::texture_);
        Face faces[FACES];
        faces[0].file = regularFile;
        faces[1].file = boldFile;
        for (Face& f : faces)
            if (!Load(f)) return false;
        std::vector<unsigned char>& bitmap = FontAtlas::texture_.pixels;  // cleared, top down
        if (!Pack(faces, bitmap)) {
            Clear();
            return false;
        }
        DrawBox(bitmap);
        Kerning(faces);
        Metrics(faces[0]);
        TurnOver();
        FontAtlas::ready_ = true;
        return true;
    }
};

bool FontAtlas::EnsureBuilt() {
    if (!attempted_) {
        attempted_ = true;
        Build(REGULAR_FILE, BOLD_FILE);
    }
    return ready_;
}

bool FontAtlas::Build(const char* regularFile, const char* boldFile) {
    attempted_ = true;
    return FontAtlasBuilder::Run(regularFile, boldFile);
}

const Glyph& FontAtlas::Find(FontFace face, uint32_t codepoint) {
    const int f = static_cast<int>(face);
    const int i = IndexOf(codepoint);
    if (!ready_ || f < 0 || f >= FACES || i < 0 || !Data().present[f][i]) return box_;
    return Data().glyphs[f][i];
}

bool FontAtlas::Has(FontFace face, uint32_t codepoint) {
    const int f = static_cast<int>(face);
    const int i = IndexOf(codepoint);
    return ready_ && f >= 0 && f < FACES && i >= 0 && Data().present[f][i];
}

float FontAtlas::Kerning(FontFace face, const Glyph& left, const Glyph& right) {
    const int f = static_cast<int>(face);
    if (f < 0 || f >= FACES || left.index < 0 || right.index < 0) return 0;
    const std::vector<KernPair>& pairs = Data().kerning[f];
    const uint32_t key =
        static_cast<uint32_t>(left.index) << 16 | static_cast<uint32_t>(right.index);
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), key,
                                     [](const KernPair& p, uint32_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key ? it->advance : 0;
}

int FontAtlas::codepointCount() {
    return CODEPOINTS;
}

uint32_t FontAtlas::CodepointAt(int i) {
    return i >= 0 && i < CODEPOINTS ? Data().codepoints[i] : 0;
}

namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    if (i >= s.size()) {
        ++i;
        return FontAtlas::REPLACEMENT;
    }
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra;                           // continuation bytes the lead asks for
    uint32_t cp;                         // bits so far
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // no overlong forms
        if (lead == 0xED) hi = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // no overlong forms
        if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
    } else {
        ++i;  // a stray continuation byte, C0/C1 (overlong) or F5..FF
        return FontAtlas::REPLACEMENT;
    }
    size_t at = i + 1;
    for (int k = 0; k < extra; ++k, ++at) {
        if (at >= s.size()) {
            i = at;
            return FontAtlas::REPLACEMENT;
        }
        const unsigned char b = static_cast<unsigned char>(s[at]);
        const bool ok = k == 0 ? (b >= lo && b <= hi) : IsContinuation(b);
        if (!ok) {
            i = at;  // the well-formed prefix is one replacement; b starts the next character
            return FontAtlas::REPLACEMENT;
        }
        cp = cp << 6 | (b & 0x3F);
    }
    i = at;
    return cp;
}

}  // namespace eng
