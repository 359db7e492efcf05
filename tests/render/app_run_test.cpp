// The moonforge executable draws: in a window when there is a display (on the main menu when no
// scene is asked for), offscreen for a headless screenshot and the autoplay's minute pictures,
// and headless with one line when there is no display at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <SDL2/SDL.h>

#include "../support/program_run.h"            // Required for: ProgramRun, TempPath, RunMoonforge
#include "engine/platform/sdl/sdl_platform.h"  // Required for: FitPhoneWindow

namespace {

using test_support::ProgramRun;
using test_support::TempPath;

ProgramRun Moonforge(const std::string& env, const std::string& args) {
    return test_support::RunMoonforge(MOONFORGE_BINARY, env, args);
}

struct PngSize {
    bool png = false;
    int width = 0, height = 0;
};

// The signature and the IHDR chunk's size of a PNG file.
PngSize ReadPngSize(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    unsigned char h[24] = {};
    PngSize s;
    if (!f.read(reinterpret_cast<char*>(h), sizeof h)) return s;
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    s.png = std::equal(signature, signature + 8, h) && std::string(h + 12, h + 16) == "IHDR";
    s.width = h[16] << 24 | h[17] << 16 | h[18] << 8 | h[19];
    s.height = h[20] << 24 | h[21] << 16 | h[22] << 8 | h[23];
    return s;
}

int CountLines(const std::string& s, const std::string& fragment) {
    int n = 0;
    for (size_t at = s.find(fragment); at != std::string::npos; at = s.find(fragment, at + 1)) ++n;
    return n;
}

bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

TEST(AppDrawingTest, AWindowRunDrawsTheSceneAndWritesItsLastFrame) {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const std::string png = TempPath("moonforge_window.png");
    std::filesystem::remove(png);
    const ProgramRun r =
        Moonforge("", "--scene crowdtest --seconds 1 --window 540x960 --screenshot " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.out, "summary: scene crowdtest, windowed"), 1) << r.out;
    EXPECT_EQ(CountLines(r.err, "running headless"), 0) << r.err;
    const PngSize s = ReadPngSize(png);
    EXPECT_TRUE(s.png);
    EXPECT_EQ(s.width, 540);
    EXPECT_EQ(s.height, 960);
}

// Without --window the window is a phone's portrait shape 90 % as tall as the display, so the
// HUD's top and bottom rows are on screen whatever the display; the frame fills it.
TEST(AppDrawingTest, TheWindowFitsAPhoneShapeToTheDisplay) {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    int w = 0, h = 0;
    eng::FitPhoneWindow(usable.w, usable.h, w, h);
    const std::string png = TempPath("moonforge_fitted_window.png");
    std::filesystem::remove(png);
    const ProgramRun r = Moonforge("", "--scene crowdtest --seconds 1 --screenshot " + png);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const PngSize s = ReadPngSize(png);
    ASSERT_TRUE(s.png);
    EXPECT_EQ(s.width, w);
    EXPECT_EQ(s.height, h);
    EXPECT_LE(s.height, usable.h);
}

TEST(AppDrawingTest, APhoneWindowIsNineBySixteenAndFitsTheDisplay) {
    struct Case {
        int usableW, usableH, width, height;
    };
    const Case cases[] = {
        {1280, 800, 405, 720},   // the laptop that cut the HUD off: 90 % of 800
        {1920, 1050, 532, 945},  // a desktop under a task bar
        {600, 1400, 540, 960},   // a tall narrow screen: 90 % of the width
        {100, 100, 180, 320},    // never smaller than this
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        eng::FitPhoneWindow(c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.width) << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.height) << c.usableW << "x" << c.usableH;
    }
}

