// ui_renderer.cpp — drawing images, laying out and drawing texts, the markup reading the layout
// uses, and the per-frame pass over the canvases.
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"           // Required for: Log
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop, LoopPhase
#include "engine/ui/canvas.h"          // Required for: UIVisitContext, VisitUI
#include "engine/ui/font_atlas.h"      // Required for: Glyph, FontAtlas, FontFace
#include "engine/ui/ui_draw.h"         // Required for: UITexture, UIQuad, UIDrawBatch
#include "engine/ui/ui_input.h"        // Required for: UIInput
#include "engine/ui/ui_kinds.h"        // Required for: UIKindsOf, FindUIPart
#include "engine/ui/widgets.h"         // Required for: Text, Image, Button

namespace eng {

namespace {

// ---- images -------------------------------------------------------------------------------

Color Tinted(Color c, float tint) {
    return Color{c.r * tint, c.g * tint, c.b * tint, c.a};
}

// The UIDrawBatch id of a sprite's texture, registered the first time it is drawn.
int32_t TextureIdFor(const UITexture* texture) {
    if (!texture) return 0;
    for (int32_t id = 1; id <= UIDrawBatch::textureCount(); ++id)
        if (UIDrawBatch::Texture(id) == texture) return id;
    return UIDrawBatch::RegisterTexture(texture);
}

// A quad over the part [a, b] (0..1 each way) of `rect` and of the uv rect [uvMin, uvMax].
struct QuadMaker {
    Rect rect;
    Vec2 uvMin, uvMax;
    Color color;
    int32_t texture;

    void Add(Vec2 a, Vec2 b) const {
        if (!(b.x > a.x && b.y > a.y)) return;
        UIQuad q;
        q.min = rect.min + rect.size() * a;
        q.max = rect.min + rect.size() * b;
        q.uvMin = uvMin + (uvMax - uvMin) * a;
        q.uvMax = uvMin + (uvMax - uvMin) * b;
        q.color = color;
        q.texture = texture;
        UIDrawBatch::Add(q);
    }
};

// One quadrant of a radial fill, in shares of the rect: the sweep starts along `start` and
// turns toward `toward` (unit axis vectors) by `deg` (0..90) degrees. Points α·start + β·toward
// (α, β in 0..1 from the centre) are covered where β < α·tan(deg).
void RadialQuadrant(const QuadMaker& m, Vec2 start, Vec2 toward, float deg) {
    const Vec2 c(0.5f);
    const Vec2 s = 0.5f * start, t = 0.5f * toward;  // from the centre to the quadrant's edges
    // A rect of (α, β) as a quad: both axes are axis-aligned, so it stays a rect.
    auto add = [&](float a0, float a1, float b0, float b1) {
        const Vec2 p = c + s * a0 + t * b0, q = c + s * a1 + t * b1;
        m.Add(glm::min(p, q), glm::max(p, q));
    };
    if (deg >= 90) {
        add(0, 1, 0, 1);
        return;
    }
    if (deg <= 0) return;
    const int n = UIRenderer::RADIAL_BANDS;
    const float rad = deg * DEG2RAD;
    // Bands across the shallower direction, so each band's edge moves at most half a band:
    // the midpoint height of a straight edge gives each band its exact area.
    if (deg <= 45) {
        const float k = std::tan(rad);
        for (int i = 0; i < n; ++i) {
            const float a0 = float(i) / n, a1 = float(i + 1) / n;
            add(a0, a1, 0, std::min(1.0f, 0.5f * (a0 + a1) * k));
        }
    } else {
        const float k = 1.0f / std::tan(rad);
        for (int i = 0; i < n; ++i) {
            const float b0 = float(i) / n, b1 = float(i + 1) / n;
            add(std::min(1.0f, 0.5f * (b0 + b1) * k), 1, b0, b1);
        }
    }
}

// Clockwise from the top: top right, bottom right, bottom left, top left quadrants.
void RadialFill(const QuadMaker& m, float amount) {
    const Vec2 starts[4] = {Vec2(0, 1), Vec2(1, 0), Vec2(0, -1), Vec2(-1, 0)};
    const Vec2 towards[4] = {Vec2(1, 0), Vec2(0, -1), Vec2(-1, 0), Vec2(0, 1)};
    const float sweep = amount * 360.0f;
    for (int q = 0; q < 4; ++q)
        RadialQuadrant(m, starts[q], towards[q], std::clamp(sweep - 90.0f * q, 0.0f, 90.0f));
}

// A sliced sprite as nine quads: the corners keep `borderPx` (screen pixels, shrunk evenly where
// the rect is too small for two of them), the edges and the middle stretch; `uvBorder` is the
// border as shares of the picture. A horizontal or vertical fill cuts the parts at its edge.
void SlicedQuads(const QuadMaker& m, Vec4 borderPx, Vec4 uvBorder, FillMethod method,
                 float amount) {
    const Rect& r = m.rect;
    // One factor both ways, so rounded corners stay round.
    const float k = std::min({1.0f, r.width() / std::max(borderPx.x + borderPx.z, 1e-6f),
                              r.height() / std::max(borderPx.y + borderPx.w, 1e-6f)});
    const float xs[4] = {r.min.x, r.min.x + borderPx.x * k, r.max.x - borderPx.z * k, r.max.x};
    const float ys[4] = {r.min.y, r.min.y + borderPx.y * k, r.max.y - borderPx.w * k, r.max.y};
    const Vec2 span = m.uvMax - m.uvMin;
    const float us[4] = {m.uvMin.x, m.uvMin.x + span.x * uvBorder.x,
                         m.uvMax.x - span.x * uvBorder.z, m.uvMax.x};
    const float vs[4] = {m.uvMin.y, m.uvMin.y + span.y * uvBorder.y,
                         m.uvMax.y - span.y * uvBorder.w, m.uvMax.y};
    const float cutX = method == FillMethod::Horizontal ? r.min.x + r.width() * amount : r.max.x;
    const float cutY = method == FillMethod::Vertical ? r.min.y + r.height() * amount : r.max.y;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const float x1 = std::min(xs[i + 1], cutX), y1 = std::min(ys[j + 1], cutY);
            if (!(x1 > xs[i] && y1 > ys[j])) continue;
            const float fx = (x1 - xs[i]) / (xs[i + 1] - xs[i]);
            const float fy = (y1 - ys[j]) / (ys[j + 1] - ys[j]);
            UIQuad q;
            q.min = Vec2(xs[i], ys[j]);
            q.max = Vec2(x1, y1);
            q.uvMin = Vec2(us[i], vs[j]);
            q.uvMax = Vec2(us[i] + (us[i + 1] - us[i]) * fx, vs[j] + (vs[j + 1] - vs[j]) * fy);
            q.color = m.color;
            q.texture = m.texture;
            UIDrawBatch::Add(q);
        }
    }
}

