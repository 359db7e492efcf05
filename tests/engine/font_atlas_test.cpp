// The glyph atlas: coverage of the game's texts (Latin, Cyrillic, symbols), the replacement
// box, glyph pixels the right way up, bold against regular, kerning, missing and broken font
// files, and UTF-8 decoding of good and malformed text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/font_atlas.h"         // Required for: Glyph, FontAtlas, FontFace
#include "engine/ui/ui_draw.h"            // Required for: UITexture, UIDrawBatch
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture

namespace eng {
namespace {

std::vector<uint32_t> Decode(std::string_view s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) out.push_back(DecodeUtf8(s, i));
    return out;
}

// The atlas pixel at texture coordinates (bottom-up rows).
int PixelAt(Vec2 uv) {
    const UITexture& t = FontAtlas::texture();
    const int x = std::min(t.width - 1, static_cast<int>(uv.x * t.width));
    const int y = std::min(t.height - 1, static_cast<int>(uv.y * t.height));
    return t.pixels[static_cast<size_t>(y) * t.width + x];
}

// Sum of a texel row (0 = bottom) of a glyph's atlas rect.
int RowInk(const Glyph& g, int row) {
    const UITexture& t = FontAtlas::texture();
    const int x0 = static_cast<int>(g.uvMin.x * t.width + 0.5f);
    const int x1 = static_cast<int>(g.uvMax.x * t.width + 0.5f);
    const int y = static_cast<int>(g.uvMin.y * t.height + 0.5f) + row;
    int sum = 0;
    for (int x = x0; x < x1; ++x) sum += t.pixels[static_cast<size_t>(y) * t.width + x];
    return sum;
}

int GlyphRows(const Glyph& g) {
    return static_cast<int>((g.uvMax.y - g.uvMin.y) * FontAtlas::texture().height + 0.5f);
}

class FontAtlasTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FontAtlas::EnsureBuilt()); }
};

TEST_F(FontAtlasTest, IsOneAlphaTextureRegisteredWithTheBatch) {
    const UITexture& t = FontAtlas::texture();
    EXPECT_EQ(t.width, FontAtlas::WIDTH);
    EXPECT_EQ(t.height, FontAtlas::HEIGHT);
    EXPECT_EQ(t.channels, 1);
    EXPECT_EQ(t.pixels.size(), static_cast<size_t>(t.width) * t.height);
    ASSERT_GT(FontAtlas::textureId(), 0);
    EXPECT_EQ(UIDrawBatch::Texture(FontAtlas::textureId()), &t);
}

TEST_F(FontAtlasTest, CoversEnglishRussianAndTheGameSymbolsInBothFaces) {
    const char* texts[] = {
        "Attack speed +12.5% (Legendary)",
        "Сила удара: 42 — Щит, Ёжик, Юла, Эхо",
        "▲ ▼ 60° ×2 «» № ₽ …",
    };
    for (const char* text : texts)
        for (uint32_t cp : Decode(text))
            for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
                SCOPED_TRACE(testing::Message() << text << " U+" << std::hex << cp);
                EXPECT_TRUE(FontAtlas::Has(face, cp));
                const Glyph& g = FontAtlas::Find(face, cp);
                EXPECT_NE(&g, &FontAtlas::ReplacementBox());
                EXPECT_GT(g.advance, 0);
                EXPECT_EQ(g.hasInk(), cp != ' ');
            }
}

TEST_F(FontAtlasTest, EveryBlockItIsBuiltForIsThere) {
    struct Block {
        uint32_t first, last;
    };
    for (Block b : {Block{0x20, 0x7E}, Block{0xA0, 0xFF}, Block{0x400, 0x4FF}})
        for (uint32_t cp = b.first; cp <= b.last; ++cp) {
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << cp);
            EXPECT_TRUE(FontAtlas::Has(FontFace::Regular, cp));
            EXPECT_TRUE(FontAtlas::Has(FontFace::Bold, cp));
        }
    EXPECT_TRUE(FontAtlas::Has(FontFace::Regular, FontAtlas::REPLACEMENT));
}

