// fuzz_command_line.cpp — the command-line parser on any list of arguments.
//
// The input is split at every NUL into the arguments (argv[1..]). A parse that succeeds must
// leave options the runs can trust: every number within its flag's range, no flag without the
// one it goes with, no two runs asked for at once, a --screenshots folder the parser's own rule
// takes. A parse that fails must say why in one short line without control characters, since
// the refusal echoes what was given. Each argument's echoed form is checked the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"  // Required for: ParseCommandLine, ShownArgument, the limits

namespace {

// At most MAX_SHOWN_ARGUMENT bytes are shown, one character over when the cut falls inside
// it, each byte at worst as "\xHH", then "...".
constexpr size_t MAX_SHOWN_BYTES = (app::MAX_SHOWN_ARGUMENT + 3) * 4 + 3;
// The longest refusal: a fixed text around at most two shown values.
constexpr size_t MAX_ERROR_BYTES = 2 * MAX_SHOWN_BYTES + 200;

bool HasControl(const std::string& s) {
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return true;
    }
    return false;
}

void Require(bool ok) {
    if (!ok) std::abort();
}

void CheckOptions(const app::RunOptions& o) {
    Require(o.seconds >= static_cast<float>(app::MIN_SECONDS) &&
            o.seconds <= static_cast<float>(app::MAX_SECONDS));
    Require(o.crafts >= 1 && o.crafts <= static_cast<int>(app::MAX_CRAFTS));
    Require(!o.craftsGiven || o.forgeDemo);
    Require(!(o.autoplay && o.forgeDemo));
    Require(!o.retry || (o.autoplay && o.scene != game::SCHOOL_SCENE));
    Require(o.screenshotDir.empty() || (o.autoplay && app::IsPlainDirArgument(o.screenshotDir)));
    Require(!o.autoplay || o.scene == game::GLOAM_SCENE || o.scene == game::SCHOOL_SCENE);
    Require(!o.scene.empty());
    Require((o.windowWidth == 0 && o.windowHeight == 0) ||
            (o.windowWidth >= 64 && o.windowWidth <= 16384 && o.windowHeight >= 64 &&
             o.windowHeight <= 16384));
    Require(o.lang.empty() || o.lang == "en" || o.lang == "ru");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (size > 0) args.push_back(current);

    app::RunOptions options;
    std::string error;
    if (app::ParseCommandLine(args, options, error)) {
        Require(error.empty());
        CheckOptions(options);
    } else {
        Require(!error.empty() && error.size() <= MAX_ERROR_BYTES && !HasControl(error));
    }
    for (const std::string& a : args) {
        const std::string shown = app::ShownArgument(a);
        Require(shown.size() <= MAX_SHOWN_BYTES && !HasControl(shown));
        Require(a.size() > app::MAX_SHOWN_ARGUMENT || a.empty() == shown.empty());
    }
    return 0;
}