// ---- text ---------------------------------------------------------------------------------

constexpr float WRAP_SLACK_PX = 0.01f;  // a glyph this much past the edge still fits

UIQuad g_textQuads[UIRenderer::MAX_TEXT_QUADS];  // one text's glyphs while it is laid out

// Lays out one text into g_textQuads as WalkMarkup hands it over.
class TextLayout {
public:
    TextLayout(const eng::Text& text, const Rect& rect, float canvasScale, TextAnchor anchor)
        : text_(text), rect_(rect), anchor_(anchor) {
        g_ = text.fontSize * canvasScale / FontAtlas::BAKE_EM_PX;
        lineStep_ = (FontAtlas::ascent() - FontAtlas::descent() + FontAtlas::lineGap()) * g_;
        width_ = rect.width();
        wrap_ = width_ > 0;
    }

    void Text(std::string_view s, const MarkupStyle& style) {
        const FontFace face = style.bold || text_.bold ? FontFace::Bold : FontFace::Regular;
        const Color color = style.hasColor ? style.color : text_.color;
        for (size_t i = 0; i < s.size() && !full_;) Place(DecodeUtf8(s, i), face, color);
    }
    void Break() {
        FinishLine(count_, ink_);
        NewLine();
    }
    void Pos(float percent) {
        penX_ = std::max(width_, 0.0f) * percent / 100.0f;
        prev_ = nullptr;
        breakQuad_ = -1;  // a column does not wrap back to the line start
    }

    // Aligns the last line and the block; returns the quads laid out.
    int Finish() {
        FinishLine(count_, ink_);
        if (anchor_ == TextAnchor::MiddleLeft || anchor_ == TextAnchor::MiddleCenter) {
            const float content =
                (FontAtlas::ascent() - FontAtlas::descent()) * g_ + line_ * lineStep_;
            Shift(0, count_, Vec2(0, -0.5f * (rect_.height() - content)));
        }
        return count_;
    }

private:
    float Baseline() const { return rect_.max.y - FontAtlas::ascent() * g_ - line_ * lineStep_; }

