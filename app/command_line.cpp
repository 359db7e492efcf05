#include "app/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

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

}  // namespace

const char* UsageText() {
    return "usage: moonforge [--headless] [--scene NAME] [--seconds N] [--seed S] [--assets DIR]\n"
           "  --headless     run without a window at a fixed 1/60 s frame time\n"
           "  --scene NAME   scene to run (crowdtest)\n"
           "  --seconds N    seconds of game time to run headless, 0 < N <= 86400 (10)\n"
           "  --seed S       seed of the random generator, a non-negative integer (1)\n"
           "  --assets DIR   folder with the data files (the build's assets/)\n"
           "  --help         this text\n";
}

bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        auto value = [&]() -> const std::string& { return args[++i]; };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--scene" || a == "--seconds" || a == "--seed" || a == "--assets") {
            if (!hasValue) {
                error = a + " needs a value";
                return false;
            }
            const std::string& v = value();
            if (a == "--scene") {
                if (v.empty()) {
                    error = "--scene needs a name";
                    return false;
                }
                out.scene = v;
            } else if (a == "--seconds" && !ParseSeconds(v, out.seconds)) {
                error = "bad value for --seconds: '" + v + "'";
                return false;
            } else if (a == "--seed" && !ParseSeed(v, out.seed)) {
                error = "bad value for --seed: '" + v + "'";
                return false;
            } else if (a == "--assets") {
                out.assetDir = v;
            }
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app
