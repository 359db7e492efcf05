// prefs_test.cpp — the settings store: file round trips, damaged files, FIFOs at the path,
// interrupted, failing and concurrent saves, left-over temporary files, the memory store and the
// desktop path.
//
// Every test works in its own folder under the test temp directory and starts and ends with the
// memory store and no save hook.
#include "engine/platform/prefs.h"  // Required for: Prefs

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, EngineTest

namespace eng {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;

// Sets environment variables for one scope and puts the old values back when it ends.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // A copy would put the same old values back a second time, possibly over newer ones.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        // Undone newest first, so a variable set twice ends with its first value. If HOME was /a
        // and is set to /b and then /c, the saved values are /a and /b; going backwards restores
        // /b, then /a.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

    // nullptr unsets the variable.
    void Set(const char* name, const char* value) {
        // getenv points into the environment, which setenv may change, so the old value is copied
        // into a string before anything is set. A variable that was unset is kept as nullopt,
        // which differs from one set to an empty string.
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    // One entry for each Set call, in call order; nullopt means the variable did not exist.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Binary mode writes the bytes as they are, NUL bytes included. The parent folder must already
// exist, since a stream creates none.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists folders as well as files, by path relative to the given folder. The iteration order is
// unspecified, so compare whole lists only when a single entry is expected; otherwise compare the
// size.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    return names;
}

class PrefsTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::UseMemory();
        Prefs::SetSaveInterruptForTests({});
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep tests that run at the same time, in one process or
        // several, out of each other's folders.
        dir = fs::path(::testing::TempDir()) /
              ("moonforge_prefs_" + std::string(info->name()) + "_" + std::to_string(getpid()));
        // Process ids are reused, so a folder from an earlier run that ended early may still be
        // here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "prefs.json").string();
    }
    void TearDown() override {
        // The store leaves the file before its folder is deleted. The hook has to go too: it
        // belongs to Prefs, not to the fixture, and may refer to locals of the finished test.
        Prefs::UseMemory();
        Prefs::SetSaveInterruptForTests({});
        std::error_code ec;
        // The error_code form does not throw, so a failed clean-up cannot skip the base teardown.
        fs::remove_all(dir, ec);
        EngineTest::TearDown();
    }

    fs::path dir;
    // The path exists as a name only: each test starts with no file there.
    std::string file;
};