// Every character outside ASCII in the game's text sources (comments aside) has a glyph, so a
// new text with a symbol the atlas lacks fails here rather than as boxes on a phone.
TEST_F(FontAtlasTest, CoversEveryCharacterOfTheGamesTexts) {
    namespace fs = std::filesystem;
    const fs::path root = MOONFORGE_SOURCE_DIR;
    std::vector<fs::path> files = {root / "game/localization/loc.cpp"};
    for (const char* dir : {"game/hud", "game/equipment"})
        for (const auto& e : fs::directory_iterator(root / dir))
            if (e.path().extension() == ".cpp") files.push_back(e.path());
    int nonAscii = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::string line;
        while (std::getline(in, line)) {
            const size_t comment = line.find("//");
            const std::string_view code = std::string_view(line).substr(0, comment);
            for (uint32_t cp : Decode(code)) {
                if (cp < 0x80) continue;
                ++nonAscii;
                EXPECT_TRUE(FontAtlas::Has(FontFace::Regular, cp) &&
                            FontAtlas::Has(FontFace::Bold, cp))
                    << file.filename() << ": U+" << std::hex << cp << " in: " << line;
            }
        }
    }
    EXPECT_GT(nonAscii, 100);  // the Russian texts were read
}

TEST_F(FontAtlasTest, ACodePointItLacksGivesTheReplacementBox) {
    const Glyph& box = FontAtlas::ReplacementBox();
    EXPECT_TRUE(box.hasInk());
    EXPECT_GT(box.advance, 0);
    for (uint32_t cp : {0x4E2Du, 0x1F600u, 0x0500u, 0x10FFFFu, 0x0080u}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << cp);
        EXPECT_FALSE(FontAtlas::Has(FontFace::Regular, cp));
        EXPECT_EQ(&FontAtlas::Find(FontFace::Regular, cp), &box);
        EXPECT_EQ(&FontAtlas::Find(FontFace::Bold, cp), &box);
    }
    // A hollow rectangle: ink on its edge, none in its middle.
    EXPECT_EQ(
        PixelAt(Vec2(box.uvMin.x + 0.5f / FontAtlas::WIDTH, 0.5f * (box.uvMin.y + box.uvMax.y))),
        255);
    EXPECT_EQ(PixelAt(0.5f * (box.uvMin + box.uvMax)), 0);
}

TEST_F(FontAtlasTest, GlyphPixelsAreTheRightWayUp) {
    // 'T' has its bar on top and its stem below; '_' sits low. The top texel row of T's rect
    // (highest v, rows bottom up) carries the bar.
    const Glyph& t = FontAtlas::Find(FontFace::Regular, 'T');
    const int rows = GlyphRows(t);
    ASSERT_GT(rows, 8);
    EXPECT_GT(RowInk(t, rows - 3), 3 * RowInk(t, 2));
    // Its quad stands on the baseline, cap height up.
    EXPECT_NEAR(t.quadMin.y, 0, 1.5f);
    EXPECT_NEAR(t.quadMax.y, 0.73f * FontAtlas::BAKE_EM_PX, 2.0f);
    // The quad and its atlas rect have the same size in pixels (rasterised 1:1).
    EXPECT_NEAR(t.quadMax.x - t.quadMin.x, (t.uvMax.x - t.uvMin.x) * FontAtlas::WIDTH, 0.01f);
    EXPECT_NEAR(t.quadMax.y - t.quadMin.y, rows, 0.01f);
    const Glyph& underscore = FontAtlas::Find(FontFace::Regular, '_');
    EXPECT_LT(underscore.quadMax.y, 0);
}

TEST_F(FontAtlasTest, BoldIsItsOwnFace) {
    const Glyph& regular = FontAtlas::Find(FontFace::Regular, 'W');
    const Glyph& bold = FontAtlas::Find(FontFace::Bold, 'W');
    EXPECT_GT(bold.advance, regular.advance);
    EXPECT_NE(bold.uvMin, regular.uvMin);
}

