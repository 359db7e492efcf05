/*
 * Turns marked-up text into styled runs or plain text. ParseMarkup and PlainText both hand a small
 * sink to WalkMarkup, which cuts the text into literal stretches, tags and line breaks, so the two
 * agree on what counts as a tag. At each '<' the walker calls ReadTag, which judges the tag
 * against the open depths in MarkupState, and then ApplyTag, which changes that state. ApplyTag
 * relies on this order, since it does not check depths itself.
 */
#include "engine/ui/markup.h"

#include <algorithm>

namespace eng {

namespace markup_detail {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "RRGGBB" or "RRGGBBAA", hex digits of either case.
bool ParseHexColor(std::string_view hex, Color& out) {
    if (hex.size() != 6 && hex.size() != 8) return false;
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]);
        const int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out = Color::FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
    return true;
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "N" or "N.F" with decimal digits, followed by '%'. Read digit by digit (the web build's
// standard library has no floating-point from_chars).
bool ParsePercent(std::string_view s, float& out) {
    if (s.empty() || s.back() != '%') return false;
    s.remove_suffix(1);
    const size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    const std::string_view frac =
        dot == std::string_view::npos ? std::string_view{} : s.substr(dot + 1);
    if (!AllDigits(whole)) return false;
    if (dot != std::string_view::npos && !AllDigits(frac)) return false;
    double v = 0, fraction = 0, unit = 1;
    for (char c : whole) v = v * 10 + (c - '0');
    for (char c : frac) {
        fraction = fraction * 10 + (c - '0');
        unit *= 10;
    }
    out = static_cast<float>(v + fraction / unit);
    return true;
}

// A closing tag counts only while its kind is open; otherwise the kind stays None and the tag is
// shown as text. This is what keeps the depths from going below zero in ApplyTag.
MarkupTag Classify(std::string_view body, const MarkupState& st) {
    MarkupTag t;
    if (body == "b") {
        t.kind = TagKind::BoldOpen;
    } else if (body == "/b") {
        if (st.boldDepth > 0) t.kind = TagKind::BoldClose;
    } else if (body == "/color") {
        if (st.colorDepth > 0) t.kind = TagKind::ColorClose;
    } else if (body.starts_with("color=#")) {
        if (ParseHexColor(body.substr(7), t.color)) t.kind = TagKind::ColorOpen;
    } else if (body.starts_with("pos=")) {
        if (ParsePercent(body.substr(4), t.pos)) t.kind = TagKind::Pos;
    }
    return t;
}

}  // namespace

MarkupStyle MarkupState::Style() const {
    MarkupStyle s;
    s.bold = boldDepth > 0;
    s.hasColor = colorDepth > 0;
    // The depth may exceed the array, so it is clamped: at depth 18 this reads colors[15].
    if (s.hasColor) s.color = colors[std::min(colorDepth, MAX_COLOR_DEPTH) - 1];
    s.pos = pos;
    return s;
}

MarkupTag ReadTag(std::string_view text, size_t at, const MarkupState& st) {
    // Cutting the view bounds the search, so a lone '<' in a long text costs at most a few bytes
    // of scanning. In "<<b>" the first '<' yields the unknown body "<b" and stays text, and the
    // walker then finds the real tag one byte later.
    const size_t end = text.substr(0, at + MAX_TAG_LENGTH).find('>', at + 1);
    if (end == std::string_view::npos) return {};
    MarkupTag t = Classify(text.substr(at + 1, end - at - 1), st);
    t.length = end - at + 1;
    return t;
}

bool ApplyTag(const MarkupTag& t, MarkupState& st) {
    switch (t.kind) {
        case TagKind::BoldOpen:
            ++st.boldDepth;
            return false;
        case TagKind::BoldClose:
            --st.boldDepth;
            return false;
        case TagKind::ColorOpen:
            // Past the limit the colour is dropped but the depth still grows, so each closing tag
            // pairs with its own opening one.
            if (st.colorDepth < MAX_COLOR_DEPTH) st.colors[st.colorDepth] = t.color;
            ++st.colorDepth;
            return false;
        case TagKind::ColorClose:
            --st.colorDepth;
            return false;
        case TagKind::Pos: {
            // WalkMarkup resets pos to -1 at each line break, so repeating the same position on a
            // new line counts as a move again.
            const bool moves = t.pos != st.pos;
            st.pos = t.pos;
            return moves;
        }
        case TagKind::None:
            return false;
    }
    return false;
}

}  // namespace markup_detail

namespace {

// Tags and line breaks are ASCII and UTF-8 never uses ASCII bytes inside a multi-byte sequence,
// so every cut the parser makes falls between whole characters and the bytes pass through as
// they came, valid or not.

bool SameStyle(const TextRun& r, const TextRun& s) {
    // The colour is compared only when set, as a run without one just holds the default.
    return r.line == s.line && r.bold == s.bold && r.hasColor == s.hasColor &&
           (!r.hasColor || r.color == s.color) && r.posPercent == s.posPercent;
}

class RunSink {
public:
    explicit RunSink(std::vector<TextRun>& out) : runs_(out) {}

    void Text(std::string_view s, const MarkupStyle& st) {
        TextRun r;
        r.bold = st.bold;
        r.hasColor = st.hasColor;
        if (r.hasColor) r.color = st.color;
        r.posPercent = st.pos;
        r.line = line_;
        // Merging here rejoins text split by tags that changed nothing: "a<b></b>b" becomes one
        // run "ab".
        if (!runs_.empty() && SameStyle(runs_.back(), r)) {
            runs_.back().text.append(s);
            return;
        }
        r.text.assign(s);
        runs_.push_back(std::move(r));
    }
    void Break() { ++line_; }
    void Pos(float) {}  // each run carries its position

private:
    std::vector<TextRun>& runs_;  // where runs go
    int line_ = 0;                // line of the next run
};

class PlainSink {
public:
    explicit PlainSink(std::string& out) : out_(out) {}
    void Text(std::string_view s, const MarkupStyle&) { out_.append(s); }
    void Break() { out_.push_back('\n'); }
    void Pos(float) {}

private:
    std::string& out_;  // the text so far
};

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    RunSink sink(runs);
    WalkMarkup(text, sink);
    return runs;
}

std::string PlainText(std::string_view text) {
    std::string out;
    // The output never outgrows the input, because tags vanish and a break becomes one byte, so
    // this reservation is enough.
    out.reserve(text.size());
    PlainSink sink(out);
    WalkMarkup(text, sink);
    return out;
}

}  // namespace eng
