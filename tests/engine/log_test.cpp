/*
 * Checks where log lines go and what they contain. A LogCapture takes the lines while it lives;
 * with no sink set they go to stderr with a level prefix. ErrorOnce remembers its messages across
 * calls, so the fixture clears that memory around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/log.h"              // Required for: Log, LogLevel
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, Line

namespace eng {
namespace {

using test::LogCapture;

class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::ForgetOnceMessages(); }
    void TearDown() override {
        // An empty sink brings back stderr output, which the later tests without a capture depend
        // on.
        Log::SetSink({});
        Log::ForgetOnceMessages();
    }
};

TEST_F(LogTest, EachLevelReachesTheSinkWithPositionalArguments) {
    LogCapture log;
    // Placeholders choose arguments by index, not by order of appearance, and an index may be
    // repeated, as in the warning below.
    Log::Info("{1} before {0}", "second", "first");
    Log::Warning("{0} of {1}: {0}", 3, "seven");
    Log::Error("file '{0}' line {1}", "level.json", 12);
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.lines()[0].text, "first before second");
    EXPECT_EQ(log.lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[1].text, "3 of seven: 3");
    EXPECT_EQ(log.lines()[2].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[2].text, "file 'level.json' line 12");
    EXPECT_EQ(log.Count(LogLevel::Error, "level.json"), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "level.json"), 0);
}

TEST_F(LogTest, LongLinesArriveWhole) {
    LogCapture log;
    // Long enough to expose truncation or splitting: one line of 3002 characters is expected.
    const std::string big(3000, 'x');
    Log::Info("[{0}]", big);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "[" + big + "]");
}

TEST_F(LogTest, ErrorOnceReportsEachMessageOnce) {
    LogCapture log;
    // Six calls give two lines. Alternating the messages shows that more than the latest one is
    // remembered.
    for (int i = 0; i < 3; ++i) {
        Log::ErrorOnce("Spawner: no WaypointManager");
        Log::ErrorOnce("Hud: no Canvas");
    }
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines()[0].text, "Spawner: no WaypointManager");
    EXPECT_EQ(log.lines()[1].text, "Hud: no Canvas");

    Log::ForgetOnceMessages();
    Log::ErrorOnce("Spawner: no WaypointManager");
    // The count is 2 because the capture still holds the line from before the memory was cleared.
    EXPECT_EQ(log.Count(LogLevel::Error, "WaypointManager"), 2);
}

TEST_F(LogTest, ErrorOnceNeverRepeatsEvenWithManyDistinctMessages) {
    LogCapture log;
    // A per-object message for a big crowd, reported every frame.
    for (int frame = 0; frame < 3; ++frame)
        for (int i = 0; i < 2000; ++i) Log::ErrorOnce(fmt::format("Entity {0}: no Animator", i));
    // 6000 calls carry 2000 distinct texts. insert().second is false for a text already seen, so a
    // repeat in any later frame fails.
    std::set<std::string> seen;
    for (const LogCapture::Line& l : log.lines())
        EXPECT_TRUE(seen.insert(l.text).second) << "repeated: " << l.text;
    EXPECT_TRUE(seen.count("Entity 0: no Animator"));
    EXPECT_TRUE(seen.count("Entity 999: no Animator"));
    // Allows one line per distinct message plus one extra.
    EXPECT_LE(log.lines().size(), 2001u);
}

TEST_F(LogTest, WithoutASinkLinesGoToStderrWithTheirLevel) {
    ::testing::internal::CaptureStderr();
    Log::Info("plain {0}", 1);
    Log::Warning("careful {0}", 2);
    Log::Error("broken {0}", 3);
    // Info carries no prefix, and each line ends in a newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "plain 1\nwarning: careful 2\nerror: broken 3\n");
}

TEST_F(LogTest, RemovingTheCaptureRestoresStderr) {
    {
        // The inner block ends the capture's lifetime, so the next line must reach stderr again.
        LogCapture log;
        Log::Info("captured");
        EXPECT_TRUE(log.Contains("captured"));
    }
    ::testing::internal::CaptureStderr();
    Log::Info("after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "after\n");
}

}  // namespace
}  // namespace eng
