// school_autoplay.h — the school day played by its autopilot, from the command line.
//
// Headless: `--scene school --autoplay` runs the day with app/school_autopilot until the end
// screen shows (or --seconds of game time pass, 900 unless given), printing each event with its
// game time, then the verdict, its message and the three grades. With --screenshots DIR it
// writes DIR/<nn>-<event>.png at each event (drawn offscreen on request, so the run is the same
// with and without them), with --screenshot PATH the last frame. Same seed, same output.
// In a window the same pilot plays each frame before the frame runs (SchoolAutoplayWatch) and
// --screenshots writes the same files from the window. A day that ends without a verdict
// within the time says so and exits with 3.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"      // Required for: RunOptions
#include "app/school_autopilot.h"  // Required for: SchoolAutopilot

namespace app {

constexpr int NO_VERDICT = 3;  // the exit code of a day the time ran out on

int RunSchoolAutoplay(const RunOptions& options, std::FILE* out);

// The autopilot of a windowed run: Before and After each frame; prints to `out`.
class SchoolAutoplayWatch {
public:
    void Before();
    // Prints the last frame's events and returns them (a window takes a screenshot at each).
    const std::vector<std::string>& After(std::FILE* out);
    bool over() const { return reported_; }

private:
    SchoolAutopilot pilot_;
    std::vector<std::string> events_;
    bool reported_ = false;
};

// The screenshot file of the `n`-th event (from 1) in `dir`: DIR/<nn>-<event slug>.png.
std::string SchoolEventShotPath(const std::string& dir, int n, const std::string& event);
// "[game 1:23] what"
void PrintSchoolEvent(std::FILE* out, const std::string& what);
// The verdict, its message and the grades from the shown end screen.
void PrintSchoolVerdict(std::FILE* out);

}  // namespace app
