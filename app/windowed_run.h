// windowed_run.h — the game on screen, and the GL render phase every drawing run uses.
//
// RunWindowed opens the desktop window (SDL2, GL ES 3.0), starts the GL renderer on it, opens
// the sound device (OpenAL; without one the game runs silent after one warning), loads the
// scene and runs the player loop at real frame times until the window closes (or, with
// --seconds, until that many real seconds have passed). F12 writes out/screenshot-<n>.png; with
// --screenshot the last frame is written there at the end. When no window or no renderer can
// be had it returns NO_WINDOW with the reason, having changed nothing, so the caller can run
// headless instead. The sound device and the renderer are closed when it returns. UseGLRenderPhase
// makes the GL backend the player loop's Render system.
#pragma once

#include <cstdio>
#include <string>

#include "app/command_line.h"  // Required for: RunOptions

namespace app {

constexpr int NO_WINDOW = -1;

void UseGLRenderPhase();
// Writes the renderer's last frame to `path`; false with one line on stderr when it cannot.
bool WriteScreenshot(const std::string& path);
// The process exit code, or NO_WINDOW with `why` set.
int RunWindowed(const RunOptions& options, std::FILE* out, std::string& why);

}  // namespace app
