// The UI pass read through UIDrawBatch: images (colour, sprite textures, fill amounts), texts
// (font size and canvas scale, bold, colours, <pos>, line breaks, wrapping, alignment, unknown
// tags, malformed UTF-8, missing glyphs), what draws nothing, drawing order, the frame phase it
// runs in, its markup reading against ParseMarkup, and no allocation in steady frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/player_loop.h"     // Required for: PlayerLoop, LoopPhase, System
#include "engine/ui/canvas.h"             // Required for: Canvas, GetScreenRect
#include "engine/ui/font_atlas.h"         // Required for: Glyph, FontAtlas, FontFace
#include "engine/ui/markup.h"             // Required for: TextRun, MarkupStyle, ParseMarkup
#include "engine/ui/rect_transform.h"     // Required for: Rect, RectTransform
#include "engine/ui/ui_draw.h"            // Required for: UITexture, UIQuad, UIDrawBatch
#include "engine/ui/ui_input.h"           // Required for: UIInput
#include "engine/ui/ui_renderer.h"        // Required for: TextAlignment, UIRenderer, TextAnchor
#include "engine/ui/widgets.h"            // Required for: Text, Image, Button
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, EngineTest, RunFrames

namespace eng {
namespace {

constexpr Color RED{1, 0, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};
constexpr Color YELLOW{1, 1, 0, 1};

// Screen pixels per bake pixel for a font size at canvas scale 1.
float G(float fontSize) {
    return fontSize / FontAtlas::BAKE_EM_PX;
}
// Expected positions and uvs are taken from the atlas itself, so the tests hold for whatever
// metrics were baked and check only the layout built on them.
const Glyph& Gl(uint32_t cp, FontFace f = FontFace::Regular) {
    return FontAtlas::Find(f, cp);
}
// The descent is subtracted, so it counts as a negative offset below the baseline, and the line
// gap is added once per step.
float LineStep(float fontSize) {
    return (FontAtlas::ascent() - FontAtlas::descent() + FontAtlas::lineGap()) * G(fontSize);
}
// Pen advance of a run of one face, with kerning, in screen pixels.
float Measure(std::string_view s, float fontSize, FontFace f = FontFace::Regular) {
    // The width runs to the pen position after the last glyph, not to the edge of its ink. Kerning
    // towards a glyph outside `s` is not included, so a caller that continues with another glyph
    // adds that pair itself.
    float w = 0;
    const Glyph* prev = nullptr;
    for (size_t i = 0; i < s.size();) {
        // DecodeUtf8 moves `i` past the character it reads, which is why the loop header has no
        // increment.
        const Glyph& g = Gl(DecodeUtf8(s, i), f);
        if (prev) w += FontAtlas::Kerning(f, *prev, g) * G(fontSize);
        w += g.advance * G(fontSize);
        prev = &g;
    }
    return w;
}

// Gives each test a HUD canvas at scale 1 and helpers that place widgets by their expected screen
// rect. Tests build widgets, call Drawn() or Glyphs() to run a UI pass, and compare the quads with
// numbers worked out from the rect and the atlas metrics.
class UiRendererTest : public test::EngineTest {
protected:
    // Table tests also call this by hand at the start of each case. They expect only the current
    // case's quads, so it has to leave nothing of the previous case on screen.
    void SetUp() override {
        EngineTest::SetUp();
        UIInput::Reset();
        hud = CreateGameObject("HUD");
        canvas = hud->AddComponent<Canvas>();  // 1080×1920 screen at its reference: scale 1
        // The atlas is shared between tests, so one that breaks it must build it again before it
        // ends, or the next setup stops here.
        ASSERT_TRUE(FontAtlas::ready());
    }

    // An object whose rect is `r` in canvas units (screen pixels at scale 1).
    GameObject* At(const char* name, Rect r, GameObject* parent = nullptr) {
        GameObject* o = CreateGameObject(name, &(parent ? parent : hud)->transform());
        auto* rt = o->AddComponent<RectTransform>();
        // With anchor and pivot both at the lower left corner, anchoredPosition is simply the
        // rect's minimum and sizeDelta its size.
        rt->SetAnchor(Vec2(0));
        rt->pivot = Vec2(0);
        rt->anchoredPosition = r.min;
        rt->sizeDelta = r.size();
        // `r` is given from the canvas corner even for a child, while anchoredPosition counts from
        // the parent. With a parent at (100, 100), a child asked for at (110, 120) gets (10, 20).
        // GetScreenRect answers in pixels, so this needs canvas scale 1.
        if (parent) {
            Rect pr;
            GetScreenRect(*parent, pr);
            rt->anchoredPosition -= pr.min;
        }
        return o;
    }
    Text* TextAt(Rect r, std::string_view s, float size = 48) {
        auto* t = At("Text", r)->AddComponent<Text>(s);
        t->fontSize = size;
        return t;
    }

    // Runs a fresh pass on each call and copies the batch, so a result taken earlier stays valid
    // while the test changes a widget and draws again.
    static std::vector<UIQuad> Drawn() {
        UIRenderer::Render();
        std::vector<UIQuad> out;
        for (int i = 0; i < UIDrawBatch::count(); ++i) out.push_back(UIDrawBatch::at(i));
        return out;
    }
    // Glyph quads are told from image quads by the atlas texture, and keep their drawing order.
    // Spaces leave no quad, so an index counts visible characters only.
    static std::vector<UIQuad> Glyphs() {
        std::vector<UIQuad> out;
        for (const UIQuad& q : Drawn())
            if (q.texture == FontAtlas::textureId()) out.push_back(q);
        return out;
    }