TEST_F(PrefsTest, ValuesSurviveASaveAndARestart) {
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::FilePath(), file);
    Prefs::SetInt("coins", 1250);
    Prefs::SetInt("coins", 1300);  // overwritten before the save
    Prefs::SetInt("debt", -7);
    Prefs::SetInt("lowest", INT_MIN);
    Prefs::SetInt("highest", INT_MAX);
    Prefs::SetInt("язык", 1);
    Prefs::SetInt("../../escape", 5);  // a key is only ever a JSON key
    Prefs::SetInt("dropped", 9);
    Prefs::DeleteKey("dropped");
    ASSERT_TRUE(Prefs::Save());
    // A single entry shows both that the save left no temporary file and that the key with slashes
    // made no path in this folder.
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"prefs.json"});

    // Drops the values held in memory, so what is read after the next UseFile must come from the
    // disk.
    Prefs::UseMemory();
    EXPECT_FALSE(Prefs::HasKey("coins"));
    // The capture has to exist before UseFile, because loading is what would log.
    LogCapture log;
    Prefs::UseFile(file);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(Prefs::GetInt("coins"), 1300);
    EXPECT_EQ(Prefs::GetInt("debt"), -7);
    EXPECT_EQ(Prefs::GetInt("lowest"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("highest"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("язык"), 1);
    EXPECT_EQ(Prefs::GetInt("../../escape"), 5);
    EXPECT_FALSE(Prefs::HasKey("dropped"));

    // Emptying the store and saving leaves an empty object, which loads as no keys.
    Prefs::DeleteAll();
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(nlohmann::json::parse(ReadText(file)), nlohmann::json::object());
    Prefs::UseFile(file);
    EXPECT_FALSE(Prefs::HasKey("coins"));
}

TEST_F(PrefsTest, ChangesReachTheFileOnlyOnSave) {
    Prefs::UseFile(file);
    EXPECT_FALSE(fs::exists(file));  // a first start has no file and needs none
    Prefs::SetInt("level", 3);
    ASSERT_TRUE(Prefs::Save());
    Prefs::SetInt("level", 4);
    Prefs::SetInt("unsaved", 1);
    // Choosing the same file again reads it from the disk and discards unsaved changes, so level
    // goes from 4 back to 3.
    Prefs::UseFile(file);  // a restart without a save
    EXPECT_EQ(Prefs::GetInt("level"), 3);
    EXPECT_FALSE(Prefs::HasKey("unsaved"));
}

TEST_F(PrefsTest, MemoryStoreKeepsValuesAndNeverTouchesTheDisk) {
    ScopedEnv env;
    // Both variables that lead to the desktop path point into the test folder, so a stray write
    // there would show up in the listing at the end.
    env.Set("HOME", dir.c_str());
    env.Set("XDG_CONFIG_HOME", (dir / "config").c_str());
    Prefs::UseMemory();
    EXPECT_TRUE(Prefs::FilePath().empty());
    EXPECT_FALSE(Prefs::HasKey("volume"));
    EXPECT_EQ(Prefs::GetInt("volume"), 0);
    // The second argument is returned only while the key is missing; without it the answer is 0.
    EXPECT_EQ(Prefs::GetInt("volume", 80), 80);
    Prefs::SetInt("volume", 35);
    Prefs::SetInt("music", 1);
    EXPECT_TRUE(Prefs::HasKey("volume"));
    EXPECT_EQ(Prefs::GetInt("volume", 80), 35);
    EXPECT_TRUE(Prefs::Save());
    Prefs::DeleteKey("volume");
    EXPECT_EQ(Prefs::GetInt("volume", 80), 80);
    EXPECT_TRUE(Prefs::HasKey("music"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("music"));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(FolderEntries(dir).empty());
}

TEST_F(PrefsTest, DamagedFileLoadsAsEmptyWithOneWarningNamingIt) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The second byte is a NUL, so the length must come from sizeof, less the literal's own ending
    // NUL. Built as a plain C string, the case would be one byte long.
    const char noise[] = "\x8f\x00\xff{\"coins\x01\xfe\x7f";
    // A file is taken whole or not at all: several cases hold a readable coins value before the
    // damage, and it must not be loaded. In the last case the object takes 13 bytes, the NUL one
    // and the junk 7, which makes the 21 passed; a loader that stopped at the NUL would see a
    // valid document.
    const Case cases[] = {
        {"random bytes", std::string(noise, sizeof noise - 1)},
        {"cut-off JSON", "{\"coins\": 12, \"lev"},
        {"cut after a value", "{\"coins\": 12"},
        {"empty file", ""},
        {"array", "[1, 2, 3]"},
        {"number", "42"},
        {"string", "\"coins\""},
        {"null", "null"},
        {"object and trailing junk", "{\"coins\": 12} x"},
        {"number beyond double range", "{\"coins\": 12, \"huge\": 1e400}"},
        {"object, a NUL byte and junk", std::string("{\"coins\": 12}\0{\"x\": [", 21)},
    };
    for (const Case& c : cases) {
        WriteText(file, c.bytes);
        LogCapture log;
        Prefs::UseFile(file);
        EXPECT_FALSE(Prefs::HasKey("coins")) << c.what;
        // Together with the next check this means exactly one line in all, and that line is a
        // warning with the path in it.
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Warning, file), 1) << c.what;

        // The next save replaces the damaged file with a good one.
        Prefs::SetInt("coins", 5);
        ASSERT_TRUE(Prefs::Save()) << c.what;
        // Removes the warning from the first load, so the check below sees only the reload.
        log.Clear();
        Prefs::UseFile(file);
        EXPECT_EQ(Prefs::GetInt("coins"), 5) << c.what;
        EXPECT_TRUE(log.lines().empty()) << c.what;
    }
}

TEST_F(PrefsTest, UnreadablePathWarnsOnceAndAMissingFileIsQuiet) {
    LogCapture log;
    Prefs::UseFile((dir / "absent.json").string());
    EXPECT_TRUE(log.lines().empty());

    // Something does exist at this path but it cannot be read as a file, unlike the absent file
    // above, which is just a first start.
    const fs::path folder = dir / "folder.json";
    fs::create_directories(folder);
    Prefs::UseFile(folder.string());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning, folder.string()), 1);
}

