// headless_run.h — runs a scene without a window and reports on the crowd.
//
// Seeds the generator, loads the scene, runs it at the fixed frame time for the asked game time
// and prints one line per second of game time (play time, live slots per state, a checksum of
// every live position) and a summary. The output is a pure function of the options.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/command_line.h"  // Required for: RunOptions

namespace app {

struct CrowdReport {
    int perState[8] = {};   // live slots (player included) per state, by state value
    int live = 0;           // slots not Inactive
    uint32_t checksum = 0;  // FNV-1a over slot numbers and position bits of live slots
};

// Summarises the current crowd; all zero when no crowd owner exists.
CrowdReport ReportCrowd();
// Runs the scene; returns the process exit code.
int RunHeadless(const RunOptions& options, std::FILE* out);

}  // namespace app