    GameObject* hud = nullptr;
    Canvas* canvas = nullptr;
};

void ExpectQuad(const UIQuad& q, Vec2 min, Vec2 max, float tol = 1e-3f) {
    EXPECT_NEAR(q.min.x, min.x, tol);
    EXPECT_NEAR(q.min.y, min.y, tol);
    EXPECT_NEAR(q.max.x, max.x, tol);
    EXPECT_NEAR(q.max.y, max.y, tol);
}

// Adds the pieces without looking for overlap. When they all lie within a rect, a sum equal to the
// rect's area speaks against both gaps and double cover.
float Area(const std::vector<UIQuad>& qs) {
    float a = 0;
    for (const UIQuad& q : qs) a += (q.max.x - q.min.x) * (q.max.y - q.min.y);
    return a;
}

// ---- images ------------------------------------------------------------------------------

TEST_F(UiRendererTest, AnImageWithoutATextureIsAPlainQuadInItsColour) {
    At("Panel", {Vec2(100, 200), Vec2(300, 260)})->AddComponent<Image>()->color = RED;
    const auto quads = Drawn();
    ASSERT_EQ(quads.size(), 1u);
    ExpectQuad(quads[0], Vec2(100, 200), Vec2(300, 260));
    EXPECT_EQ(quads[0].texture, 0);
    EXPECT_EQ(quads[0].uvMin, Vec2(0));
    EXPECT_EQ(quads[0].uvMax, Vec2(1));
    EXPECT_EQ(quads[0].color, RED);

    Sprite plain{"plain", 16, 16};  // a sprite without a texture draws the same
    At("Icon", {Vec2(0), Vec2(10)})->AddComponent<Image>()->sprite = &plain;
    // Index 1 is the icon: the panel was made first and is still drawn first.
    EXPECT_EQ(Drawn()[1].texture, 0);
}

TEST_F(UiRendererTest, ASpritesTextureIsRegisteredOnceAndItsUvRectSampled) {
    // Static, because the draw batch keeps the texture's address, as the check through
    // UIDrawBatch::Texture shows, and that registration can outlive the test body. The 64 bytes
    // are 4 × 4 pixels of 4 channels.
    static UITexture pixels{4, 4, 4, std::vector<uint8_t>(64, 255)};
    Sprite icon{"icon", 2, 2, &pixels, Vec2(0.25f, 0.5f), Vec2(0.75f, 1.0f)};
    At("A", {Vec2(10, 10), Vec2(50, 50)})->AddComponent<Image>()->sprite = &icon;
    At("B", {Vec2(60, 10), Vec2(90, 50)})->AddComponent<Image>()->sprite = &icon;
    auto quads = Drawn();
    ASSERT_EQ(quads.size(), 2u);
    ASSERT_GT(quads[0].texture, 0);
    EXPECT_EQ(UIDrawBatch::Texture(quads[0].texture), &pixels);
    EXPECT_EQ(quads[1].texture, quads[0].texture);
    EXPECT_EQ(quads[0].uvMin, Vec2(0.25f, 0.5f));
    EXPECT_EQ(quads[0].uvMax, Vec2(0.75f, 1.0f));
    // The count is taken after the first pass, so the second pass must find the texture already
    // registered and add nothing.
    const int registered = UIDrawBatch::textureCount();
    quads = Drawn();
    EXPECT_EQ(UIDrawBatch::textureCount(), registered);
}

TEST_F(UiRendererTest, LinearFillCutsTheQuadAndItsUvs) {
    struct Case {
        const char* what;
        FillMethod method;
        float amount;
        int quads;
        Vec2 max, uvMax;  // of the quad over (100, 100)-(300, 200) with uvs (0, 0)-(1, 1)
    };
    // The filled part grows from the left or from the bottom. A quarter of the 200 wide bar ends
    // at 100 + 50 = 150, and a quarter of its height of 100 ends at 125; the uvs are cut at the
    // same share. Amounts above 1 count as full, while negative ones and NaN draw nothing.
    const Case cases[] = {
        {"horizontal half", FillMethod::Horizontal, 0.5f, 1, Vec2(200, 200), Vec2(0.5f, 1)},
        {"horizontal quarter", FillMethod::Horizontal, 0.25f, 1, Vec2(150, 200), Vec2(0.25f, 1)},
        {"vertical quarter", FillMethod::Vertical, 0.25f, 1, Vec2(300, 125), Vec2(1, 0.25f)},
        {"full", FillMethod::Horizontal, 1, 1, Vec2(300, 200), Vec2(1)},
        {"past full is full", FillMethod::Vertical, 7, 1, Vec2(300, 200), Vec2(1)},
        {"empty", FillMethod::Horizontal, 0, 0, {}, {}},
        {"below empty", FillMethod::Vertical, -0.5f, 0, {}, {}},
        {"not a number", FillMethod::Horizontal, std::nanf(""), 0, {}, {}},
    };
    static UITexture pixels{1, 1, 4, std::vector<uint8_t>(4, 255)};
    const Sprite full{"full", 1, 1, &pixels};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case on a new canvas, so the quad count belongs to this case's bar alone.
        SetUp();
        auto* image = At("Bar", {Vec2(100), Vec2(300, 200)})->AddComponent<Image>();
        image->sprite = &full;
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        const auto quads = Drawn();
        ASSERT_EQ(static_cast<int>(quads.size()), c.quads);
        if (c.quads == 0) continue;
        ExpectQuad(quads[0], Vec2(100), c.max);
        EXPECT_EQ(quads[0].uvMin, Vec2(0));
        EXPECT_NEAR(quads[0].uvMax.x, c.uvMax.x, 1e-6f);
        EXPECT_NEAR(quads[0].uvMax.y, c.uvMax.y, 1e-6f);
    }
}

TEST_F(UiRendererTest, ASlicedSpriteKeepsItsCornersAndStretchesItsMiddle) {
    static UITexture pixels{64, 64, 4, std::vector<uint8_t>(64 * 64 * 4, 255)};
    Sprite panel{"panel", 64, 64, &pixels};
    // Borders are in sprite pixels, so on this 64 pixel texture they lie at uv 16 / 64 = 0.25
    // across and 8 / 64 = 0.125 up.
    panel.border = Vec4(16, 8, 16, 8);  // left, bottom, right, top
    auto* image = At("Panel", {Vec2(100), Vec2(300, 200)})->AddComponent<Image>();
    image->sprite = &panel;
    auto quads = Drawn();
    // Three columns by three rows, listed row by row from the bottom left: 0 is the lower left
    // corner, 4 the middle and 8 the upper right corner.
    ASSERT_EQ(quads.size(), 9u);
    ExpectQuad(quads[0], Vec2(100), Vec2(116, 108));  // bottom left corner, its own size
    EXPECT_EQ(quads[0].uvMin, Vec2(0));
    EXPECT_EQ(quads[0].uvMax, Vec2(0.25f, 0.125f));
    ExpectQuad(quads[4], Vec2(116, 108), Vec2(284, 192));  // the middle stretches
    EXPECT_EQ(quads[4].uvMin, Vec2(0.25f, 0.125f));
    EXPECT_EQ(quads[4].uvMax, Vec2(0.75f, 0.875f));
    ExpectQuad(quads[8], Vec2(284, 192), Vec2(300, 200));
    EXPECT_EQ(quads[8].uvMax, Vec2(1));
    EXPECT_NEAR(Area(quads), 200 * 100, 1e-2f);

    // A half fill from the left cuts the middle column where the fill ends.
    image->fillAmount = 0.5f;
    quads = Drawn();
    // The fill ends at x = 200, so the right column (284 to 300) disappears and two columns by
    // three rows remain.
    ASSERT_EQ(quads.size(), 6u);
    for (const UIQuad& q : quads) EXPECT_LE(q.max.x, 200 + 1e-3f);
    ExpectQuad(quads[1], Vec2(116, 100), Vec2(200, 108));
    // The middle column spans 116 to 284 and is cut at 200, halfway, so its uv ends halfway
    // between 0.25 and 0.75.
    EXPECT_NEAR(quads[1].uvMax.x, 0.5f, 1e-6f);

    // A rect too low for two corners shrinks them evenly both ways: they stay round.
    image->fillAmount = 1;
    // Two corners of height 8 need 16 but only 10 is there, so both directions shrink by 10 / 16:
    // a corner becomes 10 wide and 5 high. Width still has room for a middle column, height has
    // none, which leaves 3 × 2 quads.
    image->gameObject()->GetComponent<RectTransform>()->sizeDelta = Vec2(80, 10);
    quads = Drawn();
    ASSERT_EQ(quads.size(), 6u);  // no middle row
    ExpectQuad(quads[0], Vec2(100), Vec2(110, 105));
    EXPECT_NEAR(Area(quads), 80 * 10, 1e-2f);
}

// Area of the part of a [-1, 1]² square swept clockwise from the top by `deg` degrees.
float SweptSquareArea(float deg) {
    float area = 0;
    for (int q = 0; q < 4; ++q) {
        // Gives the part of the sweep that falls in quadrant q, from 0 to 90 degrees. At 108
        // degrees the first quadrant gets 90, the second 18 and the others 0.
        const float d = std::clamp(deg - 90.0f * q, 0.0f, 90.0f) * DEG2RAD;
        // Up to 45 degrees the swept part of a unit quadrant is a triangle with legs 1 and tan(d).
        // Past that it is the whole quadrant less the triangle still open, whose short leg is 1 /
        // tan(d). Both forms give 0.5 at 45 degrees, and a full turn adds up to 4.
        area += d <= PI / 4 ? 0.5f * std::tan(d) : 1 - 0.5f / std::tan(d);
    }
    return area;
}

TEST_F(UiRendererTest, RadialFillSweepsClockwiseFromTheTop) {
    struct Case {
        float amount;
        bool quadrant[4];  // top right, bottom right, bottom left, top left: any ink there
    };
    // A quarter of the amount is one quadrant, so 0.25 and 0.5 end exactly on a centre line and
    // must leave no ink in the next quadrant, while 0.3 has just entered the second.
    const Case cases[] = {
        {0.125f, {true, false, false, false}}, {0.25f, {true, false, false, false}},
        {0.3f, {true, true, false, false}},    {0.5f, {true, true, false, false}},
        {0.6f, {true, true, true, false}},     {0.9f, {true, true, true, true}},
    };
    const Rect r{Vec2(100, 300), Vec2(500, 500)};  // wide: shares, not angles on screen
    const Vec2 c = r.center();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.amount);
        SetUp();
        auto* image = At("Cooldown", r)->AddComponent<Image>();
        image->fillMethod = FillMethod::Radial360;
        image->fillAmount = k.amount;
        const auto quads = Drawn();
        ASSERT_FALSE(quads.empty());
        bool ink[4] = {};
        for (const UIQuad& q : quads) {
            // Inside the rect, uvs following the position, never across the centre lines.
            EXPECT_GE(q.min.x, r.min.x - 1e-3f);
            EXPECT_LE(q.max.x, r.max.x + 1e-3f);
            EXPECT_GE(q.min.y, r.min.y - 1e-3f);
            EXPECT_LE(q.max.y, r.max.y + 1e-3f);
            // The image has no sprite, so its uvs cover 0 to 1 over the whole rect and each
            // piece's uv must equal its relative position.
            EXPECT_NEAR(q.uvMin.x, (q.min.x - r.min.x) / r.width(), 1e-4f);
            EXPECT_NEAR(q.uvMax.y, (q.max.y - r.min.y) / r.height(), 1e-4f);
            // A quad belongs to the right or top half only if it lies there completely. The two
            // checks that follow then require the others to lie completely in the left or bottom
            // half, so each quad marks exactly one quadrant.
            const bool right = q.min.x >= c.x - 1e-3f, top = q.min.y >= c.y - 1e-3f;
            EXPECT_TRUE(right || q.max.x <= c.x + 1e-3f);
            EXPECT_TRUE(top || q.max.y <= c.y + 1e-3f);
            ink[right ? (top ? 0 : 1) : (top ? 3 : 2)] = true;
        }
        for (int q = 0; q < 4; ++q) EXPECT_EQ(ink[q], k.quadrant[q]) << "quadrant " << q;
        // Stretching the square to the wide rect keeps area shares, so the square's result can be
        // used directly. At 0.3 the sweep is 108 degrees: 1 + 0.5 * tan(18°) = 1.1625 of 4, a
        // share of about 0.291.
        const float share = SweptSquareArea(k.amount * 360) / 4;
        EXPECT_NEAR(Area(quads) / (r.width() * r.height()), share, 1e-4f);
    }
}

