// device_test.cpp — the sysfs temperature reading and its fallbacks, on a fake /sys folder.
#include "engine/platform/device.h"  // Required for: DeviceTemperatureCelsius, SetSysfsRoot

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fake_sysfs.h"  // Required for: FakeSysfs, READS_SYSFS

namespace eng {
namespace {

// An expected 0 means that no usable number was found, so an absent file and a malformed one look
// the same here.
struct TemperatureCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path below the root, content
    float celsius;
};

// The names gtest shows for each case and its parameter.
std::string CaseName(const ::testing::TestParamInfo<TemperatureCase>& info) {
    // gtest builds the test name from this, so each row's name must be unique and hold only
    // letters, digits and underscores.
    return info.param.name;
}
void PrintTo(const TemperatureCase& c, std::ostream* os) {
    *os << c.name;
}

// The units differ: 315 from a battery is tenths of a degree, 31.5, while 42000 from a zone is
// thousandths, 42.0.
const char* BAT = "class/power_supply/battery/temp";
const char* ZONE0 = "class/thermal/thermal_zone0/temp";

// BAT1 is written before BAT0, yet BAT0's 250 wins and gives 25.0. Zones compare by number, so
// zone 2 gives 20.0 where plain text order would pick zone 10. Forty zeros before 315 are refused
// for their length, although the value itself would fit.
const TemperatureCase TEMPERATURE_CASES[] = {
    {"NothingToRead", {}, 0.0f},
    {"BatteryInTenths", {{BAT, "315\n"}}, 31.5f},
    {"BatteryBeforeThermalZone", {{BAT, "315\n"}, {ZONE0, "42000\n"}}, 31.5f},
    {"ThermalZoneInMillidegrees", {{ZONE0, "42000\n"}}, 42.0f},
    {"SupplyWithoutTempIsSkipped",
     {{"class/power_supply/AC/online", "1\n"}, {"class/power_supply/BAT0/temp", "287\n"}},
     28.7f},
    {"SuppliesInNameOrder",
     {{"class/power_supply/BAT1/temp", "300"}, {"class/power_supply/BAT0/temp", "250"}},
     25.0f},
    {"ZonesInNumberOrder",
     {{"class/thermal/thermal_zone10/temp", "10000"},
      {"class/thermal/thermal_zone2/temp", "20000"}},
     20.0f},
    {"OnlyThermalZonesCount",
     {{"class/thermal/cooling_device0/temp", "50000"},
      {"class/thermal/thermal_zoneX/temp", "51000"},
      {"class/thermal/thermal_zone/temp", "52000"}},
     0.0f},
    {"NegativeBattery", {{BAT, "-55\n"}}, -5.5f},
    {"WhiteSpaceAround", {{BAT, " \t315 \r\n"}}, 31.5f},
    {"GarbageBatteryOnly", {{BAT, "hot\n"}}, 0.0f},
    {"GarbageBatteryFallsBackToZone", {{BAT, "abc"}, {ZONE0, "40000"}}, 40.0f},
    {"EmptyFile", {{BAT, ""}}, 0.0f},
    {"OnlyWhiteSpace", {{BAT, " \n"}}, 0.0f},
    {"NumberWithTrailingGarbage", {{BAT, "315abc"}}, 0.0f},
    {"TwoNumbers", {{BAT, "31 5"}}, 0.0f},
    {"DecimalPoint", {{BAT, "31.5"}}, 0.0f},
    {"OutOfIntegerRange", {{BAT, "99999999999"}}, 0.0f},
    {"TooLongForATemperature", {{BAT, std::string(40, '0') + "315"}}, 0.0f},
};

class SysfsTemperature : public ::testing::TestWithParam<TemperatureCase> {};

// The root is passed in directly, so these cases need no SetSysfsRoot and run even where
// READS_SYSFS is false.
TEST_P(SysfsTemperature, ReadsBatteryThenThermalZoneElseZero) {
    test::FakeSysfs sys;
    for (const auto& [path, content] : GetParam().files) sys.Write(path, content);
    EXPECT_FLOAT_EQ(SysfsTemperatureCelsius(sys.root()), GetParam().celsius);
}

INSTANTIATE_TEST_SUITE_P(DeviceTemperature, SysfsTemperature,
                         ::testing::ValuesIn(TEMPERATURE_CASES), CaseName);

TEST(DeviceTemperature, MissingRootReadsZero) {
    EXPECT_EQ(SysfsTemperatureCelsius("/nonexistent/moonforge/sys"), 0.0f);
    EXPECT_EQ(SysfsTemperatureCelsius(""), 0.0f);
}

// The settable root as DeviceTemperatureCelsius uses it, put back to "/sys" after each test.
class DeviceTemperatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so the root is not set and the test body does not
        // run, but TearDown still does.
        if (!test::READS_SYSFS) GTEST_SKIP() << "this build reads no device temperature";
        SetSysfsRoot(sys.root());
    }
    // Runs before the fixture's members are destroyed, so the root is reset while sys still
    // exists.
    void TearDown() override { SetSysfsRoot(""); }
    test::FakeSysfs sys;
};

// The root is not set again between the two reads, so a remembered 36.8 would fail the second
// check. A missing reading becomes -1, which matches neither.
TEST_F(DeviceTemperatureTest, TheFileFoundIsReadAgainOnEveryCall) {
    sys.Battery("battery", "368\n");
    SetSysfsRoot(sys.root());
    EXPECT_FLOAT_EQ(DeviceTemperatureCelsius().value_or(-1), 36.8f);
    sys.Battery("battery", "371\n");
    EXPECT_FLOAT_EQ(DeviceTemperatureCelsius().value_or(-1), 37.1f);
}

// With the root unchanged, the unreadable battery file makes the same call move on to the zone,
// 45000 giving 45.0. The last read shows that the zone's file is then read afresh too.
TEST_F(DeviceTemperatureTest, AFileThatStopsReadingIsLookedForAgain) {
    sys.Battery("battery", "368\n");
    sys.Zone("thermal_zone0", "45000\n");
    SetSysfsRoot(sys.root());
    EXPECT_FLOAT_EQ(DeviceTemperatureCelsius().value_or(-1), 36.8f);
    sys.Battery("battery", "unknown\n");  // the battery driver gave up
    EXPECT_FLOAT_EQ(DeviceTemperatureCelsius().value_or(-1), 45.0f);
    sys.Zone("thermal_zone0", "46000\n");
    EXPECT_FLOAT_EQ(DeviceTemperatureCelsius().value_or(-1), 46.0f);
}

// Finding nothing gives an empty optional here, not 0. Both trees exist at the end, so going back
// to the first root must not return the other's 51.0.
TEST_F(DeviceTemperatureTest, ANewRootIsSearchedAfresh) {
    EXPECT_FALSE(DeviceTemperatureCelsius().has_value());  // nothing below the first root
    test::FakeSysfs other("_other");
    other.Zone("thermal_zone3", "51000\n");
    SetSysfsRoot(other.root());
    EXPECT_FLOAT_EQ(DeviceTemperatureCelsius().value_or(-1), 51.0f);
    SetSysfsRoot(sys.root());
    EXPECT_FALSE(DeviceTemperatureCelsius().has_value());
}

}  // namespace
}  // namespace eng