    void Shift(int from, int to, Vec2 d) {
        for (int i = from; i < to; ++i) {
            g_textQuads[i].min += d;
            g_textQuads[i].max += d;
        }
    }

    void FinishLine(int endQuad, float ink) {
        if (anchor_ == TextAnchor::UpperCenter || anchor_ == TextAnchor::MiddleCenter)
            Shift(lineStart_, endQuad, Vec2(0.5f * (width_ - ink), 0));
    }

    void NewLine() {
        ++line_;
        lineStart_ = count_;
        penX_ = ink_ = 0;
        breakQuad_ = -1;
        prev_ = nullptr;
    }

    // The glyph at the pen does not fit: carry the word since the last space to a new line,
    // or, when the word began the line, break before the glyph.
    void Wrap(float advance) {
        if (breakQuad_ >= 0 && breakX_ > 0) {
            FinishLine(breakQuad_, breakInk_);
            ++line_;
            Shift(breakQuad_, count_, Vec2(-breakX_, -lineStep_));
            lineStart_ = breakQuad_;
            penX_ -= breakX_;
            ink_ = std::max(0.0f, ink_ - breakX_);
            breakQuad_ = -1;
            if (penX_ + advance <= width_ + WRAP_SLACK_PX) return;
        }
        FinishLine(count_, ink_);
        NewLine();
    }

    void Place(uint32_t cp, FontFace face, Color color) {
        if (cp == '\t') cp = ' ';
        if (cp < 0x20 || cp == 0x7F) return;  // control characters take no room
        const Glyph& glyph = FontAtlas::Find(face, cp);
        float kern = prev_ && prevFace_ == face ? FontAtlas::Kerning(face, *prev_, glyph) * g_ : 0;
        const float advance = glyph.advance * g_;
        if (cp == ' ') {
            penX_ += kern + advance;
            breakQuad_ = count_;
            breakX_ = penX_;
            breakInk_ = ink_;
        } else {
            if (wrap_ && penX_ > 0 && penX_ + kern + advance > width_ + WRAP_SLACK_PX) {
                Wrap(kern + advance);
                if (penX_ == 0) kern = 0;
            }
            penX_ += kern;
            if (glyph.hasInk() && color.a > 0) Emit(glyph, color);
            penX_ += advance;
            ink_ = std::max(ink_, penX_);
        }
        prev_ = &glyph;
        prevFace_ = face;
    }

    void Emit(const Glyph& glyph, Color color) {
        if (count_ == UIRenderer::MAX_TEXT_QUADS) {
            Log::ErrorOnce("UIRenderer: a text has more glyphs than one text may draw; cut");
            full_ = true;
            return;
        }
        const Vec2 pen(rect_.min.x + penX_, Baseline());
        UIQuad& q = g_textQuads[count_++];
        q.min = pen + glyph.quadMin * g_;
        q.max = pen + glyph.quadMax * g_;
        q.uvMin = glyph.uvMin;
        q.uvMax = glyph.uvMax;
        q.color = color;
        q.texture = FontAtlas::textureId();
    }

    const eng::Text& text_;        // what is laid out
    Rect rect_;                    // where, screen pixels
    TextAnchor anchor_;            // how lines and the block sit in the rect
    float g_ = 1;                  // screen pixels per bake pixel
    float lineStep_ = 0;           // baseline to baseline, screen pixels
    float width_ = 0;              // wrap and <pos> width
    bool wrap_ = true;             // the rect has a width to wrap at
    bool full_ = false;            // the scratch is full: the rest is cut
    int count_ = 0;                // quads so far
    int line_ = 0;                 // current line, from 0
    int lineStart_ = 0;            // first quad of the current line
    float penX_ = 0;               // pen from the rect's left edge
    float ink_ = 0;                // right end of the current line's last glyph
    int breakQuad_ = -1;           // first quad after the line's last space; -1: none
    float breakX_ = 0;             // pen just after that space
    float breakInk_ = 0;           // the line's ink before that space
    const Glyph* prev_ = nullptr;  // the glyph before, for kerning
    FontFace prevFace_ = FontFace::Regular;
};