TEST_F(UiRendererTest, RadialFillOfAQuarterIsExactlyTheTopRightQuadrant) {
    auto* image = At("Cooldown", {Vec2(0), Vec2(200)})->AddComponent<Image>();
    image->fillMethod = FillMethod::Radial360;
    image->fillAmount = 0.25f;
    const auto quads = Drawn();
    // An exact quarter needs no strips to follow a slanted edge, so it must come out as one quad;
    // the same goes for the full circle below.
    ASSERT_EQ(quads.size(), 1u);
    ExpectQuad(quads[0], Vec2(100), Vec2(200));
    image->fillAmount = 1;
    ASSERT_EQ(Drawn().size(), 1u);
    image->fillAmount = 0;
    EXPECT_TRUE(Drawn().empty());
}

// ---- texts -------------------------------------------------------------------------------

TEST_F(UiRendererTest, GlyphsSitOnTheFirstBaselineFromTheTopLeft) {
    Text* t = TextAt({Vec2(100, 1000), Vec2(600, 1100)}, "Hi");
    t->color = BLUE;
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 2u);
    const float g = G(48);
    // Y grows upwards, so the first baseline lies one ascent below the rect's top edge at 1100.
    const float baseline = 1100 - FontAtlas::ascent() * g;
    const Glyph& h = Gl('H');
    ExpectQuad(q[0], Vec2(100, baseline) + h.quadMin * g, Vec2(100, baseline) + h.quadMax * g);
    EXPECT_EQ(q[0].uvMin, h.uvMin);
    EXPECT_EQ(q[0].uvMax, h.uvMax);
    EXPECT_EQ(q[0].color, BLUE);
    // Measure("H") ends at the advance of H, so the kerning between H and i is added separately.
    const float penI =
        100 + Measure("H", 48) + FontAtlas::Kerning(FontFace::Regular, h, Gl('i')) * g;
    EXPECT_NEAR(q[1].min.x, penI + Gl('i').quadMin.x * g, 1e-3f);
}

