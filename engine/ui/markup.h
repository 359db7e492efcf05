// markup.h — the inline markup of text widgets.
//
// Splits a text into runs with their style: <b>..</b> bold, <color=#RRGGBB> or #RRGGBBAA
// ..</color> colour (nested colours restore the outer one), <pos=N%> the horizontal position of
// what follows as a share of the line width, and line breaks ("\n"). A tag the parser does not
// know, or a malformed one, is kept as plain text. The renderer lays out runs; tests and
// console output use PlainText; WalkMarkup reads the same rules without allocating, for the
// text layout that runs every frame.
//
// Runs are as long as the style allows: neighbours on one line with the same style are one run,
// and runs with empty text are left out (a <pos> with nothing after it on its line leaves no
// trace; nothing would be drawn there). Every run after a <pos> on its line carries its
// posPercent: the first of them starts there, the rest follow it. N is decimal digits with an
// optional fraction ("62", "62.5"); tag names are lower case; "\r\n" counts as one line break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"  // Required for: Color

namespace eng {

struct TextRun {
    std::string text;  // no tags, no line breaks
    bool bold = false;
    bool hasColor = false;  // false: the widget's colour
    Color color;
    float posPercent = -1;  // >= 0: starts at this share of the line width
    int line = 0;           // 0-based line index
};

// The runs of a text, neighbouring runs of one style merged, empty runs left out.
std::vector<TextRun> ParseMarkup(std::string_view text);
// The text without tags (line breaks kept).
std::string PlainText(std::string_view text);

// The style of a stretch of text.
struct MarkupStyle {
    bool bold = false;      // inside <b>
    bool hasColor = false;  // inside <color>; false: the widget's colour
    Color color;            // the innermost open colour
    float pos = -1;         // the last <pos> on this line, percent; -1: none
};

namespace markup_detail {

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

}  // namespace markup_detail

// Walks markup as ParseMarkup reads it, calling on the sink:
//   Text(std::string_view, const MarkupStyle&)  a stretch of literal text (never empty)
//   Break()                                     a line break
//   Pos(float percent)                          what follows on this line starts at percent of
//                                               the line width (only when the position changes,
//                                               as ParseMarkup's runs follow on otherwise)
// Cuts fall between whole UTF-8 characters: tags and breaks are ASCII.
template <typename Sink>
void WalkMarkup(std::string_view text, Sink& sink) {
    using namespace markup_detail;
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