TEST_F(PrefsTest, ValuesOfTheWrongTypeAreSkippedByKey) {
    // Only JSON integers within the int range count. 5.0 is written as a floating-point number and
    // is skipped although its value is whole; 3000000000 is an integer but above 2147483647. The
    // two exact limits must still load.
    WriteText(file, R"({
        "coins": 12, "lang": "ru", "volume": 0.5, "whole": 5.0, "big": 3000000000,
        "small": -3000000000, "tiny": -1e-5, "flag": true, "list": [1], "nested": {"a": 1},
        "nothing": null, "highest": 2147483647, "lowest": -2147483648, "level": 7
    })");
    LogCapture log;
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::GetInt("coins"), 12);
    EXPECT_EQ(Prefs::GetInt("highest"), INT_MAX);
    EXPECT_EQ(Prefs::GetInt("lowest"), INT_MIN);
    EXPECT_EQ(Prefs::GetInt("level"), 7);
    const char* bad[] = {"lang", "volume", "whole", "big",    "small",
                         "tiny", "flag",   "list",  "nested", "nothing"};
    for (const char* key : bad) {
        EXPECT_FALSE(Prefs::HasKey(key)) << key;
        // The key is searched for with its quotes, so it cannot match as part of another word in a
        // message.
        EXPECT_EQ(log.Count(LogLevel::Warning, "\"" + std::string(key) + "\""), 1) << key;
    }
    // Ten bad keys give ten lines: all are named and no counting line is added yet. The good keys
    // log nothing.
    EXPECT_EQ(log.lines().size(), std::size(bad));
}

// However many keys are damaged, the warnings are a few lines naming keys and one counting the
// rest.
TEST_F(PrefsTest, ManyValuesOfTheWrongTypeGiveAFewLinesAndACount) {
    std::string text = "{\"coins\": 3";
    for (int i = 0; i < 5000; ++i) text += ",\"k" + std::to_string(i) + "\": \"x\"";
    WriteText(file, text + "}");
    LogCapture log;
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
    EXPECT_FALSE(Prefs::HasKey("k0"));
    // Ten lines name a key each and one counts the rest: 5000 - 10 = 4990. The counting line is
    // worded differently, so the search for the naming lines does not include it.
    EXPECT_EQ(log.lines().size(), 11u);
    EXPECT_EQ(log.Count(LogLevel::Warning, "where an integer is expected; ignored"), 10);
    EXPECT_EQ(log.Count(LogLevel::Warning,
                        "4990 more keys hold something other than an integer; ignored"),
              1);
}

// A settings file that is a symbolic link is saved through to the file it leads to, in that
// file's folder, and stays a link.
TEST_F(PrefsTest, SavingThroughASymlinkWritesItsTargetAndKeepsTheLink) {
    struct Case {
        const char* what;
        // The text is stored in the link as given. A relative one is resolved from the folder the
        // link is in, so "dotfiles/real.json" leads into the folder `other`.
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        std::string target;                                      // the file finally written
    };
    const std::string other = (dir / "dotfiles").string();
    const Case cases[] = {
        {"absolute link to another folder",
         {{"prefs.json", other + "/prefs.json"}},
         other + "/prefs.json"},
        {"relative link", {{"prefs.json", "dotfiles/real.json"}}, other + "/real.json"},
        {"chain of two links",
         {{"prefs.json", "middle.json"}, {"middle.json", "dotfiles/prefs.json"}},
         other + "/prefs.json"},
        {"link to a file not made yet", {{"prefs.json", "dotfiles/new.json"}}, other + "/new.json"},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty target folder, so the file count at the end covers this
        // case alone.
        fs::remove_all(other);
        fs::create_directories(other);
        for (const auto& [link, to] : c.links) {
            // Removes the link itself, not what it leads to. It is needed because create_symlink
            // fails when the name is taken, as prefs.json is from the second case on.
            fs::remove(dir / link);
            fs::create_symlink(to, dir / link);
        }
        // The last case keeps its target missing, so the link dangles until the save creates the
        // file.
        if (std::string(c.what) != "link to a file not made yet")
            WriteText(c.target, R"({"a": 1})");
        Prefs::UseFile(file);
        Prefs::SetInt("coins", 9);
        std::string tmpSeen;
        // The hook receives the temporary file's path; returning true lets the save carry on.
        Prefs::SetSaveInterruptForTests([&tmpSeen](const std::string& tmp) {
            tmpSeen = tmp;
            return true;
        });
        ASSERT_TRUE(Prefs::Save()) << c.what;
        // The hook refers to tmpSeen, which ends with this pass of the loop, so it is removed
        // before then.
        Prefs::SetSaveInterruptForTests({});
        // The temporary file must be beside the target, not beside the link: a rename cannot cross
        // file systems, and a link may lead to another one.
        EXPECT_EQ(fs::path(tmpSeen).parent_path(), fs::path(c.target).parent_path()) << c.what;
        for (const auto& [link, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link)) << c.what << ": " << link;
            // Compares the stored text without resolving it, so a link rewritten to another path
            // for the same file would fail too.
            EXPECT_EQ(fs::read_symlink(dir / link).string(), to) << c.what;
        }
        // A missing key gives 0 here, so it fails the comparison instead of throwing.
        EXPECT_EQ(nlohmann::json::parse(ReadText(c.target)).value("coins", 0), 9) << c.what;
        Prefs::UseFile(file);
        EXPECT_EQ(Prefs::GetInt("coins"), 9) << c.what;
        // Nothing is left beside either the link or its target.
        size_t files = 0;
        for (const auto& e : fs::directory_iterator(other)) files += e.is_regular_file() ? 1 : 0;
        // The one file is the target itself; a forgotten temporary file would make it two.
        EXPECT_EQ(files, 1u) << c.what;
    }
}