TEST_F(UiRendererTest, KerningPullsPairsTogether) {
    TextAt({Vec2(0, 1000), Vec2(600, 1100)}, "AV");
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 2u);
    const float g = G(48);
    const float kern = FontAtlas::Kerning(FontFace::Regular, Gl('A'), Gl('V')) * g;
    // Makes sure the baked font really kerns this pair by more than a pixel. Without that, the
    // position check would also pass for a layout that ignores kerning.
    ASSERT_LT(kern, -1.0f);
    EXPECT_NEAR(q[1].min.x, Gl('A').advance * g + kern + Gl('V').quadMin.x * g, 1e-3f);
}

TEST_F(UiRendererTest, FontSizeIsScaledByTheCanvas) {
    struct Case {
        int w, h;
        float fontSize, scale;
    };
    const Case cases[] = {
        {1080, 1920, 48, 1},
        {1080, 1920, 24, 1},
        {540, 960, 48, 0.5f},
        {2160, 3840, 32, 2},
    };
    const Glyph& h = Gl('H');
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " size " << c.fontSize);
        // The screen size is changed after the setup, which starts from the 1080×1920 screen. The
        // rect is in canvas units and has no parent widget, so placing it does not depend on the
        // scale.
        SetUp();
        Screen::SetSize(c.w, c.h);
        TextAt({Vec2(0), Vec2(400, 100)}, "H", c.fontSize);
        const auto q = Glyphs();
        ASSERT_EQ(q.size(), 1u);
        // Font size is in canvas units: 48 on a 540×960 screen is drawn at 24 pixels, and 32 on
        // 2160×3840 at 64.
        const float g = c.fontSize * c.scale / FontAtlas::BAKE_EM_PX;
        EXPECT_NEAR(q[0].max.x - q[0].min.x, (h.quadMax.x - h.quadMin.x) * g, 1e-3f);
        EXPECT_NEAR(q[0].max.y - q[0].min.y, (h.quadMax.y - h.quadMin.y) * g, 1e-3f);
    }
}

TEST_F(UiRendererTest, BoldRunsUseTheBoldFace) {
    Text* t = TextAt({Vec2(0), Vec2(800, 100)}, "<b>W</b>W");
    auto q = Glyphs();
    ASSERT_EQ(q.size(), 2u);
    // The uv corner serves as the glyph's identity here, since the regular and the bold W are
    // baked at different places in the atlas.
    EXPECT_EQ(q[0].uvMin, Gl('W', FontFace::Bold).uvMin);
    EXPECT_EQ(q[1].uvMin, Gl('W').uvMin);
    // The bold advance moves the second glyph.
    EXPECT_NEAR(q[1].min.x, Measure("W", 48, FontFace::Bold) + Gl('W').quadMin.x * G(48), 1e-3f);
    // The text's own flag applies to the part outside the tags as well, so the second W changes
    // face.
    t->bold = true;  // the whole text
    q = Glyphs();
    EXPECT_EQ(q[1].uvMin, Gl('W', FontFace::Bold).uvMin);
}

TEST_F(UiRendererTest, ColourRunsTintTheirGlyphsAndTheRestTakeTheTextsColour) {
    Text* t =
        TextAt({Vec2(0), Vec2(800, 100)},
               "<color=#FF0000>a</color>b<color=#00FF0080>c<color=#0000ff>d</color>e</color>");
    t->color = YELLOW;
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 5u);
    // The alpha digits 80 are 128 as a byte. The same conversion from bytes is used for the
    // expected value, so the colours can be compared exactly.
    const Color halfGreen = Color::FromBytes(0, 255, 0, 128);
    EXPECT_EQ(q[0].color, RED);
    EXPECT_EQ(q[1].color, YELLOW);
    EXPECT_EQ(q[2].color, halfGreen);
    EXPECT_EQ(q[3].color, BLUE);
    EXPECT_EQ(q[4].color, halfGreen);  // the outer colour comes back
}

TEST_F(UiRendererTest, PosStartsTheValueAtItsShareOfTheRectWidth) {
    const Rect r{Vec2(40, 500), Vec2(1040, 600)};
    TextAt(r, "Attack<pos=62%>12.5", 32);
    const auto q = Glyphs();
    // "Attack" gives glyphs 0 to 5 and "12.5" gives 6 to 9, so index 6 is the first character of
    // the value.
    ASSERT_EQ(q.size(), 10u);
    const float g = G(32);
    // The position is a share of the rect's width counted from its left edge: 40 + 0.62 * 1000 =
    // 660, however long the label is.
    EXPECT_NEAR(q[6].min.x, 40 + 0.62f * 1000 + Gl('1').quadMin.x * g, 1e-3f);
    // Taking each glyph's own lower offset away leaves its baseline, so this says that label and
    // value stand on the same line.
    EXPECT_NEAR(q[6].min.y - Gl('1').quadMin.y * g, q[0].min.y - Gl('A').quadMin.y * g, 1e-3f);
    // The rest of the value follows it.
    EXPECT_NEAR(q[7].min.x, 40 + 620 + Measure("1", 32) + Gl('2').quadMin.x * g, 1e-2f);

    // A fraction, and a second column on the next line.
    SetUp();
    TextAt(r, "a<pos=12.5%>b\nc<pos=50%>d", 32);
    const auto p = Glyphs();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[1].min.x, 40 + 125 + Gl('b').quadMin.x * g, 1e-3f);
    EXPECT_NEAR(p[3].min.x, 40 + 500 + Gl('d').quadMin.x * g, 1e-3f);
}

