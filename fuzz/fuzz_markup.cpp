// fuzz_markup.cpp — the text markup parser on any text.
//
// ParseMarkup, PlainText and the allocation-free WalkMarkup must agree on any input: the runs
// hold no line breaks and are never empty, lines only go forward, positions are finite, the
// walk hands over the same literal text as the runs, and PlainText is that text with a "\n" per
// line break.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/ui/markup.h"  // Required for: TextRun, MarkupStyle, ParseMarkup

namespace {

struct Sink {
    std::string text;
    int breaks = 0;
    void Text(std::string_view s, const eng::MarkupStyle& style) {
        if (s.empty() || !(style.pos == -1 || (std::isfinite(style.pos) && style.pos >= 0)))
            std::abort();
        text += s;
    }
    void Break() { ++breaks; }
    void Pos(float p) {
        if (!std::isfinite(p) || p < 0) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto runs = eng::ParseMarkup(text);
    std::string joined;
    int line = 0;
    for (const eng::TextRun& r : runs) {
        if (r.text.empty() || r.text.find('\n') != std::string::npos || r.line < line) std::abort();
        if (!(r.posPercent == -1 || (std::isfinite(r.posPercent) && r.posPercent >= 0)))
            std::abort();
        line = r.line;
        joined += r.text;
    }
    Sink sink;
    eng::WalkMarkup(text, sink);
    if (sink.text != joined) std::abort();

    const std::string plain = eng::PlainText(text);
    std::string plainNoBreaks;
    int breaks = 0;
    for (char c : plain) {
        if (c == '\n')
            ++breaks;
        else
            plainNoBreaks += c;
    }
    // The plain text is the runs' text with each line break as "\n".
    if (plainNoBreaks != joined || breaks != sink.breaks) std::abort();
    return 0;
}