// ---- the pass -----------------------------------------------------------------------------

bool HeldDown(const GameObject& obj) {
    const Button* b = FindUIPart<const Button>(obj, UI_BUTTON);
    return b && b->interactable && b->isActiveAndEnabled() && UIInput::IsPressed(&obj);
}

// A held button and the pictures on it (its children without a button of their own).
bool PressedLook(const GameObject& obj) {
    if (HeldDown(obj)) return true;
    const Transform* parent = obj.transform().parent();
    return parent && !FindUIPart<const Button>(obj, UI_BUTTON) && HeldDown(*parent->gameObject());
}

void DrawObject(GameObject& obj, const Rect& rect, const UIVisitContext& ctx) {
    const float tint = PressedLook(obj) ? UIRenderer::PRESSED_TINT : 1.0f;
    const TextAlignment* align = nullptr;
    for (const auto& c : obj.components()) {
        if (!c->isActiveAndEnabled() || c->isDestroyPending()) continue;
        const uint16_t kinds = UIKindsOf(*c);
        if (kinds & UI_IMAGE) {
            UIRenderer::DrawImage(*static_cast<const Image*>(c.get()), rect, tint, ctx.scale);
        } else if (kinds & UI_TEXT) {
            const auto* text = static_cast<const Text*>(c.get());
            if (!align) align = FindUIPart<const TextAlignment>(obj, UI_TEXT_ALIGNMENT);
            const bool usable = align && align->isActiveAndEnabled();
            UIRenderer::DrawText(*text, rect, ctx.scale,
                                 usable ? align->alignment : TextAnchor::UpperLeft);
        }
    }
}

}  // namespace

void UIRenderer::EnsureRegistered() {
    if (PlayerLoop::GetSystem(LoopPhase::UI) != &UIRenderer::RenderFrame)
        PlayerLoop::SetSystem(LoopPhase::UI, &UIRenderer::RenderFrame);
    FontAtlas::EnsureBuilt();
}

void UIRenderer::RenderFrame(float) {
    Render();
}

void UIRenderer::Render() {
    UIDrawBatch::Clear();
    VisitUI(DrawObject);
}

void UIRenderer::DrawImage(const Image& image, const Rect& rect, float tint, float canvasScale) {
    const float amount = Clamp01(image.fillAmount);
    const Color color = Tinted(image.color, tint);
    if (!(amount > 0) || !(color.a > 0) || !(rect.width() > 0 && rect.height() > 0)) return;
    const Sprite* sprite = image.sprite;
    QuadMaker m{rect, Vec2(0.0f), Vec2(1.0f), color, 0};
    if (sprite && sprite->texture) {
        m.texture = TextureIdFor(sprite->texture);
        m.uvMin = sprite->uvMin;
        m.uvMax = sprite->uvMax;
    }
    const bool sliced = sprite && sprite->texture && sprite->width > 0 && sprite->height > 0 &&
                        sprite->border != Vec4(0.0f);
    if (sliced && image.fillMethod != FillMethod::Radial360) {
        const Vec4 b = sprite->border;
        const Vec4 uvBorder(b.x / sprite->width, b.y / sprite->height, b.z / sprite->width,
                            b.w / sprite->height);
        SlicedQuads(m, b * canvasScale, uvBorder, image.fillMethod, amount);
        return;
    }
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            m.Add(Vec2(0.0f), Vec2(amount, 1.0f));
            break;
        case FillMethod::Vertical:
            m.Add(Vec2(0.0f), Vec2(1.0f, amount));
            break;
        case FillMethod::Radial360:
            if (amount >= 1)
                m.Add(Vec2(0.0f), Vec2(1.0f));
            else
                RadialFill(m, amount);
            break;
    }
}

void UIRenderer::DrawText(const Text& text, const Rect& rect, float canvasScale,
                          TextAnchor alignment) {
    if (text.text().empty() || !(text.fontSize * canvasScale > 0)) return;
    if (!FontAtlas::ready()) {
        Log::ErrorOnce("UIRenderer: no font atlas; texts are not drawn");
        return;
    }
    TextLayout layout(text, rect, canvasScale, alignment);
    WalkMarkup(text.text(), layout);
    const int n = layout.Finish();
    for (int i = 0; i < n; ++i)
        if (!UIDrawBatch::Add(g_textQuads[i])) return;
}

}  // namespace eng