TEST_F(FontAtlasTest, VerticalMetricsAreInBakePixels) {
    // DejaVu Sans: ascent 1901, descent -483 of 2048 units per em.
    EXPECT_NEAR(FontAtlas::ascent(), 1901.0f / 2048 * FontAtlas::BAKE_EM_PX, 0.01f);
    EXPECT_NEAR(FontAtlas::descent(), -483.0f / 2048 * FontAtlas::BAKE_EM_PX, 0.01f);
    EXPECT_GE(FontAtlas::lineGap(), 0);
}

TEST_F(FontAtlasTest, KerningComesFromTheFontsPairs) {
    auto kern = [](FontFace f, uint32_t a, uint32_t b) {
        return FontAtlas::Kerning(f, FontAtlas::Find(f, a), FontAtlas::Find(f, b));
    };
    // DejaVu Sans pulls A and V together, and T and o.
    EXPECT_LT(kern(FontFace::Regular, 'A', 'V'), -1.0f);
    EXPECT_LT(kern(FontFace::Regular, 'T', 'o'), -1.0f);
    EXPECT_LT(kern(FontFace::Bold, 'A', 'V'), -1.0f);
    // Order matters, and unrelated pairs have none.
    EXPECT_EQ(kern(FontFace::Regular, 'o', 'T'), 0);
    EXPECT_EQ(kern(FontFace::Regular, 'o', 'o'), 0);
    EXPECT_EQ(FontAtlas::Kerning(FontFace::Regular, FontAtlas::ReplacementBox(),
                                 FontAtlas::Find(FontFace::Regular, 'V')),
              0);
}

struct Utf8Case {
    const char* what;
    std::string bytes;
    std::vector<uint32_t> want;
};

TEST(FontAtlasUtf8, DecodesGoodTextAndReplacesMalformedSequences) {
    const uint32_t R = FontAtlas::REPLACEMENT;
    const Utf8Case cases[] = {
        {"ascii", "Ab1", {'A', 'b', '1'}},
        {"two bytes", "\xD0\x96\xC2\xB0", {0x416, 0xB0}},
        {"three bytes", "\xE2\x96\xB2\xE2\x80\x94", {0x25B2, 0x2014}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"stray continuation", "a\x80z", {'a', R, 'z'}},
        {"truncated at the end", "a\xE2\x96", {'a', R}},
        {"cut by a plain byte", "\xE2\x96z", {R, 'z'}},
        {"lead without continuation", "\xD0 ", {R, ' '}},
        {"overlong two bytes", "\xC0\xAF", {R, R}},
        {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"never a lead", "\xF5\xFF", {R, R}},
        {"nul passes", std::string("a\0b", 3), {'a', 0, 'b'}},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.bytes), c.want);
    }
}

TEST(FontAtlasUtf8, NeverReadsPastTheView) {
    // The bytes after the view would complete the sequence; the view must end it.
    const char buffer[] = "\xE2\x96\xB2";
    const std::string_view cut(buffer, 2);
    size_t i = 0;
    EXPECT_EQ(DecodeUtf8(cut, i), FontAtlas::REPLACEMENT);
    EXPECT_EQ(i, 2u);
    i = cut.size();
    EXPECT_EQ(DecodeUtf8(cut, i), FontAtlas::REPLACEMENT);  // at the end: still moves on
    EXPECT_GT(i, cut.size());
}

// Rebuilds from broken files, then puts the real atlas back for the other tests.
class FontAtlasFiles : public ::testing::Test {
protected:
    void TearDown() override {
        ASSERT_TRUE(FontAtlas::Build(FontAtlas::REGULAR_FILE, FontAtlas::BOLD_FILE));
    }
};

