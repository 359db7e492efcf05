// The moonforge executable run headless, as the demo and CI run it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"  // Required for: RunOptions, MAX_DIR_ARGUMENT, ParseCommandLine

#include "../support/program_run.h"  // Required for: ProgramRun, TempPath, RunMoonforge

namespace {

using test_support::ProgramRun;
using test_support::TempPath;

// Passes `args` on as one string, so a value that is empty or holds a space has to carry its own
// quotes inside it, as in "--lang ''" below. The result keeps the exit code, standard output and
// standard error apart, and the tests rely on that split: reports are looked for in `out`, logs
// and refusals in `err`.
ProgramRun Moonforge(const std::string& args) {
    return test_support::RunMoonforge(MOONFORGE_BINARY, "", args);
}

// Counts the lines that begin with `prefix`; a match further inside a line does not count. With
// the prefix "a", the text "a\nba\nab" gives 2. Empty text gives 0, and a final line break adds no
// extra line, because `at` then equals the size and the loop ends.
int CountLines(const std::string& s, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; at < s.size();) {
        const size_t end = s.find('\n', at);
        // `at` is below the size here, so compare cannot throw. It clamps its length to what is
        // left, so a tail shorter than the prefix is simply unequal.
        if (s.compare(at, prefix.size(), prefix) == 0) ++n;
        // The last line may have no line break. Going on would add 1 to npos, which wraps to 0,
        // and the scan would start over without end.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return n;
}

// Game time advances at 60 frames a second, so 4 seconds make the 240 frames of the summary, and
// one line starting with "t=" is printed for each second.
TEST(HeadlessDemoTest, RunsTheCrowdLevelAndRepeatsItselfByteForByte) {
    const ProgramRun a = Moonforge("--headless --scene crowdtest --seconds 4 --seed 7");
    // A failed start ends the test here and shows the program's own error text, since the checks
    // on the report would only add noise.
    ASSERT_EQ(a.exitCode, 0) << a.err;
    EXPECT_EQ(CountLines(a.out, "t="), 4);
    EXPECT_EQ(CountLines(a.out, "summary: scene crowdtest, seed 7, 240 frames"), 1);
    EXPECT_NE(a.out.find("Walk"), std::string::npos);
    EXPECT_NE(a.err.find("[Mock] StartMatch"), std::string::npos);
    EXPECT_NE(a.err.find("Successfully spawned 30 NPCs!"), std::string::npos);

    // Only standard output has to repeat exactly. The log on standard error is left out of the
    // comparison, so anything that varies between runs, such as a measured duration, must stay out
    // of the report.
    const ProgramRun b = Moonforge("--headless --scene crowdtest --seconds 4 --seed 7");
    EXPECT_EQ(a.out, b.out);
    const ProgramRun c = Moonforge("--headless --scene crowdtest --seconds 4 --seed 8");
    EXPECT_NE(a.out, c.out);
}

TEST(HeadlessDemoTest, TheCrowdMovesAndThePlayerWalks) {
    // Three seconds give three checksums and the summary gives a fourth.
    const ProgramRun r = Moonforge("--headless --seconds 3 --seed 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each second's checksum differs from the last: positions change.
    std::vector<std::string> sums;
    for (size_t at = r.out.find("checksum "); at != std::string::npos;
         at = r.out.find("checksum ", at + 1))
        sums.push_back(r.out.substr(at + 9, 8));
    // This must be an assertion that stops the test, because the lines below index up to
    // `sums[3]`.
    ASSERT_EQ(sums.size(), 4u);  // three seconds and the summary
    EXPECT_NE(sums[0], sums[1]);
    EXPECT_NE(sums[1], sums[2]);
    EXPECT_EQ(sums[2], sums[3]);  // the summary reports the final frame again
}

TEST(HeadlessDemoTest, BadArgumentsPrintTheUsageAndExitTwo) {
    for (const char* args : {"--bogus",
                             "--seconds",
                             "--seconds -1",
                             "--seconds abc",
                             "--seconds 0",
                             "--seed x",
                             "--seed -3",
                             "--scene",
                             "--scene nowhere",
                             "--lang",
                             "--lang de",
                             "--lang EN",
                             "--lang ''",
                             "--lang 'en '",
                             "--headless --lang ru --prefs",
                             "--prefs ''",
                             "--autoplay --screenshots",
                             "--autoplay --screenshots ''",
                             "--autoplay --screenshots -out",
                             "--headless --screenshots out",
                             "--assets ''",
                             "--seed ' -1'",
                             "--seconds ' 5'",
                             "--seconds 0x10",
                             "--headless --crafts 3",
                             "--headless --autoplay --forge-demo",
                             "--seconds 0.001",
                             "--headless --autoplay --scene school --retry"}) {
        const ProgramRun r = Moonforge(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_NE(r.err.find("usage: moonforge"), std::string::npos) << args;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

// Calls the parser directly, so the stored options can be compared. Each vector element is one
// whole argument, which is why the path with a space needs no quotes here.
TEST(HeadlessDemoTest, TheLanguageAndPrefsFlagsAreTakenAsGiven) {
    struct Case {
        std::vector<std::string> args;
        std::string lang;
        std::string prefsPath;
    };
    // No flag leaves both strings empty. A repeated flag is allowed and the last one wins, so en
    // followed by ru gives ru. The path keeps its "..", braces and percent sign: it is neither
    // normalised nor used as a format.
    const std::vector<Case> cases = {
        {{}, "", ""},
        {{"--lang", "ru"}, "ru", ""},
        {{"--lang", "en", "--lang", "ru"}, "ru", ""},
        {{"--prefs", "my prefs/../{0}%s.json"}, "", "my prefs/../{0}%s.json"},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh options, so a value left by the case before cannot pass for
        // a default.
        app::RunOptions o;
        std::string error;
        ASSERT_TRUE(app::ParseCommandLine(c.args, o, error)) << error;
        EXPECT_EQ(o.lang, c.lang);
        EXPECT_EQ(o.prefsPath, c.prefsPath);
    }
}

// The screenshot folder is taken only as a plain path: never empty, no control characters (a
// line break would split the lines that name the files), nothing that reads as a flag, a
// bounded length; otherwise as given, spaces, dots and format characters included.
TEST(HeadlessDemoTest, TheScreenshotFolderIsTakenOnlyAsAPlainPath) {
    struct Case {
        std::string dir;
        bool taken;
    };
    // The length limit is inclusive: MAX_DIR_ARGUMENT characters are taken and one more is
    // refused. The Cyrillic name consists of UTF-8 bytes above 0x7f, so a control character check
    // must treat bytes as unsigned; as negative chars they would fall below 0x20 and be refused.
    const std::vector<Case> cases = {
        {"out", true},
        {"../my shots/{0}%s", true},
        {"/tmp/moonforge/minutes/", true},
        {"Скриншоты", true},
        {std::string(app::MAX_DIR_ARGUMENT, 'a'), true},
        {std::string(app::MAX_DIR_ARGUMENT + 1, 'a'), false},
        {"", false},
        {"-o", false},
        {"out\nminute-1.png", false},
        {"out\tx", false},
        {"out\x7f", false},
        {"out\x1b[2J", false},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        std::string error;
        // --autoplay is given because --screenshots is refused without it, whatever the folder;
        // this way the outcome depends on `c.dir` alone.
        const bool taken = app::ParseCommandLine({"--autoplay", "--screenshots", c.dir}, o, error);
        EXPECT_EQ(taken, c.taken) << "'" << c.dir << "': " << error;
        // After a refusal the option must still be empty, so the parser may not store the folder
        // before it has checked it.
        EXPECT_EQ(o.screenshotDir, c.taken ? c.dir : "");
    }
}

// --window takes WIDTHxHEIGHT in points; anything else is refused with the value named.
TEST(HeadlessDemoTest, TheWindowSizeIsTakenAsWidthByHeight) {
    struct Case {
        std::string value;
        bool taken;
        int width, height;
    };
    // A width of 64 is taken and 63 is not, which fixes the lower bound. Signs, a missing side,
    // another separator and a third number are all refused, and both sizes then stay 0, so a
    // half-read value such as the 540 of "540x" must not be left in the options.
    const std::vector<Case> cases = {
        {"540x960", true, 540, 960}, {"1280x800", true, 1280, 800},
        {"64x64", true, 64, 64},     {"63x960", false, 0, 0},
        {"540x", false, 0, 0},       {"x960", false, 0, 0},
        {"540*960", false, 0, 0},    {"-540x960", false, 0, 0},
        {"540x960x2", false, 0, 0},  {"99999999x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        std::string error;
        EXPECT_EQ(app::ParseCommandLine({"--window", c.value}, o, error), c.taken) << c.value;
        EXPECT_EQ(o.windowWidth, c.width) << c.value;
        EXPECT_EQ(o.windowHeight, c.height) << c.value;
        if (!c.taken) {
            EXPECT_NE(error.find("--window"), std::string::npos) << error;
        }
    }
}

// Every number flag takes one strict form; the value is taken exactly or the flag refused.
TEST(HeadlessDemoTest, NumbersOfEveryFlagTakeOneStrictForm) {
    struct Case {
        std::vector<std::string> args;
        bool taken;
        double seconds;  // what --seconds became when taken
        uint64_t seed;   // what --seed became when taken
        int crafts;      // what --crafts became when taken
    };
    const std::vector<Case> cases = {
        {{"--seconds", "5"}, true, 5, 1, 40},
        {{"--seconds", "2.5"}, true, 2.5, 1, 40},
        {{"--seconds", "86400"}, true, 86400, 1, 40},
        {{"--seconds", "86400.5"}, false, 0, 0, 0},
        {{"--seconds", " 5"}, false, 0, 0, 0},
        {{"--seconds", "5 "}, false, 0, 0, 0},
        {{"--seconds", "+5"}, false, 0, 0, 0},
        {{"--seconds", "0x10"}, false, 0, 0, 0},
        {{"--seconds", "1e3"}, false, 0, 0, 0},
        {{"--seconds", "5."}, false, 0, 0, 0},
        {{"--seconds", ".5"}, false, 0, 0, 0},
        {{"--seconds", "0.0"}, false, 0, 0, 0},
        {{"--seconds", "inf"}, false, 0, 0, 0},
        // Less than one frame would run none.
        {{"--seconds", "0.0166"}, false, 0, 0, 0},
        {{"--seconds", "0.017"}, true, 0.017, 1, 40},
        {{"--seed", "0"}, true, 10, 0, 40},
        {{"--seed", "18446744073709551615"}, true, 10, UINT64_MAX, 40},
        {{"--seed", "18446744073709551616"}, false, 0, 0, 0},
        {{"--seed", " -1"}, false, 0, 0, 0},
        {{"--seed", "-1"}, false, 0, 0, 0},
        {{"--seed", "1.0"}, false, 0, 0, 0},
        {{"--seed", "7\n"}, false, 0, 0, 0},
        {{"--forge-demo", "--crafts", "100000"}, true, 10, 1, 100000},
        {{"--forge-demo", "--crafts", "100001"}, false, 0, 0, 0},
        {{"--forge-demo", "--crafts", "007"}, true, 10, 1, 7},
        {{"--forge-demo", "--crafts", "2.0"}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        std::string error;
        const std::string shown = c.args[c.args.size() - 2] + " '" + c.args.back() + "'";
        EXPECT_EQ(app::ParseCommandLine(c.args, o, error), c.taken) << shown << ": " << error;
        if (!c.taken) continue;
        EXPECT_EQ(o.seconds, static_cast<float>(c.seconds)) << shown;
        EXPECT_EQ(o.seed, c.seed) << shown;
        EXPECT_EQ(o.crafts, c.crafts) << shown;
    }
}

TEST(HeadlessDemoTest, OrphanAndContradictoryFlagsAreRefusedNamingThem) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--crafts", "3"}, "--crafts goes with --forge-demo"},
        {{"--autoplay", "--forge-demo"},
         "--autoplay and --forge-demo are two different runs; give one"},
        {{"--forge-demo", "--seconds", "3"}, "--forge-demo runs its own scene"},
        {{"--forge-demo", "--screenshot", "a.png"}, "--forge-demo runs its own scene"},
        {{"--screenshots", "out"}, "--screenshots goes with --autoplay"},
        {{"--headless", "--retry"}, "--retry goes with --autoplay"},
        {{"--autoplay", "--scene", "home"},
         "--autoplay plays the arena (gloam) or the school day (school)"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--autoplay", "--scene", "school", "--retry"},
         "--retry plays the arena on after a death; the school day has no Try Again"},
        {{"--seconds", "0.01"}, "--seconds '0.01' is less than one frame"},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(c.args, o, error)) << c.message;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

// A refused value is echoed as one short line that cannot drive the terminal.
TEST(HeadlessDemoTest, RefusedValuesAreEchoedCutAndWithControlCharactersShown) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string x64(64, 'x');
    const std::vector<Case> cases = {
        {{"--seed", "1\n\x1b[31mRED"}, "bad value for --seed: '1\\n\\e[31mRED'"},
        {{"--lang", "e\tn\r"}, "bad value for --lang: 'e\\tn\\r'"},
        {{std::string(100000, 'x')}, "unknown argument '" + x64 + "...'"},
        {{"--seed", x64}, "bad value for --seed: '" + x64 + "'"},
        // A C1 control (CSI), bytes that are not UTF-8 and DEL are shown as bytes; Cyrillic
        // stays as it is, and a cut never splits a character.
        {{"--window",
          "\xc2\x9b"
          "2J\xff\x7f"},
         "bad value for --window: '\\xc2\\x9b2J\\xff\\x7f'"},
        {{"--lang", "рус"}, "bad value for --lang: 'рус'"},
        {{"--lang", std::string(63, 'a') + "я"},
         "bad value for --lang: '" + std::string(63, 'a') + "я'"},
        {{"--lang", std::string(64, 'a') + "я"},
         "bad value for --lang: '" + std::string(64, 'a') + "...'"},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        std::string error;
        EXPECT_FALSE(app::ParseCommandLine(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
    // The scene's name is judged after the data files load; it is echoed the same way.
    const ProgramRun r = Moonforge("--headless --scene \"$(printf 'a\\033[2J')\"");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("moonforge: unknown scene 'a\\e[2J'\n", 0), 0u) << r.err;
}

// Lines that never reached standard output make a failed run, said in one line on standard
// error; a closed standard output is refused before the run, since the next file opened would
// take its place and receive the run's lines.
TEST(HeadlessDemoTest, ARunWhoseOutputIsLostDoesNotReportSuccess) {
    struct Case {
        std::string args;
        int exitCode;
        std::string line;
    };
    const std::string full = "moonforge: cannot write the standard output: ";
    const std::vector<Case> cases = {
        {"--headless --seconds 1 >/dev/full", 1, full},
        {"--headless --autoplay --seconds 1 >/dev/full", 1, full},
        {"--headless --autoplay --scene school --seconds 1 >/dev/full", 1, full},
        {"--forge-demo --crafts 1 >/dev/full", 1, full},
        {"--headless --seconds 1 >&-", 2,
         "moonforge: the standard output is closed; nothing would be reported"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = Moonforge(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_EQ(CountLines(r.err, c.line), 1) << c.args << ": " << r.err;
    }
}

// A folder for the per-event pictures that cannot be made or written is found out before the
// first frame, not after the whole day.
TEST(HeadlessDemoTest, AScreenshotsFolderThatCannotBeWrittenStopsBeforeTheFirstFrame) {
    namespace fs = std::filesystem;
    const std::string base = TempPath("moonforge_shots_base");
    fs::remove_all(base);
    fs::create_directories(base + "/locked");
    fs::permissions(base + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::ofstream(base + "/file") << "x";
    std::vector<std::string> dirs = {base + "/file/shots", "/proc/moonforge_shots"};
    if (geteuid() != 0) dirs.push_back(base + "/locked");  // root writes there anyway
    for (const std::string& dir : dirs) {
        for (const char* scene : {"school", "gloam"}) {
            const ProgramRun r = Moonforge(std::string("--headless --autoplay --scene ") + scene +
                                           " --seconds 400 --screenshots " + dir);
            EXPECT_EQ(r.exitCode, 2) << dir;
            EXPECT_EQ(
                r.err.rfind("moonforge: cannot use the folder '" + dir + "' for screenshots: ", 0),
                0u)
                << r.err;
            EXPECT_TRUE(r.out.empty()) << dir;  // not one frame ran
        }
    }
    fs::permissions(base + "/locked", fs::perms::owner_all);
    fs::remove_all(base);
}

// A screenshot that could not be written is found out before the first frame, not after the run.
TEST(HeadlessDemoTest, AScreenshotPathThatCannotBeWrittenStopsBeforeTheFirstFrame) {
    const std::string dir = TempPath("moonforge_shot_folder");
    std::filesystem::create_directories(dir);
    // Two different failures: a file inside a folder that does not exist, and a path that is
    // itself a folder.
    for (const std::string& path : {dir + "/missing/last.png", dir}) {
        const ProgramRun r = Moonforge("--headless --seconds 30 --screenshot " + path);
        EXPECT_EQ(r.exitCode, 2) << path;
        // The refusal has to be the first thing on standard error, so no log line may be printed
        // before the path is checked.
        EXPECT_EQ(r.err.rfind("moonforge: cannot write --screenshot '" + path + "'", 0), 0u)
            << r.err;
        EXPECT_TRUE(r.out.empty()) << path;  // not one frame ran
    }
    std::filesystem::remove_all(dir);
}

// Without --scene a window plays the main menu, a headless run the crowd test level.
TEST(HeadlessDemoTest, AWindowStartsOnTheMainMenuUnlessASceneIsGiven) {
    struct Case {
        std::vector<std::string> args;
        std::string headlessScene, windowScene;
    };
    // The last row is the telling one: a crowdtest asked for by name stays crowdtest in a window.
    // ForWindow therefore cannot decide by comparing the scene with the headless default; the
    // options must remember whether --scene was given.
    const std::vector<Case> cases = {
        {{}, "crowdtest", "home"},
        {{"--scene", "gloam"}, "gloam", "gloam"},
        {{"--scene", "crowdtest"}, "crowdtest", "crowdtest"},
    };
    for (const Case& c : cases) {
        app::RunOptions o;
        std::string error;
        ASSERT_TRUE(app::ParseCommandLine(c.args, o, error)) << error;
        EXPECT_EQ(o.scene, c.headlessScene);
        EXPECT_EQ(app::ForWindow(o).scene, c.windowScene);
    }
}

// --lang stands in for the system language and never writes the store; the prefs file is only
// read (it does not exist), so a run that changes no setting leaves no file behind.
TEST(HeadlessDemoTest, RunsWithALanguageAndAPrefsFileWithoutWritingIt) {
    const std::string prefs = TempPath("moonforge_lang_run_prefs.json");
    // A file left by an earlier run would be read as settings and would also fail the last check,
    // so it is removed first.
    std::filesystem::remove(prefs);
    const ProgramRun r = Moonforge("--headless --seconds 1 --lang ru --prefs " + prefs);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(CountLines(r.out, "summary: scene crowdtest, seed 1, 60 frames"), 1);
    EXPECT_FALSE(std::filesystem::exists(prefs));
}

TEST(HeadlessDemoTest, ABadDataFileStopsBeforeTheFirstFrame) {
    const std::string dir = TempPath("moonforge_bad_assets");
    std::system(("mkdir -p " + dir).c_str());
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the program reads it. The JSON itself is well formed; only the
    // empty "lods" list breaks a rule, and the error must name the file, the path inside it and
    // that rule.
    std::ofstream(dir + "/entity_types.json")
        << R"({"types": [{"id": 0, "name": "p", "lods": []}]})";
    const ProgramRun r = Moonforge("--headless --seconds 1 --assets " + dir);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("entity_types.json: $.types[0].lods: must hold 2 entries"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(r.out.empty());

    // Here the folder does not exist at all, so the failure comes from reading the file rather
    // than from its content.
    const ProgramRun missing = Moonforge("--headless --seconds 1 --assets " + dir + "/nothing");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the file"), std::string::npos);
}

}  // namespace

namespace {

// A folder for the screenshots that cannot be made stops the run before its first frame.
TEST(AutoplayTest, AScreenshotFolderThatCannotBeMadeStopsTheRun) {
    const std::string file = TempPath("moonforge_not_a_folder");
    std::ofstream(file) << "x";
    // An ordinary file stands where a folder is wanted: once as the folder itself, once as the
    // parent of it. Neither can be created, whatever the user's rights.
    for (const std::string& dir : {file, file + "/below"}) {
        const ProgramRun r = Moonforge("--headless --autoplay --seconds 1 --screenshots " + dir);
        EXPECT_EQ(r.exitCode, 2) << dir;
        EXPECT_NE(r.err.find("moonforge: cannot use the folder '" + dir + "' for screenshots"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    std::filesystem::remove(file);
}

// The autopilot plays the arena through its HUD: the tutorial, the first wave, a minute line.
TEST(AutoplayTest, PlaysTheTutorialIntoTheFirstWaveAndReportsEachMinute) {
    // One second past the minute, so that exactly one minute line is due.
    const ProgramRun r = Moonforge("--headless --autoplay --seconds 61 --seed 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The two game events are the dummy and the first wave, checked by their text below. A new
    // event line within this first minute changes the count.
    EXPECT_EQ(CountLines(r.out, "[game "), 2) << r.out;
    EXPECT_NE(r.out.find("] dummy placed (health 650)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("] first wave: 28 enemies at the gates"), std::string::npos) << r.out;
    EXPECT_EQ(CountLines(r.out, "minute  1  clock 00:"), 1) << r.out;
    EXPECT_EQ(CountLines(r.out, "screenshot: "), 0);
    EXPECT_EQ(CountLines(r.out, "summary: seed 1, game time 61.0 s"), 1) << r.out;
}

// Runs that cannot give what they were asked for say so and fail: the arena's autopilot in a
// window (it plays headless only), and a school day whose time runs out without a verdict.
TEST(AutoplayTest, AnArenaAutopilotInAWindowAndADayWithoutAVerdictFailWithAReason) {
    struct Case {
        const char* args;
        int code;
        const char* says;
    };
    for (const Case& c :
         {Case{"--autoplay --seconds 1", 2, "the arena's autopilot runs headless only"},
          Case{"--headless --scene school --autoplay --seconds 3", 3, "without a verdict"}}) {
        SCOPED_TRACE(c.args);
        const ProgramRun r = Moonforge(c.args);
        EXPECT_EQ(r.exitCode, c.code) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(ForgeDemoTest, CraftsThroughTheHudAndPrintsTheHeroPanel) {
    // Forty crafts with this seed are enough to meet all three outcomes: an item for an empty
    // slot, a new item scrapped and an old one replaced. Another seed or a change to the item
    // rolls may need a different count.
    const ProgramRun ru = Moonforge("--headless --forge-demo --crafts 40 --seed 3 --lang ru");
    ASSERT_EQ(ru.exitCode, 0) << ru.err;
    EXPECT_EQ(CountLines(ru.out, "craft "), 40);
    EXPECT_NE(ru.out.find("equipped, the slot was empty"), std::string::npos);
    EXPECT_NE(ru.out.find("scrapped, kept"), std::string::npos);
    EXPECT_NE(ru.out.find("taken, scrapped"), std::string::npos);
    EXPECT_EQ(CountLines(ru.out, "forge: level "), 1);
    EXPECT_EQ(CountLines(ru.out, "АТАКА"), 1);
    EXPECT_EQ(CountLines(ru.out, "ЗАЩИТА"), 1);
    EXPECT_EQ(CountLines(ru.out, "ВЫЖИВАНИЕ"), 1);
    EXPECT_NE(ru.err.find("Anvil got new level: 2!"), std::string::npos);
    EXPECT_EQ(ru.err.find("error:"), std::string::npos) << ru.err;  // a normal run is quiet
    EXPECT_EQ(ru.out, Moonforge("--headless --forge-demo --crafts 40 --seed 3 --lang ru").out);

    // Five crafts are enough here, since only the language of the panel is checked.
    const ProgramRun en = Moonforge("--headless --forge-demo --crafts 5 --seed 3 --lang en");
    ASSERT_EQ(en.exitCode, 0) << en.err;
    EXPECT_EQ(CountLines(en.out, "OFFENSE"), 1);
    EXPECT_EQ(CountLines(en.out, "Total Damage:"), 1);

    for (const char* bad :
         {"--forge-demo --crafts 0", "--forge-demo --crafts x", "--crafts", "--crafts 5",
          "--autoplay --forge-demo", "--forge-demo --seconds 5", "--forge-demo --scene gloam"}) {
        const ProgramRun r = Moonforge(bad);
        EXPECT_EQ(r.exitCode, 2) << bad;
    }
}

}  // namespace
