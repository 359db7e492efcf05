/*
 * Checks the markup reader by turning its runs into short strings and comparing them with a table.
 * Each table row gives a markup text, the runs expected from ParseMarkup and the text expected
 * from PlainText. A second pass feeds all prefixes of the same rows to a helper that rebuilds the
 * plain text from the runs, so the two functions are held against each other even where no
 * expected value is written down. A last test applies the same helper to a long text full of
 * unfinished tags.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/markup.h"  // Required for: TextRun, ParseMarkup, PlainText

namespace eng {
namespace {

// Rounds to the nearest byte instead of cutting off, because a channel made from a byte may come
// back slightly low: 128 / 255 * 255 can land just under 128, and a plain cast would then print 7F
// for 80.
int Byte(float channel) {
    return static_cast<int>(std::lround(channel * 255.0f));
}

// One run as `L<line> [b] [#RRGGBBAA] [@<pos>] "<text>"`.
std::string Describe(const TextRun& r) {
    std::string s = fmt::format("L{}", r.line);
    if (r.bold) s += " b";
    if (r.hasColor)
        s += fmt::format(" #{:02X}{:02X}{:02X}{:02X}", Byte(r.color.r), Byte(r.color.g),
                         Byte(r.color.b), Byte(r.color.a));
    // A run without a position holds -1, so `<pos=0%>` still prints as "@0" and stays distinct
    // from no position at all.
    if (r.posPercent != -1) s += fmt::format(" @{}", r.posPercent);
    return s + " \"" + r.text + "\"";
}

// Takes the markup itself, so a table row can be compared in one step and a mismatch prints both
// lists as readable strings.
std::vector<std::string> Describe(std::string_view markup) {
    std::vector<std::string> out;
    for (const TextRun& r : ParseMarkup(markup)) out.push_back(Describe(r));
    return out;
}

// Whole, well-formed UTF-8 sequences only (no overlong or surrogate checks needed here).
bool IsWholeUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        // The cast to unsigned matters: where char is signed, a lead byte such as E2 would be
        // negative and pass the `< 0x80` test as ASCII.
        const auto lead = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte's high bits. For "▲" (E2 96 B2), E2 >> 4 is 14, so n
        // is 3; a continuation byte such as 96 matches no pattern and gives 0.
        const size_t n = lead < 0x80       ? 1
                         : lead >> 5 == 6  ? 2
                         : lead >> 4 == 14 ? 3
                         : lead >> 3 == 30 ? 4
                                           : 0;
        // Rejects a string that starts in the middle of a character or ends before the character
        // is complete, and keeps the loop below inside the view.
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if (static_cast<unsigned char>(s[i + k]) >> 6 != 2) return false;
        i += n;
    }
    return true;
}

// One row drives both tests below: the first uses the expected values, the second needs only the
// markup and cuts it at each length.
struct Case {
    const char* what;
    std::string_view markup;
    std::vector<std::string> runs;  // Describe of each run
    std::string_view plain;         // PlainText
};

const Case CASES[] = {
    // The game's own texts.
    {"stat header and a stat line",
     "<b><color=#FFCC00>OFFENSE</color></b>\nTotal Damage:<pos=62%><b>150</b>\n",
     {"L0 b #FFCC00FF \"OFFENSE\"", "L1 \"Total Damage:\"", "L1 b @62 \"150\""},
     "OFFENSE\nTotal Damage:150\n"},
    {"item name with an arrow",
     "Broadsword <b>E</b> <color=#2ECC71>▲</color>",
     {"L0 \"Broadsword \"", "L0 b \"E\"", "L0 \" \"", "L0 #2ECC71FF \"▲\""},
     "Broadsword E ▲"},
    {"colour inside bold after a pos",
     "Armor:<pos=62%><b>4 <color=#AAAAAA>(-19%)</color></b>\n",
     {"L0 \"Armor:\"", "L0 b @62 \"4 \"", "L0 b #AAAAAAFF @62 \"(-19%)\""},
     "Armor:4 (-19%)\n"},

    // Nesting.
    {"bold nests by count", "<b>a<b>b</b>c</b>d", {"L0 b \"abc\"", "L0 \"d\""}, "abcd"},
    {"inner colour restores the outer one",
     "<color=#FF0000>r<color=#00ff00>g</color>r</color>n",
     {"L0 #FF0000FF \"r\"", "L0 #00FF00FF \"g\"", "L0 #FF0000FF \"r\"", "L0 \"n\""},
     "rgrn"},
    {"bold and colour close in any order",
     "<b><color=#102030>x</b>y</color>z",
     {"L0 b #102030FF \"x\"", "L0 #102030FF \"y\"", "L0 \"z\""},
     "xyz"},
    {"styles carry over a line break",
     "<b><color=#FF0000>a\nb</color></b>",
     {"L0 b #FF0000FF \"a\"", "L1 b #FF0000FF \"b\""},
     "a\nb"},
    {"tags that change nothing merge neighbours",
     "a<b></b>b<color=#FFFFFF></color>c",
     {"L0 \"abc\""},
     "abc"},

    // Colour forms.
    {"alpha form", "<color=#11223380>x</color>", {"L0 #11223380 \"x\""}, "x"},
    {"hex digits of either case",
     "<color=#aBcDeF>x<color=#0a0B0c0D>y",
     {"L0 #ABCDEFFF \"x\"", "L0 #0A0B0C0D \"y\""},
     "xy"},

    // Positions.
    {"pos with a fraction", "a<pos=12.5%>b", {"L0 \"a\"", "L0 @12.5 \"b\""}, "ab"},
    {"pos lasts to the line break",
     "<pos=10%>a<b>b</b>\nc",
     {"L0 @10 \"a\"", "L0 b @10 \"b\"", "L1 \"c\""},
     "ab\nc"},
    {"a later pos replaces the earlier one",
     "a<pos=10%>b<pos=50%>c",
     {"L0 \"a\"", "L0 @10 \"b\"", "L0 @50 \"c\""},
     "abc"},
    {"pos with nothing after it leaves no run",
     "Label:<pos=62%>\nnext",
     {"L0 \"Label:\"", "L1 \"next\""},
     "Label:\nnext"},
    {"pos zero", "<pos=0%>x", {"L0 @0 \"x\""}, "x"},

    // Lines.
    {"empty lines keep their index", "a\n\nb", {"L0 \"a\"", "L2 \"b\""}, "a\n\nb"},
    {"CR LF is one break", "a\r\nb", {"L0 \"a\"", "L1 \"b\""}, "a\nb"},
    {"empty text", "", {}, ""},
    {"only tags", "<b></b><color=#FFFFFF></color>", {}, ""},

    // UTF-8 next to tags and breaks.
    {"Cyrillic and symbols",
     "<b>Урон</b>: 5°\n▼<color=#FF0000>Щит</color>",
     {"L0 b \"Урон\"", "L0 \": 5°\"", "L1 \"▼\"", "L1 #FF0000FF \"Щит\""},
     "Урон: 5°\n▼Щит"},
    {"multi-byte text inside a tag", "<color=#▲▲>x", {"L0 \"<color=#▲▲>x\""}, "<color=#▲▲>x"},

    // Kept as literal text.
    {"unknown tags",
     "<i>x</i> <size=5>y</size>",
     {"L0 \"<i>x</i> <size=5>y</size>\""},
     "<i>x</i> <size=5>y</size>"},
    {"upper-case tag names", "<B>x</B>", {"L0 \"<B>x</B>\""}, "<B>x</B>"},
    {"short colour",
     "<color=#12>x</color>",
     {"L0 \"<color=#12>x</color>\""},
     "<color=#12>x</color>"},
    {"seven hex digits", "<color=#1234567>x", {"L0 \"<color=#1234567>x\""}, "<color=#1234567>x"},
    {"non-hex colour", "<color=#GG0000>x", {"L0 \"<color=#GG0000>x\""}, "<color=#GG0000>x"},
    {"colour without #", "<color=FF0000>x", {"L0 \"<color=FF0000>x\""}, "<color=FF0000>x"},
    {"named colour", "<color=red>x", {"L0 \"<color=red>x\""}, "<color=red>x"},
    {"pos not a number", "<pos=abc%>x", {"L0 \"<pos=abc%>x\""}, "<pos=abc%>x"},
    {"pos without %", "<pos=62>x", {"L0 \"<pos=62>x\""}, "<pos=62>x"},
    {"pos without digits", "<pos=%>x", {"L0 \"<pos=%>x\""}, "<pos=%>x"},
    {"pos negative", "<pos=-5%>x", {"L0 \"<pos=-5%>x\""}, "<pos=-5%>x"},
    {"pos with a bare point",
     "<pos=6.%><pos=.5%>",
     {"L0 \"<pos=6.%><pos=.5%>\""},
     "<pos=6.%><pos=.5%>"},
    {"< without >", "a < b <b", {"L0 \"a < b <b\""}, "a < b <b"},
    {"< without > then a real tag", "5 < 6 <b>x</b>", {"L0 \"5 < 6 \"", "L0 b \"x\""}, "5 < 6 x"},
    {"double <", "<<b>x</b>", {"L0 \"<\"", "L0 b \"x\""}, "<x"},
    {"stray closers", "</b>x</color>", {"L0 \"</b>x</color>\""}, "</b>x</color>"},
    {"one closer too many", "<b>x</b></b>", {"L0 b \"x\"", "L0 \"</b>\""}, "x</b>"},
    {"tag broken by a line break", "<b\n>x", {"L0 \"<b\"", "L1 \">x\""}, "<b\n>x"},
};

TEST(Markup, RunsAndPlainTextOfEachCase) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Describe(c.markup), c.runs) << c.markup;
        EXPECT_EQ(PlainText(c.markup), c.plain) << c.markup;
    }
}

// Runs hold no line breaks, keep UTF-8 whole, and put together (a break wherever the line
// index steps) give the plain text, with any trailing breaks only in the plain text.
void ExpectRunsMatchPlain(std::string_view markup) {
    const std::vector<TextRun> runs = ParseMarkup(markup);
    const std::string plain = PlainText(markup);
    std::string joined;
    int line = 0;
    for (const TextRun& r : runs) {
        EXPECT_FALSE(r.text.empty());
        EXPECT_EQ(r.text.find('\n'), std::string::npos);
        EXPECT_GE(r.line, line);
        joined.append(static_cast<size_t>(r.line - line), '\n');
        line = r.line;
        joined += r.text;
        // Only asked when the input is whole, since a prefix that cuts a character in half must
        // leave that half in some run.
        if (IsWholeUtf8(markup)) {
            EXPECT_TRUE(IsWholeUtf8(r.text)) << r.text;
        }
    }
    EXPECT_EQ(plain.substr(0, joined.size()), joined);
    // What follows the joined runs may only be line breaks, because a break after the last run has
    // no run to carry it: "a\n" joins to "a" and leaves "\n".
    EXPECT_EQ(plain.find_first_not_of('\n', joined.size()), std::string::npos);
}

TEST(Markup, EveryPrefixOfEveryCaseParsesConsistently) {
    // Prefixes cut tags and multi-byte characters in every possible place.
    for (const Case& c : CASES) {
        // The bound is inclusive, so the empty prefix and the complete text are tried too.
        for (size_t n = 0; n <= c.markup.size(); ++n) {
            SCOPED_TRACE(std::string(c.markup.substr(0, n)));
            ExpectRunsMatchPlain(c.markup.substr(0, n));
        }
    }
}

TEST(Markup, LongTextWithManyOpenBracketsParses) {
    std::string text;
    // Repeats `<color=#<b><`. The colour tag is never finished and stays literal, while `<b>` is
    // real, so after the first one everything is bold, down to the last run.
    for (int i = 0; i < 2000; ++i) text += i % 3 == 0 ? "<color=#" : i % 3 == 1 ? "<b>" : "<";
    const std::vector<TextRun> runs = ParseMarkup(text);
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(runs.back().bold);
    ExpectRunsMatchPlain(text);
}

}  // namespace
}  // namespace eng