TEST_F(PrefsTest, InterruptedSaveLeavesThePreviousFileIntact) {
    Prefs::UseFile(file);
    Prefs::SetInt("coins", 1);
    ASSERT_TRUE(Prefs::Save());
    // Kept as raw text, so that the later comparisons prove the file is the same byte for byte.
    const std::string before = ReadText(file);

    Prefs::SetInt("coins", 2);
    // The checks inside the hook count only if it is called, so the call itself is recorded and
    // checked as well.
    bool hookRan = false;
    Prefs::SetSaveInterruptForTests([&](const std::string& tmp) {
        hookRan = true;
        // The new text is complete on disk, beside the file; the old file is not touched yet.
        EXPECT_EQ(fs::path(tmp).parent_path(), dir);
        EXPECT_EQ(nlohmann::json::parse(ReadText(tmp))["coins"], 2);
        EXPECT_EQ(ReadText(file), before);
        // Returning false stops the save at this point, as if the process had died with the new
        // text written but the old file still in place.
        return false;
    });
    LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_TRUE(hookRan);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_EQ(ReadText(file), before);

    // The restart after the "crash" finds the last good file.
    Prefs::SetSaveInterruptForTests({});
    // Loads the old value 1, as the 2 was only in memory, and clears away the temporary file.
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::GetInt("coins"), 1);

    // The restart removed the temporary file left behind, and a later save leaves none.
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"prefs.json"});
    Prefs::SetInt("coins", 3);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"prefs.json"});
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::GetInt("coins"), 3);
}

TEST_F(PrefsTest, SaveCreatesMissingFolders) {
    // Two folder levels are missing, so creating just the direct parent would not be enough.
    const fs::path deep = dir / "config" / "moonforge" / "prefs.json";
    Prefs::UseFile(deep.string());
    Prefs::SetInt("coins", 40);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::is_regular_file(deep));
    Prefs::UseFile(deep.string());
    EXPECT_EQ(Prefs::GetInt("coins"), 40);
}

TEST_F(PrefsTest, FailedSaveReturnsFalseWithOneWarningAndKeepsTheValues) {
    // Two ways for a save to fail: a path that runs through a regular file, where no folder can be
    // made, and a path taken by a folder. The entry inside keeps that folder from being empty, so
    // it cannot simply be removed or replaced.
    WriteText(dir / "blocker", "a file where a folder should be");
    const fs::path folderInTheWay = dir / "taken.json";
    fs::create_directories(folderInTheWay / "inside");
    const std::string paths[] = {(dir / "blocker" / "prefs.json").string(),
                                 folderInTheWay.string()};
    for (const std::string& path : paths) {
        LogCapture log;
        Prefs::UseFile(path);  // unreadable, so one warning already
        log.Clear();
        Prefs::SetInt("coins", 9);
        EXPECT_FALSE(Prefs::Save()) << path;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << path;
        EXPECT_EQ(log.lines().size(), 1u) << path;
        // A failed save keeps the values in memory, so the game can go on and a later save can try
        // again.
        EXPECT_EQ(Prefs::GetInt("coins"), 9) << path;
    }
    // The failed saves must leave whatever is in the way as it was.
    EXPECT_EQ(ReadText(dir / "blocker"), "a file where a folder should be");
    EXPECT_TRUE(fs::is_directory(folderInTheWay / "inside"));
    // Any further entry would be a temporary file that a failed save forgot.
    EXPECT_EQ(FolderEntries(dir).size(), 3u);  // blocker, taken.json, taken.json/inside
}

