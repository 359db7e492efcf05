// ui_renderer.h — the UI pass: the widget model of every canvas into the UI draw batch.
//
// Once a frame, after LateUpdate and before the render phase (the GL backend draws the batch
// on top of the frame), the pass empties UIDrawBatch and walks each root canvas in drawing
// order (see canvas.h). On every active object it draws, in component order:
//   Image  its rect in its colour, or the part of its sprite's texture the sprite names,
//          tinted; fill amount cuts it from the left (Horizontal), the bottom (Vertical) or
//          sweeps clockwise from the top (Radial360, as axis-aligned bands); the Image of a
//          Button that a finger holds down is drawn darker (PRESSED_TINT).
//   Text   laid out in its rect from its markup: the font size (reference pixels) times the
//          canvas scale, <b> runs in the bold face, colour runs, <pos=N%> starting what
//          follows at N % of the rect's width, line breaks, words wrapped at the rect's width
//          (a word wider than the line breaks between characters), aligned as the object's
//          TextAlignment says (upper left without one). Tags the markup does not know are text.
// Inactive objects (and their children) and disabled components draw nothing, nor does
// anything fully transparent. Text quads sample the font atlas, which the first canvas builds.
// The pass uses fixed scratch and allocates nothing.
//
// WalkMarkup is the text layout's reading of markup: ParseMarkup's rules, without allocating.
// Depends on ui/canvas, ui/widgets, ui/font_atlas, ui/ui_draw, ui/ui_input (pressed buttons),
// scene/player_loop, core/log.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/color.h"
#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Image;
class Text;

enum class TextAnchor : uint8_t { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter };

// How a Text on the same object sits in its rect.
class TextAlignment : public Component {
public:
    TextAlignment() = default;
    explicit TextAlignment(TextAnchor a) : alignment(a) {}
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class UIRenderer {
public:
    static constexpr int MAX_TEXT_QUADS = 2048;   // glyphs one text may draw; the rest are cut
    static constexpr int RADIAL_BANDS = 24;       // bands of a partly filled radial quadrant
    static constexpr float PRESSED_TINT = 0.78f;  // colour factor of a held-down button's image

    // Registers the UI loop system and builds the font atlas (the first canvas calls it).
    static void EnsureRegistered();
    // The loop system: Render().
    static void RenderFrame(float dt);
    // Empties UIDrawBatch and draws every root canvas into it.
    static void Render();

    // The pieces Render uses, for tests and tools. Append to UIDrawBatch.
    static void DrawImage(const Image& image, const Rect& rect, float tint = 1);
    static void DrawText(const Text& text, const Rect& rect, float canvasScale,
                         TextAnchor alignment = TextAnchor::UpperLeft);
};

// ---- markup, as the text layout reads it -------------------------------------------------

// The style of a stretch of text.
struct MarkupStyle {
    bool bold = false;      // inside <b>
    bool hasColor = false;  // inside <color>; false: the widget's colour
    Color color;            // the innermost open colour
    float pos = -1;         // the last <pos> on this line, percent; -1: none
};

namespace ui_detail {

constexpr size_t MAX_TAG_LENGTH = 32;  // '<' to '>' of the longest tag looked for
constexpr int MAX_COLOR_DEPTH = 16;    // nested colours remembered; deeper ones keep the 16th

struct MarkupState {
    int boldDepth = 0;              // open <b> tags
    int colorDepth = 0;             // open <color> tags
    Color colors[MAX_COLOR_DEPTH];  // their colours, innermost last
    float pos = -1;                 // as MarkupStyle::pos
    MarkupStyle Style() const;
};

enum class TagKind : uint8_t { None, BoldOpen, BoldClose, ColorOpen, ColorClose, Pos };

struct MarkupTag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes from '<' to '>' inclusive
    Color color;        // ColorOpen
    float pos = -1;     // Pos
};

// The tag starting at text[at] == '<' given the open tags; kind None: it is text.
MarkupTag ReadTag(std::string_view text, size_t at, const MarkupState& st);
// Applies a tag; true when it moves the pen (a <pos> that changes this line's position).
bool ApplyTag(const MarkupTag& t, MarkupState& st);
// Length of the line break at text[i]: 1 for "\n", 2 for "\r\n", else 0.
inline size_t LineBreakAt(std::string_view text, size_t i) {
    if (text[i] == '\n') return 1;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return 2;
    return 0;
}

}  // namespace ui_detail

// Walks markup as ParseMarkup reads it, calling on the sink:
//   Text(std::string_view, const MarkupStyle&)  a stretch of literal text (never empty)
//   Break()                                     a line break
//   Pos(float percent)                          what follows on this line starts at percent of
//                                               the line width (only when the position changes,
//                                               as ParseMarkup's runs follow on otherwise)
// Cuts fall between whole UTF-8 characters: tags and breaks are ASCII.
template <typename Sink>
void WalkMarkup(std::string_view text, Sink& sink) {
    using namespace ui_detail;
    MarkupState st;
    size_t start = 0;  // first byte of literal text not yet handed over
    size_t i = 0;
    auto flush = [&](size_t end) {
        if (end > start) sink.Text(text.substr(start, end - start), st.Style());
    };
    while (i < text.size()) {
        if (const size_t br = LineBreakAt(text, i)) {
            flush(i);
            sink.Break();
            st.pos = -1;
            start = i += br;
            continue;
        }
        if (text[i] == '<') {
            if (const MarkupTag t = ReadTag(text, i, st); t.kind != TagKind::None) {
                flush(i);
                if (ApplyTag(t, st)) sink.Pos(st.pos);
                start = i += t.length;
                continue;
            }
        }
        ++i;
    }
    flush(text.size());
}

}  // namespace eng
