// command_line.cpp — parsing of moonforge's flags into RunOptions, and the usage text.
//
// Every flag is one row of FLAGS: its name, the name of its value (none for a switch), the
// function that stores it and its lines of the usage text. Numbers of every flag go through
// one strict parser. After all flags are read, flags that contradict each other or only make
// sense with another one are refused.
#include "app/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace app {

namespace {

// Returns false in every case, so a check can store its message and fail in one return statement.
bool Refuse(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

bool BadValue(std::string& error, const char* flag, const std::string& v) {
    return Refuse(error, std::string("bad value for ") + flag + ": '" + ShownArgument(v) + "'");
}

// The length of the UTF-8 character at `s[i]` when it is a well-formed one that prints (no C1
// control), else 0.
size_t PrintableCharLength(const std::string& s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c >= 0x20 && c < 0x7f) return 1;
    size_t n = 0;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    if (c == 0xC2 && b(i + 1) < 0xA0) return 0;   // U+0080..U+009F: C1 controls
    if (c == 0xE0 && b(i + 1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(i + 1) >= 0xA0) return 0;  // UTF-16 surrogates
    if (c == 0xF0 && b(i + 1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(i + 1) >= 0x90) return 0;  // beyond U+10FFFF
    return n;
}

// --- the flags -------------------------------------------------------------------------------

using Apply = bool (*)(const std::string& value, RunOptions& out, std::string& error);

// A null value is what makes a row a switch: ParseCommandLine then takes no further argument, and
// BuildUsage prints the name alone.
struct Flag {
    const char* name;   // "--seed"
    const char* value;  // "S" in the usage text; nullptr: a switch, takes no value
    Apply apply;        // stores the flag (a switch gets "")
    const char* help;   // the usage text's lines after the flag's name
};

bool Seconds(const std::string& v, RunOptions& o, std::string& e) {
    double s = 0;
    if (!ParseNumberArgument(v, 0, MAX_SECONDS, true, s) || s <= 0)
        return BadValue(e, "--seconds", v);
    // A headless run rounds to whole frames: less than one would run none and report nothing.
    if (s < MIN_SECONDS)
        return Refuse(
            e, "--seconds '" + ShownArgument(v) + "' is less than one frame; give at least 0.017");
    o.seconds = static_cast<float>(s);
    o.secondsGiven = true;
    return true;
}

// Takes the full 64-bit range: 18446744073709551615 is accepted, and one more overflows and is
// refused.
bool Seed(const std::string& v, RunOptions& o, std::string& e) {
    uint64_t s = 0;
    if (!ParseWholeArgument(v, 0, UINT64_MAX, s)) return BadValue(e, "--seed", v);
    o.seed = s;
    return true;
}

// The cast to int can't overflow, because the parser has already held n to 1..MAX_CRAFTS.
bool Crafts(const std::string& v, RunOptions& o, std::string& e) {
    uint64_t n = 0;
    if (!ParseWholeArgument(v, 1, MAX_CRAFTS, n)) return BadValue(e, "--crafts", v);
    o.crafts = static_cast<int>(n);
    o.craftsGiven = true;
    return true;
}

// Only an empty name is refused here; whether the scene exists is not checked at this point.
bool Scene(const std::string& v, RunOptions& o, std::string& e) {
    if (v.empty()) return Refuse(e, "--scene needs a name");
    o.scene = v;
    o.sceneGiven = true;
    return true;
}

// An empty assetDir stands for the build's folder, so an empty value would look as if the flag had
// not been given.
bool Assets(const std::string& v, RunOptions& o, std::string& e) {
    if (v.empty()) return Refuse(e, "--assets needs a folder");
    o.assetDir = v;
    return true;
}

// The match is exact and case-sensitive: "EN" or "en_US" is refused.
bool Lang(const std::string& v, RunOptions& o, std::string& e) {
    if (v != "en" && v != "ru") return BadValue(e, "--lang", v);
    o.lang = v;
    return true;
}

bool PrefsFile(const std::string& v, RunOptions& o, std::string& e) {
    if (v.empty()) return Refuse(e, "--prefs needs a file path");
    o.prefsPath = v;
    return true;
}

// Empty means "no screenshot asked for" to CheckOutputPaths and CheckCombination, so it can't be
// accepted as a path. The folder is examined later, by CheckOutputPaths.
bool Screenshot(const std::string& v, RunOptions& o, std::string& e) {
    if (v.empty()) return Refuse(e, "--screenshot needs a file path");
    o.screenshotPath = v;
    return true;
}

// "WIDTHxHEIGHT", each a whole number of window points in 64..16384.
bool Window(const std::string& v, RunOptions& o, std::string& e) {
    // Splits at the first 'x'. "540x960" gives 540 and 960; "540x960x2" leaves "960x2" for the
    // height, which the digits-only parser refuses.
    const size_t x = v.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string::npos || !ParseWholeArgument(v.substr(0, x), 64, 16384, w) ||
        !ParseWholeArgument(v.substr(x + 1), 64, 16384, h))
        return BadValue(e, "--window", v);
    // Stored only after both numbers have passed, so a refused value never leaves a new width
    // beside an old height.
    o.windowWidth = static_cast<int>(w);
    o.windowHeight = static_cast<int>(h);
    return true;
}

bool Screenshots(const std::string& v, RunOptions& o, std::string& e) {
    if (!IsPlainDirArgument(v)) return Refuse(e, "bad folder for --screenshots");
    o.screenshotDir = v;
    return true;
}

const Flag FLAGS[] = {
    {"--headless", nullptr,
     [](const std::string&, RunOptions& o, std::string&) { return o.headless = true; },
     "run without a window at a fixed 1/60 s frame time"},
    {"--scene", "NAME", Scene,
     "scene to run: home (the main menu), gloam (the arena), school\n"
     "(the school day), crowdtest; a window starts on home, a headless\n"
     "run on crowdtest"},
    {"--seconds", "N", Seconds,
     "seconds of game time to run headless, 1/60 <= N <= 86400 (10); in a\n"
     "window, real seconds before it closes (runs until closed if absent)"},
    {"--screenshot", "PATH", Screenshot,
     "write a PNG of the last frame when the run ends (a headless\n"
     "run draws through an offscreen GL ES 3 context for it); the\n"
     "folder must exist"},
    {"--window", "WxH", Window,
     "the window's size in points, e.g. 540x960 (a phone's shape 90 % as\n"
     "tall as the screen)"},
    {"--seed", "S", Seed, "seed of the random generator, a whole number 0..2^64-1 (1)"},
    {"--assets", "DIR", Assets, "folder with the data files (the build's assets/)"},
    {"--lang", "en|ru", Lang,
     "use this as the system language; the stored choice still wins and\n"
     "nothing is stored"},
    {"--prefs", "PATH", PrefsFile,
     "the settings file to read and write (headless: memory only;\n"
     "otherwise $XDG_CONFIG_HOME/moonforge/prefs.json)"},
    {"--autoplay", nullptr,
     [](const std::string&, RunOptions& o, std::string&) { return o.autoplay = true; },
     "play the arena (--scene gloam) with an autopilot that uses the HUD,\n"
     "printing a line per game minute and the events (headless);\n"
     "with --scene school it plays a school day, printing each event\n"
     "and the verdict (in a window unless --headless)"},
    {"--retry", nullptr,
     [](const std::string&, RunOptions& o, std::string&) { return o.retry = true; },
     "with --autoplay in the arena: when the hero dies, tap Try Again and\n"
     "play on until --seconds (soak runs)"},
    {"--screenshots", "DIR", Screenshots,
     "with --autoplay: write DIR/minute-<n>.png at each game minute\n"
     "(the folder is made before the run if missing and must be writable;\n"
     "drawn through an offscreen GL ES 3 context, skipped with one line\n"
     "when none can be made)"},
    {"--forge-demo", nullptr,
     [](const std::string&, RunOptions& o, std::string&) { return o.forgeDemo = true; },
     "craft with the forge through its HUD and print each craft, the\n"
     "forge level and the hero panel (headless)"},
    {"--crafts", "N", Crafts, "with --forge-demo: crafts of the forge demo, 1..100000 (40)"},
    {"--help", nullptr,
     [](const std::string&, RunOptions& o, std::string&) { return o.help = true; }, "this text"},
};

// "-h" is the one short form and is looked up again as "--help", so it needs that row in the
// table. Other names must match in full: "--seed=5" finds nothing and yields nullptr.
const Flag* FindFlag(const std::string& name) {
    if (name == "-h") return FindFlag("--help");
    for (const Flag& f : FLAGS)
        if (name == f.name) return &f;
    return nullptr;
}

// Flags that contradict each other, or that only work with another one.
bool CheckCombination(const RunOptions& o, std::string& error) {
    if (o.autoplay && o.forgeDemo)
        return Refuse(error, "--autoplay and --forge-demo are two different runs; give one");
    if (o.autoplay && o.scene != game::GLOAM_SCENE && o.scene != game::SCHOOL_SCENE)
        return Refuse(error, "--autoplay plays the arena (gloam) or the school day (school)");
    if (o.retry && !o.autoplay) return Refuse(error, "--retry goes with --autoplay");
    if (o.retry && o.scene == game::SCHOOL_SCENE)
        return Refuse(error,
                      "--retry plays the arena on after a death; the school day has no Try Again");
    if (!o.screenshotDir.empty() && !o.autoplay)
        return Refuse(error, "--screenshots goes with --autoplay");
    if (o.craftsGiven && !o.forgeDemo) return Refuse(error, "--crafts goes with --forge-demo");
    if (o.forgeDemo && (o.sceneGiven || o.secondsGiven || !o.screenshotPath.empty()))
        return Refuse(error,
                      "--forge-demo runs its own scene until its crafts are done; --scene, "
                      "--seconds and --screenshot do not go with it");
    return true;
}

std::string BuildUsage() {
    std::string s =
        "usage: moonforge [--headless] [--scene NAME] [--seconds N] [--seed S] [--assets DIR]\n"
        "                 [--lang en|ru] [--prefs PATH] [--screenshot PATH] [--window WxH]\n"
        "                 [--autoplay [--retry] [--screenshots DIR]] [--forge-demo [--crafts N]]\n"
        "  (no flag)      open a window on the main menu when there is a display; without\n"
        "                 one, run the crowd test level headless\n";
    for (const Flag& f : FLAGS) {
        // Help text starts at column 17. "  --seed S" is 10 characters and gets 7 spaces; "
        // --screenshot PATH" is 19 and gets two spaces instead.
        std::string head = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        // The first help line follows the flag on its line when it fits, else the next line.
        if (head.size() < 17)
            head.append(17 - head.size(), ' ');
        else
            head += "  ";
        s += head;
        // Copies the help character by character so that each line break is followed by the
        // indent. That indent has to match the 17 used for the padding above, or the columns no
        // longer line up.
        for (const char* c = f.help; *c; ++c) {
            s += *c;
            if (*c == '\n') s += "                 ";
        }
        s += '\n';
    }
    return s;
}

}  // namespace

// Walks the text with i and accepts it only if i reaches the end. For "2.5", i stops at 1, steps
// over the point to 2 and ends at 3, the size. On failure `out` is left untouched.
bool ParseNumberArgument(const std::string& s, double lo, double hi, bool fraction, double& out) {
    // Digits, then with `fraction` optionally "." and digits; the C library then only converts.
    size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    // At least one digit must come first, which refuses the empty string, ".5" and any sign or
    // space in front.
    if (i == 0) return false;
    if (fraction && i < s.size() && s[i] == '.') {
        const size_t start = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start) return false;
    }
    // Anything left over fails here, including the "." of "2.5" when `fraction` is false. Texts
    // above 64 characters are refused whatever their value.
    if (i != s.size() || s.size() > 64) return false;
    // strtod sets errno on a range error but never clears it, so a stale value would make a good
    // number fail.
    errno = 0;
    const double v = std::strtod(s.c_str(), nullptr);
    if (errno != 0 || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Uses ParseNumberArgument only to check the form and drops its double, which can't hold every
// whole number above 2^53. The form check has to come first: strtoull by itself skips leading
// spaces and accepts "-1", wrapping it to the largest value.
bool ParseWholeArgument(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& out) {
    double ignored = 0;
    if (!ParseNumberArgument(s, 0, HUGE_VAL, false, ignored)) return false;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
    // On overflow strtoull returns the largest 64-bit value, which lies within --seed's range;
    // only errno tells the two apart.
    if (errno != 0 || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Refusing a leading '-' catches a forgotten folder: in "--screenshots --retry" the second flag
// would otherwise become the folder's name.
bool IsPlainDirArgument(const std::string& dir) {
    if (dir.empty() || dir.size() > MAX_DIR_ARGUMENT || dir[0] == '-') return false;
    for (const char c : dir) {
        // Where plain char is signed, the bytes of a non-ASCII UTF-8 name are negative and would
        // count as control characters without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

// Changes a copy, so the caller's parsed options stay as they were.
RunOptions ForWindow(const RunOptions& options) {
    RunOptions windowed = options;
    if (!windowed.sceneGiven) windowed.scene = WINDOW_SCENE;
    return windowed;
}

// Built on the first call and kept in a static, so the returned pointer stays valid until the
// program ends.
const char* UsageText() {
    static const std::string usage = BuildUsage();
    return usage.c_str();
}

bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const Flag* flag = FindFlag(args[i]);
        if (flag == nullptr)
            return Refuse(error, "unknown argument '" + ShownArgument(args[i]) + "'");
        if (flag->value != nullptr && i + 1 >= args.size())
            return Refuse(error, args[i] + " needs a value");
        const std::string value = flag->value != nullptr ? args[++i] : std::string();
        if (!flag->apply(value, out, error)) return false;
    }
    if (out.autoplay && !out.sceneGiven) out.scene = game::GLOAM_SCENE;
    return CheckCombination(out, error);
}

std::string ShownArgument(const std::string& value) {
    std::string shown;
    size_t i = 0;
    while (i < value.size() && i < MAX_SHOWN_ARGUMENT) {
        const size_t n = PrintableCharLength(value, i);
        if (n > 0) {
            shown.append(value, i, n);
            i += n;
            continue;
        }
        const auto c = static_cast<unsigned char>(value[i++]);
        static const char* const NAMED[] = {"\\n", "\\t", "\\r", "\\e"};
        const int named = c == '\n' ? 0 : c == '\t' ? 1 : c == '\r' ? 2 : c == 0x1b ? 3 : -1;
        if (named >= 0) {
            shown += NAMED[named];
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        }
    }
    if (i < value.size()) shown += "...";
    return shown;
}

namespace {

// Whether a file can be made in `folder`, found by making one: permission bits, a read-only
// disk and a pseudo file system all say no the same way, and so does a folder that cannot be
// written even by root. The empty text, or why not.
std::string CannotMakeFileIn(const std::filesystem::path& folder) {
    const std::filesystem::path probe =
        folder / (".moonforge-write-test-" + std::to_string(getpid()));
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    unlink(probe.c_str());
    return {};
}

bool CheckScreenshotFile(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string head = "cannot write --screenshot '" + ShownArgument(path) + "'";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return Refuse(error, head + ": no folder '" + ShownArgument(folder.string()) + "'");
    if (fs::is_directory(file, ec)) return Refuse(error, head + ": it is a folder");
    // An existing file (a device such as /dev/full too) is written in place; a new one needs
    // the folder.
    if (fs::exists(file, ec)) {
        if (access(file.c_str(), W_OK) != 0)
            return Refuse(error, head + ": " + std::strerror(errno));
        return true;
    }
    if (access(folder.c_str(), W_OK) != 0)
        return Refuse(
            error, head + ": the folder '" + ShownArgument(folder.string()) + "' is not writable");
    return true;
}

// The folder for per-event pictures is made now and a file tried in it, so a run that could
// not keep its pictures stops before its first frame instead of after the whole day.
bool CheckScreenshotFolder(const std::string& dir, std::string& error) {
    const std::string head = "cannot use the folder '" + ShownArgument(dir) + "' for screenshots";
    std::error_code ec;
    const std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder))
        return Refuse(error, head + ": " + (ec ? ec.message() : std::string("not a folder")));
    const std::string why = CannotMakeFileIn(folder);
    if (!why.empty()) return Refuse(error, head + ": " + why);
    return true;
}

}  // namespace

bool CheckOutputPaths(const RunOptions& options, std::string& error) {
    if (!options.screenshotPath.empty() && !CheckScreenshotFile(options.screenshotPath, error))
        return false;
    if (!options.screenshotDir.empty() && !CheckScreenshotFolder(options.screenshotDir, error))
        return false;
    return true;
}

}  // namespace app