TEST_F(PrefsTest, AFifoOrDeviceAtThePathIsNeverWaitedOnAndLoadsAsEmpty) {
    const fs::path fifo = dir / "fifo.json";
    // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody
    // does here. /dev/zero opens at once but never ends, so reading it to the end would go on
    // forever.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
        LogCapture log;
        // Runs on its own thread so that the wait below can time out. The thread uses path and log
        // by reference, so it must finish before this pass of the loop ends.
        auto opened = std::async(std::launch::async, [&] { Prefs::UseFile(path); });
        if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Unblock the reader so the test can report instead of hanging.
            const int w = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            // With O_NONBLOCK the open fails at once if no reader is waiting, which is why w may
            // be negative. Opening lets a blocked reader through, and closing then gives it the
            // end of the file.
            if (w >= 0) close(w);
            opened.wait();
            ADD_FAILURE() << "opening " << path << " blocked";
        }
        EXPECT_EQ(log.Count(LogLevel::Warning, "not a regular file"), 1) << path;
        EXPECT_EQ(log.lines().size(), 1u) << path;
        EXPECT_FALSE(Prefs::HasKey("coins"));
    }
}

TEST_F(PrefsTest, TemporaryFilesOfDeadProcessesGoAndThoseOfLiveOnesStay) {
    const pid_t dead = fork();
    // The child leaves through _exit, so it runs neither the rest of the test nor any exit
    // handlers copied from the parent.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an ended child keeps its process id, and a check for a live process
    // would still find it.
    waitpid(dead, nullptr, 0);  // reaped: its pid names no process now
    // The parent process serves as the running copy: it is a process other than this one that is
    // alive during the test.
    const std::string live = std::to_string(getppid());
    // The flag says whether the file must still be there after loading. The names are the settings
    // file's name, ".tmp-", the writer's process id and a number; what decides is whether that
    // process is another live one, and the name before ".tmp-" must match in full.
    const std::vector<std::pair<std::string, bool>> files = {
        {"prefs.json.tmp-" + std::to_string(dead) + "-1", false},      // a killed copy's
        {"prefs.json.tmp-" + std::to_string(getpid()) + "-7", false},  // this process's own
        {"prefs.json.tmp", false},                                     // an old fixed name, old
        {"prefs.json.tmp-" + live + "-3", true},                       // a running copy's
        {"prefs.json.tmpl", true},                                     // not one of ours
        {"other.json.tmp-" + std::to_string(dead) + "-1", true},       // another file's
    };
    for (const auto& [name, stays] : files) WriteText(dir / name, "{}");
    // The bare name holds no process id, so only its age can tell; this one is made an hour old.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(dir / "prefs.json.tmp", old);
    // Choosing the file is what clears the left-over temporary files.
    Prefs::UseFile(file);
    for (const auto& [name, stays] : files) EXPECT_EQ(fs::exists(dir / name), stays) << name;

    // A fresh bare "<file>.tmp" may belong to an older copy saving right now: it stays.
    WriteText(dir / "prefs.json.tmp", "{}");
    Prefs::SetInt("coins", 1);
    // The save must neither remove the fresh file nor use its name for its own text.
    ASSERT_TRUE(Prefs::Save());
    EXPECT_TRUE(fs::exists(dir / "prefs.json.tmp"));
}

