// command_line.h — what `moonforge` is asked to do.
//
// Parses the flags into RunOptions; unknown flags and bad values are refused with a message
// (the caller prints the usage and exits 2). Only parses: applying the language override and
// the prefs file is the caller's. Depends on nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct RunOptions {
    bool headless = false;  // no window: run the scene at the fixed frame time
    std::string scene = "crowdtest";
    bool sceneGiven = false;  // --scene was on the command line
    float seconds = 10.0f;   // game time to run headless
    bool secondsGiven = false;  // --seconds was given: a windowed run also stops after it
    uint64_t seed = 1;       // the global random generator's seed
    std::string assetDir;    // empty: the build's asset folder
    std::string lang;        // "en" or "ru" replaces the system language; empty: the system's
    std::string prefsPath;   // the prefs file, used as given; empty: memory (headless) or default
    std::string screenshotPath;  // a PNG of the last frame is written here when the run ends
    bool autoplay = false;   // play the arena with the autopilot
    bool forgeDemo = false;  // run the forge demo instead of a scene
    int crafts = 40;         // crafts of the forge demo
    bool help = false;
};

// Parses argv[1..]; on failure returns false with `error` naming the bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, RunOptions& out, std::string& error);
const char* UsageText();

}  // namespace app