TEST_F(UiRendererTest, ALineBreakStartsALowerLineAtTheLeft) {
    TextAt({Vec2(100, 1000), Vec2(900, 1200)}, "Top\nBottom\r\nEnd");
    const auto q = Glyphs();
    // Three, six and three letters; the breaks, CR LF included, leave no glyph. The lines
    // therefore begin at indices 0, 3 and 9.
    ASSERT_EQ(q.size(), 12u);
    const float g = G(48);
    auto baseline = [&](const UIQuad& quad, uint32_t cp) {
        return quad.min.y - Gl(cp).quadMin.y * g;
    };
    EXPECT_NEAR(baseline(q[0], 'T') - baseline(q[3], 'B'), LineStep(48), 1e-3f);
    EXPECT_NEAR(baseline(q[3], 'B') - baseline(q[9], 'E'), LineStep(48), 1e-3f);
    EXPECT_NEAR(q[3].min.x, 100 + Gl('B').quadMin.x * g, 1e-3f);
    EXPECT_NEAR(q[9].min.x, 100 + Gl('E').quadMin.x * g, 1e-3f);
}

TEST_F(UiRendererTest, WordsWrapAtTheRectWidth) {
    const float g = G(48);
    // Wide enough for the first two words, with one pixel to spare so that rounding cannot push
    // "bbb" down, but too narrow for a space and "ccc".
    const float width = Measure("aaa bbb", 48) + 1;
    TextAt({Vec2(50, 1000), Vec2(50 + width, 1100)}, "aaa bbb ccc");
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 9u);
    const float base0 = q[0].min.y - Gl('a').quadMin.y * g;
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(q[i].min.y - Gl(i < 3 ? 'a' : 'b').quadMin.y * g, base0, 1e-3f) << i;
    EXPECT_NEAR(q[6].min.x, 50 + Gl('c').quadMin.x * g, 1e-3f);
    EXPECT_NEAR(q[6].min.y - Gl('c').quadMin.y * g, base0 - LineStep(48), 1e-3f);
    // The distance from the first to the third c equals two letters set side by side, so the word
    // was not split on its way down.
    EXPECT_NEAR(q[8].min.x - q[6].min.x, Measure("cc", 48), 1e-3f);  // moved as a whole
}

TEST_F(UiRendererTest, AWordWiderThanTheLineBreaksBetweenCharacters) {
    const float g = G(48);
    // Room for three letters and one pixel, so eight letters fall into lines of 3, 3 and 2.
    const float width = 3 * Gl('W').advance * g + 1;
    TextAt({Vec2(0, 1000), Vec2(width, 1100)}, "WWWWWWWW");
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 8u);
    const float base0 = q[0].min.y;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(q[i].min.y, base0 - (i / 3) * LineStep(48), 1e-3f);
        if (i % 3 == 0) {
            EXPECT_NEAR(q[i].min.x, Gl('W').quadMin.x * g, 1e-3f);
        }
        EXPECT_LE(q[i].max.x, width);
    }
}

TEST_F(UiRendererTest, WrappedWordsAfterAPosStayInTheColumnUntilTheyMustBreak) {
    // No wrapping back to the line start from a column: the value breaks where it must.
    const float g = G(32);
    // The column starts at 90% of 400 = 360, which leaves 40 pixels, too few for five digits at
    // size 32. The value has to break although it contains no space.
    const Rect r{Vec2(0, 1000), Vec2(400, 1100)};
    TextAt(r, "Speed<pos=90%>12345", 32);
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 10u);
    EXPECT_NEAR(q[5].min.x, 360 + Gl('1').quadMin.x * g, 1e-3f);
    int below = 0;
    // More than a pixel below the first glyph counts as a lower line; the margin absorbs small
    // differences in how far glyphs reach under the baseline.
    for (int i = 5; i < 10; ++i) below += q[i].min.y < q[0].min.y - 1 ? 1 : 0;
    EXPECT_GT(below, 0);
    for (const UIQuad& quad : q) EXPECT_LE(quad.max.x, 400 + 1e-3f);
}

TEST_F(UiRendererTest, AlignmentCentresEachLineAndTheBlock) {
    const float g = G(48);
    const Rect r{Vec2(100, 1000), Vec2(600, 1300)};
    struct Case {
        TextAnchor anchor;
        bool centreX, middleY;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, false, false},
        {TextAnchor::UpperCenter, true, false},
        {TextAnchor::MiddleLeft, false, true},
        {TextAnchor::MiddleCenter, true, true},
    };
    const float lw = Measure("ab", 48);
    // A block of one line is ascent plus depth below the baseline. The line gap belongs between
    // lines and must not shift the centring.
    const float content = (FontAtlas::ascent() - FontAtlas::descent()) * g;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        SetUp();
        Text* t = TextAt(r, "ab");
        t->gameObject()->AddComponent<TextAlignment>(c.anchor);
        const auto q = Glyphs();
        ASSERT_EQ(q.size(), 2u);
        // Half of the room left over goes before the line: the rect is 500 wide and 300 high, so
        // the offsets are half of 500 - lw and half of 300 - content.
        const float x = 100 + (c.centreX ? 0.5f * (500 - lw) : 0);
        const float top = 1300 - (c.middleY ? 0.5f * (300 - content) : 0);
        EXPECT_NEAR(q[0].min.x, x + Gl('a').quadMin.x * g, 1e-3f);
        EXPECT_NEAR(q[0].min.y, top - FontAtlas::ascent() * g + Gl('a').quadMin.y * g, 1e-3f);
    }
}

