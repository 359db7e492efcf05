// offscreen_frames.h — pictures of chosen frames of a headless run.
//
// Makes an offscreen GL ES 3 context (EGL: Mesa's surfaceless platform, else the default
// display, e.g. Xvfb's) and starts the GL renderer on it without making it the player loop's
// Render system: the run stays undrawn and unchanged, and DrawAndSave draws the frame that has
// just run (its draw list and UI batch are still there) and writes it as a PNG. Files are named
// by the caller; the folder for them is made by PrepareFolder.
#pragma once

#include <string>

#include "engine/platform/egl/egl_offscreen.h"  // Required for: EglOffscreen

namespace app {

class OffscreenFrames {
public:
    OffscreenFrames() = default;
    ~OffscreenFrames();
    OffscreenFrames(const OffscreenFrames&) = delete;
    OffscreenFrames& operator=(const OffscreenFrames&) = delete;

    // False with `why` when no context or renderer can be had (nothing is left started).
    bool Start(std::string& why);
    bool ready() const { return ready_; }
    // Draws the frame just run and writes it to `path`; false with one line on stderr.
    bool DrawAndSave(const std::string& path) const;

    // Makes `dir` (and its parents) when missing; false with `why` when it is not a folder
    // that exists afterwards.
    static bool PrepareFolder(const std::string& dir, std::string& why);

private:
    eng::EglOffscreen context_;
    bool ready_ = false;
};

}  // namespace app