// Without --scene the window opens on the main menu, and the run says whether sound plays (a
// machine without a sound device plays silent).
TEST(AppDrawingTest, AWindowWithoutASceneOpensOnTheMainMenu) {
    if (!HasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    const ProgramRun r = Moonforge("", "--seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.out, "summary: scene home, windowed"), 1) << r.out;
    EXPECT_EQ(CountLines(r.out, ", sound on") + CountLines(r.out, ", sound off"), 1) << r.out;
    EXPECT_EQ(CountLines(r.err, "running headless"), 0) << r.err;
}

// Lines of `s` without those that start with `prefix`.
std::string WithoutLines(const std::string& s, const std::string& prefix) {
    std::string kept;
    for (size_t at = 0; at < s.size();) {
        size_t end = s.find('\n', at);
        end = end == std::string::npos ? s.size() : end + 1;
        if (s.compare(at, prefix.size(), prefix) != 0) kept.append(s, at, end - at);
        at = end;
    }
    return kept;
}

// The autoplay writes a picture at each minute line and names it; drawing changes nothing in
// the game.
TEST(AppDrawingTest, TheAutoplayWritesAScreenshotPerGameMinute) {
    const std::string dir = TempPath("moonforge_minutes") + "/shots";
    std::filesystem::remove_all(dir);
    const ProgramRun r = Moonforge("", "--headless --autoplay --seconds 61 --screenshots " + dir);
    if (r.err.find("cannot draw headless") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL ES 3 context: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.out, "screenshot: " + dir + "/minute-1.png"), 1) << r.out;
    EXPECT_EQ(CountLines(r.out, "screenshot: "), 1) << r.out;
    const PngSize s = ReadPngSize(dir + "/minute-1.png");
    EXPECT_TRUE(s.png);
    EXPECT_EQ(s.width, 1080);
    EXPECT_EQ(s.height, 1920);
    const ProgramRun plain = Moonforge("", "--headless --autoplay --seconds 61");
    EXPECT_EQ(WithoutLines(r.out, "screenshot: "), plain.out);
    std::filesystem::remove_all(TempPath("moonforge_minutes"));
}

TEST(AppDrawingTest, AHeadlessRunDrawsOffscreenForItsScreenshot) {
    const std::string png = TempPath("moonforge_headless.png");
    std::filesystem::remove(png);
    const ProgramRun r = Moonforge("", "--headless --seconds 1 --screenshot " + png);
    if (r.err.find("cannot draw headless") != std::string::npos)
        GTEST_SKIP() << "no offscreen GL ES 3 context: " << r.err;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.out, "summary: scene crowdtest, seed 1, 60 frames"), 1);
    const PngSize s = ReadPngSize(png);
    EXPECT_TRUE(s.png);
    EXPECT_EQ(s.width, 1080);
    EXPECT_EQ(s.height, 1920);
    // The same run without drawing reports the same crowd: drawing changes nothing in the game.
    const ProgramRun plain = Moonforge("", "--headless --seconds 1");
    EXPECT_EQ(plain.out, r.out);

    // A folder that is not there is found out before the first frame, not after the run.
    const ProgramRun bad = Moonforge("", "--headless --seconds 1 --screenshot /nonexistent/x.png");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(CountLines(bad.err, "moonforge: cannot write --screenshot '/nonexistent/x.png'"), 1)
        << bad.err;
    EXPECT_TRUE(bad.out.empty()) << bad.out;
}

// A screenshot the disk refuses fails the run with one line, whichever run wrote it.
TEST(AppDrawingTest, AScreenshotTheDiskRefusesFailsTheRun) {
    for (const char* args : {"--headless --seconds 1", "--headless --autoplay --seconds 1",
                             "--headless --autoplay --scene school --seconds 1"}) {
        const ProgramRun r = Moonforge("", std::string(args) + " --screenshot /dev/full");
        if (r.err.find("cannot draw headless") != std::string::npos)
            GTEST_SKIP() << "no offscreen GL ES 3 context: " << r.err;
        EXPECT_EQ(r.exitCode, 1) << args;
        EXPECT_EQ(CountLines(r.err,
                             "moonforge: no screenshot: /dev/full: cannot write it: No "
                             "space left on device\n"),
                  1)
            << args << ": " << r.err;
    }
}

TEST(AppDrawingTest, WithoutADisplayTheGameRunsHeadlessAfterOneLine) {
    const ProgramRun r = Moonforge("env -u DISPLAY -u WAYLAND_DISPLAY", "--seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "moonforge: no window (no display"), 1) << r.err;
    EXPECT_EQ(CountLines(r.err, "running headless"), 1) << r.err;
    EXPECT_EQ(CountLines(r.out, "summary: scene crowdtest, seed 1, 60 frames"), 1);
}

TEST(AppDrawingTest, AnUnusableDisplayFallsBackToHeadless) {
    const ProgramRun r =
        Moonforge("env -u WAYLAND_DISPLAY DISPLAY=:no-such-display", "--seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.err, "running headless"), 1) << r.err;
    EXPECT_EQ(CountLines(r.out, "summary: scene crowdtest"), 1);
}

}  // namespace
