#include "engine/ui/markup.h"

#include <charconv>

namespace eng {

namespace {

// Tags and line breaks are ASCII and UTF-8 never uses ASCII bytes inside a multi-byte sequence,
// so every cut the parser makes falls between whole characters and the bytes pass through as
// they came, valid or not.

constexpr size_t MAX_TAG_LENGTH = 32;  // '<' to '>' of the longest tag looked for

struct Style {
    int boldDepth = 0;          // open <b> tags
    std::vector<Color> colors;  // open <color> tags, innermost last
    float pos = -1;             // the last <pos> on this line, -1: none
};

enum class TagKind : uint8_t { None, BoldOpen, BoldClose, ColorOpen, ColorClose, Pos };

struct Tag {
    TagKind kind = TagKind::None;
    size_t length = 0;  // bytes from '<' to '>' inclusive
    Color color;        // ColorOpen
    float pos = -1;     // Pos
};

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

// "N" or "N.F" with decimal digits, followed by '%'.
bool ParsePercent(std::string_view s, float& out) {
    if (s.empty() || s.back() != '%') return false;
    s.remove_suffix(1);
    const size_t dot = s.find('.');
    if (!AllDigits(s.substr(0, dot))) return false;
    if (dot != std::string_view::npos && !AllDigits(s.substr(dot + 1))) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// What the tag between '<' and '>' does given the open tags; None keeps it as text.
Tag ClassifyTag(std::string_view body, const Style& st) {
    Tag t;
    if (body == "b") {
        t.kind = TagKind::BoldOpen;
    } else if (body == "/b") {
        if (st.boldDepth > 0) t.kind = TagKind::BoldClose;
    } else if (body == "/color") {
        if (!st.colors.empty()) t.kind = TagKind::ColorClose;
    } else if (body.starts_with("color=#")) {
        if (ParseHexColor(body.substr(7), t.color)) t.kind = TagKind::ColorOpen;
    } else if (body.starts_with("pos=")) {
        if (ParsePercent(body.substr(4), t.pos)) t.kind = TagKind::Pos;
    }
    return t;
}

// The tag that starts at text[at] == '<'.
Tag ReadTag(std::string_view text, size_t at, const Style& st) {
    const size_t end = text.substr(0, at + MAX_TAG_LENGTH).find('>', at + 1);
    if (end == std::string_view::npos) return {};
    Tag t = ClassifyTag(text.substr(at + 1, end - at - 1), st);
    t.length = end - at + 1;
    return t;
}

void Apply(const Tag& t, Style& st) {
    switch (t.kind) {
        case TagKind::BoldOpen:
            ++st.boldDepth;
            break;
        case TagKind::BoldClose:
            --st.boldDepth;
            break;
        case TagKind::ColorOpen:
            st.colors.push_back(t.color);
            break;
        case TagKind::ColorClose:
            st.colors.pop_back();
            break;
        case TagKind::Pos:
            st.pos = t.pos;
            break;
        case TagKind::None:
            break;
    }
}

// Length of the line break at text[i], 0 if there is none ("\n", or "\r\n" as one).
size_t LineBreakAt(std::string_view text, size_t i) {
    if (text[i] == '\n') return 1;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') return 2;
    return 0;
}

// Walks the text, handing the sink each stretch of literal text with its style and each line
// break. Stretches may be empty.
template <typename Sink>
void Scan(std::string_view text, Sink& sink) {
    Style st;
    size_t start = 0;  // first byte of the literal text not yet handed over
    size_t i = 0;
    while (i < text.size()) {
        if (const size_t br = LineBreakAt(text, i)) {
            sink.Text(text.substr(start, i - start), st);
            sink.Break();
            st.pos = -1;
            start = i += br;
            continue;
        }
        if (text[i] == '<') {
            if (const Tag t = ReadTag(text, i, st); t.kind != TagKind::None) {
                sink.Text(text.substr(start, i - start), st);
                Apply(t, st);
                start = i += t.length;
                continue;
            }
        }
        ++i;
    }
    sink.Text(text.substr(start), st);
}

bool SameStyle(const TextRun& r, const TextRun& s) {
    return r.line == s.line && r.bold == s.bold && r.hasColor == s.hasColor &&
           (!r.hasColor || r.color == s.color) && r.posPercent == s.posPercent;
}

class RunSink {
public:
    explicit RunSink(std::vector<TextRun>& out) : runs_(out) {}

    void Text(std::string_view s, const Style& st) {
        if (s.empty()) return;
        TextRun r;
        r.bold = st.boldDepth > 0;
        r.hasColor = !st.colors.empty();
        if (r.hasColor) r.color = st.colors.back();
        r.posPercent = st.pos;
        r.line = line_;
        if (!runs_.empty() && SameStyle(runs_.back(), r)) {
            runs_.back().text.append(s);
            return;
        }
        r.text.assign(s);
        runs_.push_back(std::move(r));
    }
    void Break() { ++line_; }

private:
    std::vector<TextRun>& runs_;  // where runs go
    int line_ = 0;                // line of the next run
};

class PlainSink {
public:
    explicit PlainSink(std::string& out) : out_(out) {}
    void Text(std::string_view s, const Style&) { out_.append(s); }
    void Break() { out_.push_back('\n'); }

private:
    std::string& out_;  // the text so far
};

}  // namespace

std::vector<TextRun> ParseMarkup(std::string_view text) {
    std::vector<TextRun> runs;
    RunSink sink(runs);
    Scan(text, sink);
    return runs;
}

std::string PlainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    PlainSink sink(out);
    Scan(text, sink);
    return out;
}

}  // namespace eng
