// fps_counter_test.cpp — the frame-rate policy at start and the twice-a-second readout.
#include "game/presentation/fps_counter.h"  // Required for: FPSCounter

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/platform/device.h"         // Required for: GyroscopeEnabled, SensorCompensation
#include "engine/platform/platform.h"       // Required for: Screen
#include "engine/render/render_settings.h"  // Required for: QualitySettings
#include "engine/ui/widgets.h"              // Required for: Text
#include "fake_sysfs.h"
#include "game/hud/time_manager.h"  // Required for: TimeManager
#include "game_fixture.h"           // Required for: GameTest

namespace game {
namespace {

using eng::QualitySettings;

// Runs the frame-rate counter inside a headless engine and checks the settings it applies at start
// and the text it writes afterwards. The display rate, quality settings, device switches and
// temperature root are global, so the fixture saves or resets them around each test. A test
// normally prepares that global state, calls MakeCounter, which runs the first frame and so yields
// the first sample, then compares shown() with the expected text. Tests about timing change the
// temperature and count frames until the new number appears.
class FPSCounterTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        eng::ResetDeviceSwitches();
        eng::SetSysfsRoot(sys.root());  // no temperature unless a test writes one
        vSync = QualitySettings::vSyncCount;
        targetFrameRate = QualitySettings::targetFrameRate;
    }
    // The sysfs root is detached here, before the member sys is destroyed. The refresh rate is put
    // back because the display-rate cases change it.
    void TearDown() override {
        GameTest::TearDown();
        eng::ResetDeviceSwitches();
        eng::SetSysfsRoot("");
        QualitySettings::vSyncCount = vSync;
        QualitySettings::targetFrameRate = targetFrameRate;
        eng::Screen::SetRefreshRateHz(eng::HeadlessPlatform::VIRTUAL_REFRESH_HZ);
    }

    // A readout with its text widget, started by one frame.
    FPSCounter* MakeCounter() {
        // The text has to be assigned before the frame runs, since the counter looks for it when
        // it starts and logs an error if there is none.
        eng::GameObject* go = eng::CreateGameObject("FPS");
        readout = go->AddComponent<eng::Text>();
        auto* counter = go->AddComponent<FPSCounter>();
        counter->text = readout;
        RunFrames(1);
        return counter;
    }
    // Valid only after MakeCounter, which sets readout.
    const std::string& shown() const { return readout->text(); }

    eng::test::FakeSysfs sys;
    eng::Text* readout = nullptr;
    int vSync = 0;
    int targetFrameRate = 0;
};

// A macro rather than a helper function, because GTEST_SKIP returns only from the function it is
// written in. Tests that expect the dash do not need it.
#define NEEDS_SYSFS() \
    if (!eng::test::READS_SYSFS) GTEST_SKIP() << "this build reads no device temperature"

TEST_F(FPSCounterTest, StartAppliesTheFrameRatePolicy) {
    // Both settings start at values the policy must change, so a counter that did nothing would
    // fail.
    QualitySettings::vSyncCount = 1;
    QualitySettings::targetFrameRate = 30;
    ASSERT_TRUE(eng::GyroscopeEnabled());
    ASSERT_TRUE(eng::SensorCompensation());
    ASSERT_FALSE(eng::ScreenNeverSleeps());
    MakeCounter();
    EXPECT_EQ(QualitySettings::vSyncCount, 0);
    EXPECT_EQ(QualitySettings::targetFrameRate, 60);  // the virtual display's 60 Hz
    EXPECT_FALSE(eng::GyroscopeEnabled());
    EXPECT_FALSE(eng::SensorCompensation());
    EXPECT_TRUE(eng::ScreenNeverSleeps());
}

struct RefreshCase {
    const char* name;
    float hz;
    int target;
};