// Two running copies saving over and over while a third reads: every read sees a whole file.
TEST_F(PrefsTest, TwoCopiesSavingAtOnceNeverTearTheFile) {
    constexpr int SAVES = 400;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        // Each child gets a copy of the fixture, and so the same path. It must leave through
        // _exit: running the teardown would delete the folder while the others still use it.
        writers[w] = fork();
        if (writers[w] == 0) {
            Prefs::UseFile(file);
            for (int i = 0; i < SAVES; ++i) {
                // Each copy counts under its own key, so the end result shows whose save came
                // last.
                Prefs::SetInt("writer" + std::to_string(w), i);
                if (!Prefs::Save()) _exit(1);
            }
            _exit(0);
        }
        ASSERT_GT(writers[w], 0);
    }
    int reads = 0, torn = 0;
    for (bool running = true; running;) {
        running = false;
        // With WNOHANG, waitpid returns 0 while the child is still running. Once it has ended the
        // result is its id, and -1 on later calls, both of which count as finished.
        for (pid_t w : writers) running = running || waitpid(w, nullptr, WNOHANG) == 0;
        // Before the first save there is no file yet, which is not a torn one.
        if (!fs::exists(file)) continue;
        ++reads;
        // With exceptions turned off, text that does not parse gives a discarded value, which is
        // not an object and so counts as torn. An empty object counts too, since each writer sets
        // a key before its first save. The pass that finds both writers finished still reads once
        // more, so there is a read even if they were quick.
        const nlohmann::json doc = nlohmann::json::parse(ReadText(file), nullptr, false);
        if (!doc.is_object() || doc.empty()) ++torn;
    }
    EXPECT_GT(reads, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    Prefs::UseFile(file);
    // Each copy writes its whole store: the file is the last save of one of them.
    EXPECT_TRUE(Prefs::GetInt("writer0") == SAVES - 1 || Prefs::GetInt("writer1") == SAVES - 1);
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsTest, KeysThatAreNotUtf8StillSave) {
    Prefs::UseFile(file);
    // The byte 0xff never occurs in UTF-8, and the JSON library by default throws when it writes
    // such a string. The test asks only that the save succeeds and the other key survives, not
    // what becomes of this one.
    Prefs::SetInt("bad\xff", 1);
    Prefs::SetInt("coins", 2);
    ASSERT_TRUE(Prefs::Save());
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::GetInt("coins"), 2);
}

TEST_F(PrefsTest, DesktopPathPrefersAnAbsoluteXdgConfigHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    // Only an absolute XDG_CONFIG_HOME counts; an empty or relative one falls back to .config
    // under HOME. A slash at its end must not be doubled. With no absolute path in either variable
    // the answer is empty. A nullptr here means the variable is unset.
    const Case cases[] = {
        {"/data/cfg", "/home/ann", "/data/cfg/moonforge/prefs.json"},
        {"/data/cfg/", "/home/ann", "/data/cfg/moonforge/prefs.json"},
        {nullptr, "/home/ann", "/home/ann/.config/moonforge/prefs.json"},
        {"", "/home/ann", "/home/ann/.config/moonforge/prefs.json"},
        {"relative/cfg", "/home/ann", "/home/ann/.config/moonforge/prefs.json"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the real environment is back before the next one begins.
        ScopedEnv env;
        env.Set("XDG_CONFIG_HOME", c.xdg);
        env.Set("HOME", c.home);
        EXPECT_EQ(Prefs::DefaultDesktopPath(), c.want)
            << "XDG_CONFIG_HOME=" << (c.xdg ? c.xdg : "-") << " HOME=" << (c.home ? c.home : "-");
    }
}

TEST_F(PrefsTest, TextLivesOnlyUnderKeysDeclaredForItAndSurvivesARestart) {
    // The key is declared before the file is loaded, because loading skips text under keys that
    // are not declared.
    Prefs::AcceptText("run");
    Prefs::UseFile(file);
    // Quotes, a line break, braces and letters outside ASCII all need correct escaping or encoding
    // to come back unchanged.
    Prefs::SetString("run", "{\"clock\": 3} \"quoted\"\nаб");
    Prefs::SetInt("lang", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::UseFile(file);
    EXPECT_EQ(Prefs::GetString("run"), "{\"clock\": 3} \"quoted\"\nаб");
    EXPECT_EQ(Prefs::GetInt("run", -1), -1);  // text is no integer
    // The same holds the other way round: an integer is not handed out as text, so the fallback is
    // returned.
    EXPECT_EQ(Prefs::GetString("lang", "none"), "none");
    EXPECT_EQ(Prefs::GetInt("lang"), 1);

    // A declared key holding a number, and text under any other key, are skipped by key.
    WriteText(file, R"({"run": 12, "lang": 1, "other": "text"})");
    LogCapture log;
    Prefs::UseFile(file);
    EXPECT_FALSE(Prefs::HasKey("run"));
    EXPECT_FALSE(Prefs::HasKey("other"));
    EXPECT_EQ(Prefs::GetInt("lang"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"run\""), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"other\""), 1);
    // One line for each skipped key and none for lang, which loads normally.
    EXPECT_EQ(log.lines().size(), 2u);
}

}  // namespace
}  // namespace eng
