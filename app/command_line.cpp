// command_line.cpp — parsing of moonforge's flags into RunOptions, and the usage text.
// Depends on nothing.
#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace app {

namespace {

bool ParseSeconds(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 86400) return false;
    out = static_cast<float>(v);
    return true;
}

bool ParseSeed(const std::string& s, uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseCrafts(const std::string& s, int& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < 1 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

bool TakesValue(const std::string& flag) {
    return flag == "--scene" || flag == "--seconds" || flag == "--seed" || flag == "--assets" ||
           flag == "--lang" || flag == "--prefs" || flag == "--crafts" || flag == "--screenshot" ||
           flag == "--screenshots";
}

bool Refuse(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Stores the value of one flag that takes a value; false with `error` set when it is bad.
bool ParseValue(const std::string& flag, const std::string& v, RunOptions& out,
                std::string& error) {
    if (flag == "--scene") {
        if (v.empty()) return Refuse(error, "--scene needs a name");
        out.scene = v;
        out.sceneGiven = true;
    } else if (flag == "--seconds") {
        if (!ParseSeconds(v, out.seconds))
            return Refuse(error, "bad value for --seconds: '" + v + "'");
        out.secondsGiven = true;
    } else if (flag == "--seed") {
        if (!ParseSeed(v, out.seed)) return Refuse(error, "bad value for --seed: '" + v + "'");
    } else if (flag == "--assets") {
        out.assetDir = v;
    } else if (flag == "--lang") {
        if (v != "en" && v != "ru") return Refuse(error, "bad value for --lang: '" + v + "'");
        out.lang = v;
    } else if (flag == "--crafts") {
        if (!ParseCrafts(v, out.crafts))
            return Refuse(error, "bad value for --crafts: '" + v + "'");
    } else if (flag == "--prefs") {
        if (v.empty()) return Refuse(error, "--prefs needs a file path");
        out.prefsPath = v;
    } else if (flag == "--screenshot") {
        if (v.empty()) return Refuse(error, "--screenshot needs a file path");
        out.screenshotPath = v;
    } else if (flag == "--screenshots") {
        if (!IsPlainDirArgument(v)) return Refuse(error, "bad folder for --screenshots");
        out.screenshotDir = v;
    }
    return true;
}

}  // namespace

bool IsPlainDirArgument(const std::string& dir) {
    if (dir.empty() || dir.size() > MAX_DIR_ARGUMENT || dir[0] == '-') return false;
    for (const char c : dir) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

RunOptions ForWindow(const RunOptions& options) {
    RunOptions windowed = options;
    if (!windowed.sceneGiven) windowed.scene = WINDOW_SCENE;
    return windowed;
}

const char* UsageText() {
    return "usage: moonforge [--headless] [--scene NAME] [--seconds N] [--seed S] [--assets DIR]\n"
           "                 [--lang en|ru] [--prefs PATH] [--screenshot PATH]\n"
           "                 [--autoplay [--screenshots DIR]] [--forge-demo [--crafts N]]\n"
           "  (no flag)      open a window on the main menu when there is a display; without\n"
           "                 one, run the crowd test level headless\n"
           "  --headless     run without a window at a fixed 1/60 s frame time\n"
           "  --scene NAME   scene to run: home (the main menu), gloam (the arena), school\n"
           "                 (the school day), crowdtest; a window starts on home, a headless\n"
           "                 run on crowdtest\n"
           "  --seconds N    seconds of game time to run headless, 0 < N <= 86400 (10); in a\n"
           "                 window, real seconds before it closes (runs until closed if absent)\n"
           "  --screenshot PATH  write a PNG of the last frame when the run ends (a headless\n"
           "                 run draws through an offscreen GL ES 3 context for it)\n"
           "  --seed S       seed of the random generator, a non-negative integer (1)\n"
           "  --assets DIR   folder with the data files (the build's assets/)\n"
           "  --lang en|ru   use this as the system language; the stored choice still wins and\n"
           "                 nothing is stored\n"
           "  --prefs PATH   the settings file to read and write (headless: memory only;\n"
           "                 otherwise $XDG_CONFIG_HOME/moonforge/prefs.json)\n"
           "  --autoplay     play the arena (--scene gloam) with an autopilot that uses the HUD,\n"
           "                 printing a line per game minute and the events (headless);\n"
           "                 with --scene school it plays a school day, printing each event\n"
           "                 and the verdict (in a window unless --headless)\n"
           "  --screenshots DIR  with --autoplay: write DIR/minute-<n>.png at each game minute\n"
           "                 (the folder is made if missing; drawn through an offscreen GL ES 3\n"
           "                 context, skipped with one line when none can be made)\n"
           "  --forge-demo   craft with the forge through its HUD and print each craft, the\n"
           "                 forge level and the hero panel (headless)\n"
           "  --crafts N     crafts of the forge demo, 1..100000 (40)\n"
           "  --help         this text\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--forge-demo") {
            out.forgeDemo = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (TakesValue(a)) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            if (!ParseValue(a, args[++i], out, error)) return false;
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    if (out.autoplay && !out.sceneGiven) out.scene = "gloam";
    if (out.autoplay && out.scene != "gloam" && out.scene != "school")
        return Refuse(error, "--autoplay plays the arena (gloam) or the school day (school)");
    if (!out.screenshotDir.empty() && !out.autoplay)
        return Refuse(error, "--screenshots goes with --autoplay");
    return true;
}

}  // namespace app
