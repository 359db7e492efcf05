// markup.h — the inline markup of text widgets.
//
// Splits a text into runs with their style: <b>..</b> bold, <color=#RRGGBB> or #RRGGBBAA
// ..</color> colour (nested colours restore the outer one), <pos=N%> the horizontal position of
// what follows as a share of the line width, and line breaks ("\n"). A tag the parser does not
// know, or a malformed one, is kept as plain text. The renderer lays out runs; tests and
// console output use PlainText. Depends on core/color.
//
// Runs are as long as the style allows: neighbours on one line with the same style are one run,
// and runs with empty text are left out (a <pos> with nothing after it on its line leaves no
// trace; nothing would be drawn there). Every run after a <pos> on its line carries its
// posPercent: the first of them starts there, the rest follow it. N is decimal digits with an
// optional fraction ("62", "62.5"); tag names are lower case; "\r\n" counts as one line break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.h"

namespace eng {

struct TextRun {
    std::string text;         // no tags, no line breaks
    bool bold = false;
    bool hasColor = false;    // false: the widget's colour
    Color color;
    float posPercent = -1;    // >= 0: starts at this share of the line width
    int line = 0;             // 0-based line index
};

std::vector<TextRun> ParseMarkup(std::string_view text);
// The text without tags (line breaks kept).
std::string PlainText(std::string_view text);

}  // namespace eng