TEST_F(UiRendererTest, CentredWrappedLinesAreCentredOneByOne) {
    const float g = G(48);
    // Leaves 41 pixels beside "aaa bbb", so the first line starts at 20.5. The space at which the
    // line wraps must not count towards its width, or the start would move left.
    const float width = Measure("aaa bbb", 48) + 41;
    Text* t = TextAt({Vec2(0, 1000), Vec2(width, 1100)}, "aaa bbb ccc");
    t->gameObject()->AddComponent<TextAlignment>(TextAnchor::UpperCenter);
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 9u);
    EXPECT_NEAR(q[0].min.x, 20.5f + Gl('a').quadMin.x * g, 1e-2f);
    EXPECT_NEAR(q[6].min.x, 0.5f * (width - Measure("ccc", 48)) + Gl('c').quadMin.x * g, 1e-2f);
}

TEST_F(UiRendererTest, UnknownTagsAreDrawnAsText) {
    TextAt({Vec2(0), Vec2(1000, 100)}, "<i>x</i><color=red>y");
    const auto q = Glyphs();
    // `<i>x</i>` has 8 characters, `<color=red>` has 11 and y is the last one, which makes 20.
    ASSERT_EQ(q.size(), 20u);  // every character of both tags has ink
    EXPECT_EQ(q[0].uvMin, Gl('<').uvMin);
    EXPECT_EQ(q[1].uvMin, Gl('i').uvMin);
    EXPECT_EQ(q[3].uvMin, Gl('x').uvMin);
}

TEST_F(UiRendererTest, MalformedUtf8AndMissingGlyphsDrawReplacements) {
    // The literal is split after the escapes because a hex escape takes all hex digits that
    // follow: "\xFFb" would be read as one escape.
    TextAt({Vec2(0), Vec2(1000, 100)},
           "a\xFF"
           "b\xE4\xB8\xAD"
           "c\xE2\x96");
    const auto q = Glyphs();
    // The glyphs are a, replacement, b, box, c, replacement. The two bytes E2 96 at the end are
    // the start of one unfinished character and give a single replacement.
    ASSERT_EQ(q.size(), 6u);
    EXPECT_EQ(q[0].uvMin, Gl('a').uvMin);
    EXPECT_EQ(q[1].uvMin, Gl(FontAtlas::REPLACEMENT).uvMin);   // the stray byte
    EXPECT_EQ(q[3].uvMin, FontAtlas::ReplacementBox().uvMin);  // 中 is not in the atlas
    EXPECT_EQ(q[5].uvMin, Gl(FontAtlas::REPLACEMENT).uvMin);   // cut short at the end
    // The box takes its own room.
    EXPECT_NEAR(q[4].min.x - q[3].min.x,
                (FontAtlas::ReplacementBox().advance - FontAtlas::ReplacementBox().quadMin.x +
                 Gl('c').quadMin.x) *
                    G(48),
                1e-3f);
}

TEST_F(UiRendererTest, SpacesAndControlCharactersDrawNothing) {
    TextAt({Vec2(0), Vec2(1000, 100)},
           "a \t\x01\x7F"
           "b");
    const auto q = Glyphs();
    ASSERT_EQ(q.size(), 2u);
    const float g = G(48);
    // The expected pen has a and two spaces behind it: the tab advances like a space, while the
    // control characters 01 and 7F take no room.
    EXPECT_NEAR(q[1].min.x, Measure("a  ", 48) + Gl('b').quadMin.x * g, 1e-2f);
}

TEST_F(UiRendererTest, NothingIsDrawnForWhatIsOffOrInvisible) {
    // Each block switches one thing on a widget that has both an image and a text. This shows
    // whether a switch reaches only its own component or everything on the object.
    struct Case {
        const char* what;
        std::function<void(GameObject*)> block;
        bool imageDrawn, textDrawn;
    };
    const Case cases[] = {
        {"all on", [](GameObject*) {}, true, true},
        {"object inactive", [](GameObject* o) { o->SetActive(false); }, false, false},
        {"parent inactive",
         [](GameObject* o) { o->transform().parent()->gameObject()->SetActive(false); }, false,
         false},
        {"image disabled", [](GameObject* o) { o->GetComponent<Image>()->SetEnabled(false); },
         false, true},
        {"text disabled", [](GameObject* o) { o->GetComponent<Text>()->SetEnabled(false); }, true,
         false},
        {"canvas disabled",
         [](GameObject* o) { o->GetComponentInParent<Canvas>()->SetEnabled(false); }, false, false},
        {"destroyed this frame", [](GameObject* o) { Destroy(o); }, false, false},
        {"transparent",
         [](GameObject* o) {
             o->GetComponent<Image>()->color.a = 0;
             o->GetComponent<Text>()->color.a = 0;
         },
         false, false},
        {"empty text and zero size",
         [](GameObject* o) {
             o->GetComponent<Text>()->SetText("");
             o->GetComponent<RectTransform>()->sizeDelta = Vec2(0);
         },
         false, false},
        {"font size zero", [](GameObject* o) { o->GetComponent<Text>()->fontSize = 0; }, true,
         false},
        {"moved out of the canvas", [](GameObject* o) { o->transform().SetParent(nullptr); }, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        GameObject* panel = At("Panel", {Vec2(0), Vec2(1080, 1920)});
        // Placed under a panel rather than directly under the HUD, so the inactive parent case can
        // switch off the panel and leave the canvas active.
        GameObject* w = At("Widget", {Vec2(10), Vec2(500, 100)}, panel);
        w->AddComponent<Image>();
        w->AddComponent<Text>("Hi")->fontSize = 48;
        c.block(w);
        int plain = 0, glyphs = 0;
        // The conditional picks which counter to raise, so one pass sorts all quads into glyphs
        // and images.
        for (const UIQuad& q : Drawn()) ++(q.texture == FontAtlas::textureId() ? glyphs : plain);
        EXPECT_EQ(plain > 0, c.imageDrawn);
        EXPECT_EQ(glyphs > 0, c.textDrawn);
    }
}

TEST_F(UiRendererTest, CanvasesDrawBySortingOrderAndParentsBeforeChildren) {
    GameObject* parent = At("Parent", {Vec2(0), Vec2(500)});
    parent->AddComponent<Image>()->color = RED;
    At("Child", {Vec2(10), Vec2(50)}, parent)->AddComponent<Image>()->color = GREEN;
    At("Sibling", {Vec2(600), Vec2(700)})->AddComponent<Image>()->color = BLUE;
    GameObject* back = CreateGameObject("Back");
    // This canvas is made after the HUD but has the lower sorting order, so its yellow image must
    // come first, behind everything else.
    auto* backCanvas = back->AddComponent<Canvas>();
    backCanvas->sortingOrder = -1;
    CreateGameObject("Under", &back->transform())->AddComponent<Image>()->color = YELLOW;
    const auto q = Drawn();
    // Within the HUD the order is depth first: the parent, its child, and only then the parent's
    // sibling.
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, YELLOW);
    EXPECT_EQ(q[1].color, RED);
    EXPECT_EQ(q[2].color, GREEN);
    EXPECT_EQ(q[3].color, BLUE);
    // Under a canvas, an object without a rect transform covers the screen.
    ExpectQuad(q[0], Vec2(0), Vec2(1080, 1920));
}