// A usable rate loses its fraction: 60000/1001 is 59.94 and gives 59. Rates that yield no usable
// whole number fall back to 60: 0.5 would truncate to 0, and 1e30 does not fit an int.
TEST_F(FPSCounterTest, TheTargetFrameRateIsTheDisplaysRateTruncated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const RefreshCase cases[] = {
        {"120 Hz", 120.0f, 120},   {"60000/1001 Hz", 60000.0f / 1001.0f, 59},
        {"144.9 Hz", 144.9f, 144}, {"unknown (0)", 0.0f, 60},
        {"negative", -60.0f, 60},  {"below one", 0.5f, 60},
        {"not a number", nan, 60}, {"infinite", std::numeric_limits<float>::infinity(), 60},
        {"absurd", 1.0e30f, 60},
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::test::ResetEngine();
        // No case expects -1, so a 60 left by an earlier case cannot pass for a fresh result.
        QualitySettings::targetFrameRate = -1;
        eng::Screen::SetRefreshRateHz(c.hz);
        MakeCounter();
        EXPECT_EQ(QualitySettings::targetFrameRate, c.target);
        EXPECT_EQ(FPSCounter::TargetFrameRateFor(c.hz), c.target);
    }
}

struct TemperatureCase {
    const char* name;
    // Null selects the battery file.
    const char* zone;  // thermal zone instead of the battery
    const char* raw;   // file content
    const char* text;  // the readout at 60 fps
};

// The battery file holds tenths of a degree and the thermal zone thousandths: 315 is 31.5 and
// 44500 is 44.5. Halves go to the even neighbour, so 31.5 and 32.5 both show 32, 44.5 shows 44 and
// -5.5 shows -6.
TEST_F(FPSCounterTest, TheReadoutShowsRoundedFrameRateAndTemperature) {
    NEEDS_SYSFS();
    const TemperatureCase cases[] = {
        {"31.5 rounds up to even", nullptr, "315\n", "FPS: 60 | Temp: 32°C"},
        {"32.5 rounds down to even", nullptr, "325\n", "FPS: 60 | Temp: 32°C"},
        {"30.4", nullptr, "304\n", "FPS: 60 | Temp: 30°C"},
        {"30.6", nullptr, "306\n", "FPS: 60 | Temp: 31°C"},
        {"below zero", nullptr, "-55\n", "FPS: 60 | Temp: -6°C"},
        {"thermal zone", "thermal_zone0", "44500\n", "FPS: 60 | Temp: 44°C"},
        {"unreadable", nullptr, "warm\n", "FPS: 60 | Temp: —"},
    };
    for (const TemperatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::test::ResetEngine();
        eng::test::FakeSysfs caseSys("_case");
        // The root must be switched before MakeCounter, whose single frame already takes the
        // reading.
        eng::SetSysfsRoot(caseSys.root());
        if (c.zone)
            caseSys.Zone(c.zone, c.raw);
        else
            caseSys.Battery("battery", c.raw);
        MakeCounter();
        EXPECT_EQ(shown(), c.text);
    }
}

TEST_F(FPSCounterTest, NoTemperatureSourceShowsADash) {
    MakeCounter();
    EXPECT_EQ(shown(), "FPS: 60 | Temp: —");
}

struct FrameTimeCase {
    float frameTime;
    const char* text;
};

// The rate is one divided by the frame time. The 0.5 s case would read 2 if the clock did not cap
// it at a third of a second, which gives 3.
TEST_F(FPSCounterTest, TheFrameRateIsThatOfTheLastRealFrame) {
    const FrameTimeCase cases[] = {
        {1.0f / 60.0f, "FPS: 60 | Temp: —"},
        {1.0f / 30.0f, "FPS: 30 | Temp: —"},
        {0.008f, "FPS: 125 | Temp: —"},
        {0.007f, "FPS: 143 | Temp: —"},  // 142.86 is rounded, not cut
        {0.3f, "FPS: 3 | Temp: —"},      // 3.33
        {0.5f, "FPS: 3 | Temp: —"},      // the clocks take at most a third of a second
    };
    for (const FrameTimeCase& c : cases) {
        SCOPED_TRACE(c.text);
        eng::test::ResetEngine();
        // The frame time must be in place before MakeCounter runs its frame.
        platform = eng::HeadlessPlatform(1080, 1920, c.frameTime);
        MakeCounter();
        EXPECT_EQ(shown(), c.text);
    }
}