TEST_F(FontAtlasFiles, AMissingOrBrokenFileIsOneErrorAndAnEmptyAtlas) {
    const std::string notAFont = std::filesystem::temp_directory_path() / "mf_not_a_font.ttf";
    {
        std::ofstream out(notAFont, std::ios::binary);
        const char bytes[] =
            "\x00\x01\x00\x00\xFF\xFF this is not a font, though it starts like one";
        out.write(bytes, sizeof bytes - 1);
    }
    const std::string truncated = std::filesystem::temp_directory_path() / "mf_truncated.ttf";
    {
        std::ifstream in(FontAtlas::REGULAR_FILE, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        std::ofstream out(truncated, std::ios::binary);
        out << all.str().substr(0, 4096);
    }
    const std::string empty = std::filesystem::temp_directory_path() / "mf_empty.ttf";
    std::ofstream{empty};
    struct Case {
        const char *regular, *bold, *blamed, *what;
    };
    const Case cases[] = {
        {"/nonexistent/DejaVuSans.ttf", FontAtlas::BOLD_FILE, "/nonexistent/DejaVuSans.ttf",
         "cannot read"},
        {FontAtlas::REGULAR_FILE, "/nonexistent/Bold.ttf", "/nonexistent/Bold.ttf", "cannot read"},
        {notAFont.c_str(), FontAtlas::BOLD_FILE, notAFont.c_str(), "not a TrueType"},
        {truncated.c_str(), FontAtlas::BOLD_FILE, truncated.c_str(), "not a TrueType"},
        {FontAtlas::REGULAR_FILE, empty.c_str(), empty.c_str(), "not a TrueType"},
        {FontAtlas::REGULAR_FILE, "/tmp", "/tmp", "cannot read"},
        {nullptr, FontAtlas::BOLD_FILE, "(none)", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blamed);
        test::LogCapture log;
        EXPECT_FALSE(FontAtlas::Build(c.regular, c.bold));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(c.blamed));
        EXPECT_TRUE(log.Contains(c.what));
        EXPECT_FALSE(FontAtlas::ready());
        EXPECT_FALSE(FontAtlas::Has(FontFace::Regular, 'A'));
        EXPECT_EQ(&FontAtlas::Find(FontFace::Regular, 'A'), &FontAtlas::ReplacementBox());
        EXPECT_EQ(FontAtlas::texture().pixels.size(),
                  static_cast<size_t>(FontAtlas::WIDTH) * FontAtlas::HEIGHT);
        EXPECT_EQ(FontAtlas::ascent(), 0);
        // Once tried, EnsureBuilt does not retry every frame.
        EXPECT_FALSE(FontAtlas::EnsureBuilt());
    }
    std::filesystem::remove(notAFont);
    std::filesystem::remove(empty);
    std::filesystem::remove(truncated);
}

// A font cut to fewer characters (the web page ships such subsets) still builds: the code
// points it lacks draw the replacement box, the rest draw as before. Liberation Sans stands in
// for such a font: it has Latin and Cyrillic but none of ★ ✓ ✕ ▶ ₽.
TEST_F(FontAtlasFiles, AFontLackingSomeCodePointsBuildsAndBoxesThem) {
    const char* partial = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    test::LogCapture log;
    ASSERT_TRUE(FontAtlas::Build(FontAtlas::REGULAR_FILE, partial));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    for (uint32_t cp : {0x2605u, 0x2713u, 0x2715u, 0x25B6u, 0x20BDu}) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << cp);
        EXPECT_FALSE(FontAtlas::Has(FontFace::Bold, cp));
        EXPECT_EQ(&FontAtlas::Find(FontFace::Bold, cp), &FontAtlas::ReplacementBox());
        EXPECT_TRUE(FontAtlas::Has(FontFace::Regular, cp));
    }
    for (uint32_t cp : {uint32_t{'A'}, 0x0416u, 0x00D7u}) {  // A, Ж, ×
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << cp);
        ASSERT_TRUE(FontAtlas::Has(FontFace::Bold, cp));
        EXPECT_TRUE(FontAtlas::Find(FontFace::Bold, cp).hasInk());
    }
}

TEST_F(FontAtlasFiles, ARebuildKeepsTheTextureIdAndBumpsItsVersion) {
    ASSERT_TRUE(FontAtlas::EnsureBuilt());
    const int32_t id = FontAtlas::textureId();
    const uint32_t version = FontAtlas::texture().version;
    ASSERT_TRUE(FontAtlas::Build(FontAtlas::REGULAR_FILE, FontAtlas::BOLD_FILE));
    EXPECT_EQ(FontAtlas::textureId(), id);
    EXPECT_GT(FontAtlas::texture().version, version);
}

}  // namespace
}  // namespace eng