TEST_F(UiRendererTest, ATextLongerThanTheScratchIsCutWithOneError) {
    test::LogCapture log;
    // The rect is ten million pixels wide so that nothing wraps, and the text has 500 characters
    // more than the limit.
    TextAt({Vec2(0), Vec2(1e7f, 100)}, std::string(UIRenderer::MAX_TEXT_QUADS + 500, 'x'), 10);
    EXPECT_EQ(static_cast<int>(Glyphs().size()), UIRenderer::MAX_TEXT_QUADS);
    // The second pass cuts the text again but must not log again, which is why the count below is
    // still 1.
    EXPECT_EQ(static_cast<int>(Glyphs().size()), UIRenderer::MAX_TEXT_QUADS);
    EXPECT_EQ(log.Count(LogLevel::Error, "more glyphs"), 1);
}

TEST_F(UiRendererTest, WithoutAFontAtlasTextsAreSkippedWithOneError) {
    {
        // The failed build runs inside its own capture, which ends before `log` begins, so its
        // messages stay out of the count below.
        test::LogCapture quiet;
        ASSERT_FALSE(FontAtlas::Build("/nonexistent/a.ttf", "/nonexistent/b.ttf"));
    }
    test::LogCapture log;
    At("Panel", {Vec2(0), Vec2(100)})->AddComponent<Image>();
    TextAt({Vec2(0), Vec2(500, 100)}, "Hi");
    EXPECT_EQ(Drawn().size(), 1u);  // the image only
    EXPECT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Error, "no font atlas"), 1);
    // Restores the shared atlas for the tests that follow. The same text then draws without being
    // set again: one image quad and two glyphs.
    ASSERT_TRUE(FontAtlas::Build(FontAtlas::REGULAR_FILE, FontAtlas::BOLD_FILE));
    EXPECT_EQ(Drawn().size(), 3u);
}

// ---- the frame ---------------------------------------------------------------------------

// Fills its image in LateUpdate, the last game code before the UI pass.
class LateFill : public Component {
public:
    Image* image = nullptr;  // filled in LateUpdate

protected:
    void LateUpdate() override { image->fillAmount = 1; }
};

// Starts at -1 so that a render phase that never ran cannot be mistaken for one that saw an empty
// batch.
int g_quadsAtRender = -1;  // what the render phase saw of the batch

TEST_F(UiRendererTest, ThePassRunsAfterLateUpdateAndBeforeRendering) {
    // The loop's systems are shared state, so the render system is kept here and put back at the
    // end of the test.
    const PlayerLoop::System savedRender = PlayerLoop::GetSystem(LoopPhase::Render);
    EXPECT_EQ(PlayerLoop::GetSystem(LoopPhase::UI), &UIRenderer::RenderFrame);
    PlayerLoop::SetSystem(LoopPhase::Render, [](float) { g_quadsAtRender = UIDrawBatch::count(); });
    GameObject* bar = At("Bar", {Vec2(0), Vec2(100)});
    auto* image = bar->AddComponent<Image>();
    // An empty fill draws nothing. The one quad seen at render time can therefore only come from a
    // UI pass that ran after LateUpdate filled the image.
    image->fillAmount = 0;
    bar->AddComponent<LateFill>()->image = image;
    RunFrames(1);
    EXPECT_EQ(g_quadsAtRender, 1);
    bar->SetActive(false);  // the next frame's pass empties the batch
    RunFrames(1);
    EXPECT_EQ(g_quadsAtRender, 0);
    PlayerLoop::SetSystem(LoopPhase::Render, savedRender);
}