// Measured in doubled game time, a 60 Hz frame would read 30.
TEST_F(FPSCounterTest, TheTimeScaleDoesNotChangeTheFrameRate) {
    eng::CreateGameObject("Time")->AddComponent<TimeManager>()->SetFastForward(true);
    MakeCounter();
    EXPECT_EQ(shown(), "FPS: 60 | Temp: —");
}

TEST_F(FPSCounterTest, ItSamplesEveryHalfSecondOfGameTime) {
    NEEDS_SYSFS();
    sys.Battery("battery", "300\n");
    MakeCounter();
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 30°C");
    sys.Battery("battery", "350\n");
    RunFrames(15);  // a quarter of a second: not yet
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 30°C");
    // Together with the 15 frames before, this makes 31 frames, or 0.517 s, just past the half
    // second.
    RunFrames(16);
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 35°C");
}

// The marker survives because the counter compares the new numbers with its last ones, not with
// the text on display.
TEST_F(FPSCounterTest, UnchangedNumbersLeaveTheTextAlone) {
    NEEDS_SYSFS();
    sys.Battery("battery", "300\n");
    MakeCounter();
    readout->SetText("marker");  // any rewrite would replace it
    RunFrames(61);               // two samples with the same numbers
    EXPECT_EQ(shown(), "marker");
    sys.Battery("battery", "310\n");
    RunFrames(31);
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 31°C");
}

// The wait between samples runs on game time, so the new temperature stays unread until the pause
// ends and another half second passes.
TEST_F(FPSCounterTest, APausedGameFreezesTheReadout) {
    NEEDS_SYSFS();
    auto* time = eng::CreateGameObject("Time")->AddComponent<TimeManager>();
    sys.Battery("battery", "300\n");
    MakeCounter();
    time->SetPaused(true);
    sys.Battery("battery", "400\n");
    RunFrames(300);  // five real seconds
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 30°C");
    time->SetPaused(false);
    RunFrames(31);
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 40°C");
}

TEST_F(FPSCounterTest, FastForwardSamplesTwiceAsOften) {
    NEEDS_SYSFS();
    auto* time = eng::CreateGameObject("Time")->AddComponent<TimeManager>();
    sys.Battery("battery", "300\n");
    MakeCounter();
    time->SetFastForward(true);
    sys.Battery("battery", "320\n");
    // At normal speed 16 frames would fall short of the next sample.
    RunFrames(16);  // 0.27 s of real time, more than 0.5 s of game time
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 32°C");
}

TEST_F(FPSCounterTest, AReadoutShownAgainSamplesAgain) {
    NEEDS_SYSFS();
    sys.Battery("battery", "300\n");
    FPSCounter* counter = MakeCounter();
    counter->gameObject()->SetActive(false);
    sys.Battery("battery", "330\n");
    RunFrames(60);
    counter->gameObject()->SetActive(true);
    // No frame runs between reactivation and this check, so the sample is taken during SetActive
    // itself. The routine count shows that hiding and showing leaves one sampling loop, not two.
    EXPECT_EQ(shown(), "FPS: 60 | Temp: 33°C");
    EXPECT_EQ(counter->RunningRoutineCount(), 1);
}

TEST_F(FPSCounterTest, WithoutATextTheErrorIsLoggedOnceAndThePolicyStillApplies) {
    eng::test::LogCapture log;
    QualitySettings::vSyncCount = 1;
    // Built by hand because MakeCounter would assign a text. The 120 frames cover several sampling
    // periods, so an error repeated per sample would raise the count above one.
    eng::CreateGameObject("FPS")->AddComponent<FPSCounter>();
    RunFrames(120);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "FPSCounter: text is missing!"), 1);
    EXPECT_EQ(QualitySettings::vSyncCount, 0);
}

}  // namespace
}  // namespace game
