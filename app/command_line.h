// command_line.h — what `moonforge` is asked to do.
//
// Parses the flags into RunOptions; unknown flags, bad values and flags that contradict each
// other or lack the one they go with are refused with a message (the caller prints the usage and
// exits 2). Numbers take one strict form: decimal digits (and for --seconds a "." fraction), no
// sign, spaces, "0x" or exponent. Applying the language override and the prefs file is the
// caller's; CheckOutputPaths tells before the first frame whether the outputs can be written.
// Without --scene a window opens on the main menu and a headless run plays the crowd test
// level. A new flag is one row of the table in command_line.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "game/scene_names.h"  // Required for: the scenes a run may start on

namespace app {

constexpr const char* WINDOW_SCENE = game::HOME_SCENE;          // a window opens on the main menu
constexpr const char* HEADLESS_SCENE = game::CROWD_TEST_SCENE;  // a headless run: the crowd
constexpr size_t MAX_DIR_ARGUMENT = 1024;   // longest --screenshots folder taken
constexpr double MAX_SECONDS = 86400;       // longest run --seconds asks for
constexpr double MIN_SECONDS = 1.0 / 60.0;  // shortest: one frame
constexpr size_t MAX_SHOWN_ARGUMENT = 64;   // bytes of a refused value echoed back
constexpr uint64_t MAX_CRAFTS = 100000;     // most crafts --crafts asks for

struct RunOptions {
    bool headless = false;               // no window: run the scene at the fixed frame time
    std::string scene = HEADLESS_SCENE;  // a window plays WINDOW_SCENE unless --scene is given
    bool sceneGiven = false;             // --scene was on the command line
    float seconds = 10.0f;               // game time to run headless
    bool secondsGiven = false;           // --seconds was given: a windowed run also stops after it
    uint64_t seed = 1;                   // the global random generator's seed
    std::string assetDir;                // empty: the build's asset folder
    std::string lang;       // "en" or "ru" replaces the system language; empty: the system's
    std::string prefsPath;  // the prefs file, used as given; empty: memory (headless) or default
    std::string screenshotPath;  // a PNG of the last frame is written here when the run ends
    std::string screenshotDir;   // autoplay: a PNG per game minute in this folder
    bool autoplay = false;       // play the arena with the autopilot
    bool retry = false;          // autoplay: tap Try Again when the hero dies and play on
    bool forgeDemo = false;      // run the forge demo instead of a scene
    int crafts = 40;             // crafts of the forge demo
    bool craftsGiven = false;    // --crafts was given (it needs --forge-demo)
    int windowWidth = 0;         // --window: the window's size in points; 0: fitted
    int windowHeight = 0;        //   to the screen
    bool help = false;
};

// Parses argv[1..]; on failure returns false with `error` naming the bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error);
// Whether the files the run will write can be written: the --screenshot path is not a folder
// and either an existing writable file or new in a writable folder; the --screenshots folder
// is made and a file can be made in it. False with `error` saying which.
bool CheckOutputPaths(const RunOptions& options, std::string& error);
// The number form every flag takes: digits, with `fraction` optionally "." and digits, within
// [lo, hi]. " 5", "5 ", "+5", "-1", "0x10", "1e3", "5." are refused.
bool ParseNumberArgument(const std::string& s, double lo, double hi, bool fraction, double& out);
// The same form without a fraction, exact over the whole 64-bit range.
bool ParseWholeArgument(const std::string& s, uint64_t lo, uint64_t hi, uint64_t& out);
const char* UsageText();
// A command-line value as a message may echo it: at most MAX_SHOWN_ARGUMENT bytes (then
// "..."), control characters and bytes that are not UTF-8 written as \n, \t, \r, \e or \xHH,
// so a refusal is one line and never drives the terminal.
std::string ShownArgument(const std::string& value);
// The options a windowed run uses: the main menu when no scene was asked for.
RunOptions ForWindow(const RunOptions& options);
// Whether `dir` may name the folder for --screenshots: not empty, at most MAX_DIR_ARGUMENT
// bytes, no control characters, not starting with '-'. Only the text is judged; whether the
// folder can be made is found out when the run starts.
bool IsPlainDirArgument(const std::string& dir);

}  // namespace app