// Counts heap allocations through the sanitizer's hook (the build the tests run in).
#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// The hook stays installed once it is set, so this flag limits the count to the measured stretch.
bool g_countAllocations = false;
int g_allocations = 0;
// Runs inside malloc itself, so it must not allocate; it only reads a flag and raises a counter.
void OnMalloc(const volatile void*, size_t) {
    if (g_countAllocations) ++g_allocations;
}
void OnFree(const volatile void*) {}
bool InstallAllocationHook() {
    // A static initialiser runs once per process, so repeated calls do not install the hook twice.
    // The sanitizer returns 0 when it could not install it, and the test is then skipped.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}
#else
bool g_countAllocations = false;
int g_allocations = 0;
bool InstallAllocationHook() {
    return false;
}
#endif

TEST_F(UiRendererTest, SteadyFramesAllocateNothing) {
    if (!InstallAllocationHook()) GTEST_SKIP() << "allocations are counted in sanitizer builds";
    static UITexture pixels{2, 2, 4, std::vector<uint8_t>(16, 255)};
    static const Sprite icon{"icon", 2, 2, &pixels};
    GameObject* button = At("Button", {Vec2(100), Vec2(400, 300)});
    button->AddComponent<Image>()->sprite = &icon;
    button->AddComponent<Button>()->AddListener([] {});
    auto* cooldown = At("Cooldown", {Vec2(500), Vec2(700)})->AddComponent<Image>();
    cooldown->fillMethod = FillMethod::Radial360;
    Text* stats = TextAt({Vec2(0, 1000), Vec2(600, 1400)}, "", 32);
    stats->gameObject()->AddComponent<TextAlignment>(TextAnchor::MiddleCenter);
    Text* clock = TextAt({Vec2(0, 1800), Vec2(300, 1900)}, "", 40);
    // The two texts alternate, so each frame needs a new layout. Between them they cover bold,
    // colour, columns, Cyrillic, symbols, line breaks and wrapping.
    const std::string lines[] = {
        "Сила <b>удара</b><pos=62%><color=#2ECC71>+12</color> ▲\nЗащита<pos=62%>7 ▼ 60°",
        "Attack speed<pos=62%><color=#E74C3CFF>-3%</color>\nwrapping words wrap at the edge",
    };
    std::string text;
    // Both texts are shorter than 256 bytes, so assigning them in the measured loop reuses this
    // buffer.
    text.reserve(256);
    stats->SetText(std::string(256, ' '));  // room for every text to come, as a HUD would have
    platform.Schedule({2, ScriptedInput::Kind::FingerDown, 1, Vec2(200)});  // held on the button
    platform.Schedule({3, ScriptedInput::Kind::FingerDown, 2, Vec2(900, 900)});
    // The second finger keeps moving until step 79, past the 10 start-up and 60 measured frames,
    // so input handling has work to do all along.
    for (int f = 4; f < 80; ++f)
        platform.Schedule(
            {uint64_t(f), ScriptedInput::Kind::FingerMove, 2, Vec2(900 - f, 900 + f)});
    RunFrames(10);  // start-up: the first registrations, touches, one-time messages

    // A stack buffer, so that formatting the clock text does not itself add to the count.
    char clockText[16];
    g_allocations = 0;
    g_countAllocations = true;
    for (int f = 0; f < 60; ++f) {
        text.assign(lines[f % 2]);
        stats->SetText(text);
        std::snprintf(clockText, sizeof clockText, "%02d:%02d", f / 60, f % 60);
        clock->SetText(clockText);
        // Goes from 0 to 59 / 60, so the radial image passes through an empty fill and all four
        // quadrants while allocations are counted.
        cooldown->fillAmount = f / 60.0f;
        RunFrames(1);
    }
    // Counting stops before the checks, because the test framework may allocate for its own
    // messages.
    g_countAllocations = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_TRUE(UIInput::IsPressed(button));  // the frames did route and draw
    // Guards against an empty success: frames that drew nothing would allocate nothing either.
    EXPECT_GT(UIDrawBatch::count(), 40);
}

// ---- markup -------------------------------------------------------------------------------

// ParseMarkup's runs rebuilt from what WalkMarkup hands the layout.
struct RunCollector {
    std::vector<TextRun> runs;
    int line = 0;
    int jumps = 0;

    // Takes one piece of text in one style and turns it into a run, using the line number that
    // Break() has kept up to date.
    void Text(std::string_view s, const MarkupStyle& st) {
        TextRun r;
        r.bold = st.bold;
        r.hasColor = st.hasColor;
        if (st.hasColor) r.color = st.color;
        r.posPercent = st.pos;
        r.line = line;
        // The walker may hand over neighbouring pieces with the same style, while ParseMarkup
        // merges them into one run. Joining them here makes the lists comparable; the colour
        // counts only when both runs have one.
        if (!runs.empty()) {
            const TextRun& b = runs.back();
            if (b.line == r.line && b.bold == r.bold && b.hasColor == r.hasColor &&
                (!r.hasColor || b.color == r.color) && b.posPercent == r.posPercent) {
                runs.back().text.append(s);
                return;
            }
        }
        r.text.assign(s);
        runs.push_back(r);
    }
    void Break() { ++line; }
    // Only the number of calls is kept. The position itself reaches the runs through the style
    // given to Text().
    void Pos(float) { ++jumps; }
};

// Both lists go through this one function, so equal strings stand for equal runs and a failure
// shows the two lists side by side.
std::string Describe(const std::vector<TextRun>& runs) {
    std::string s;
    for (const TextRun& r : runs)
        s +=
            "[" + r.text + (r.bold ? " b" : "") +
            (r.hasColor ? " c" + std::to_string(r.color.r) + "," + std::to_string(r.color.a) : "") +
            " p" + std::to_string(r.posPercent) + " l" + std::to_string(r.line) + "]";
    return s;
}

TEST(UiRendererMarkup, WalkingMarkupAgreesWithParseMarkup) {
    std::string deep;
    // Opens sixteen colours inside each other, switching between green and red so that
    // neighbouring runs cannot merge. The closers then come one at a time with a y after each, so
    // each outer colour has to come back in turn, and the last y has none.
    for (int i = 0; i < 16; ++i)
        deep += "<color=#" + std::string(i % 2 ? "FF0000" : "00FF00") + ">x";
    for (int i = 0; i < 16; ++i) deep += "</color>y";
    const std::string texts[] = {
        "",
        "plain",
        "<b>bold</b> plain",
        "</b>stray close",
        "<b><b>x</b>y</b>z",
        "<color=#FF0000>r<color=#00ff0080>g</color>r</color>w",
        "</color>stray",
        "<color=#GGGGGG>bad hex",
        "<color=#FFF>short",
        "<pos=62%>value",
        "<pos=62.5%>value",
        "<pos=33.333%>value<pos=0.05%>x<pos=100%>y<pos=007%>z",
        "<pos=62>no percent",
        "<pos=%>empty",
        "<pos=1.%>bad fraction",
        "a<pos=10%>b<pos=10%>c",
        "a<pos=10%>b<pos=20%>c<b>d</b>",
        "<pos=50%>\nnext line",
        "line1\nline2\r\nline3\rnot a break",
        "<i>unknown</i> <color=red>named",
        "<",
        "a<b",
        "<color=#FF0000",
        "<<b>>",
        "<color=#FF0000                                >too long",
        "Оружие <b>Меч</b> ▲ <color=#2ECC71>+5</color>",
        "\xFF<b>\xE2\x96</b>\xB2",
        deep,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        RunCollector c;
        WalkMarkup(text, c);
        // ParseMarkup is the reference, so this list needs no expected runs, and a text can be
        // added by writing just the text.
        EXPECT_EQ(Describe(c.runs), Describe(ParseMarkup(text)));
    }
}

TEST(UiRendererMarkup, APosJumpsOnlyWhenItMovesThePen) {
    struct Case {
        const char* text;
        int jumps;
    };
    // Repeating the same position on one line does not jump again, so the third case stays at 1. A
    // line break ends the position, so in the last case the same 10% counts a second time on the
    // new line.
    const Case cases[] = {
        {"a", 0},
        {"<pos=10%>a", 1},
        {"<pos=10%>a<pos=10%>b", 0 + 1},
        {"<pos=10%>a<pos=20%>b", 2},
        {"<pos=10%>a\n<pos=10%>b", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RunCollector r;
        WalkMarkup(c.text, r);
        EXPECT_EQ(r.jumps, c.jumps);
    }
}

}  // namespace
}  // namespace eng
