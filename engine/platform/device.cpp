// device.cpp — device switches (recorded; no system here has them) and the sysfs temperature.
//
// Finding the temperature file lists folders and allocates; DeviceTemperatureCelsius does it once
// per root and then only reads the file it found with plain open/read into a stack buffer, so the
// twice-a-second readout costs no heap allocation. A file that stops reading sends it looking
// again.
#include "engine/platform/device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace eng {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view DEFAULT_SYSFS_ROOT = "/sys";
constexpr std::string_view POWER_SUPPLY_DIR = "class/power_supply";
constexpr std::string_view THERMAL_DIR = "class/thermal";
constexpr std::string_view THERMAL_ZONE_PREFIX = "thermal_zone";
constexpr std::string_view TEMP_FILE = "temp";
constexpr float BATTERY_UNITS_PER_DEGREE = 10.0f;  // tenths of a degree
constexpr float ZONE_UNITS_PER_DEGREE = 1000.0f;   // millidegrees
constexpr size_t MAX_TEMP_FILE_BYTES = 32;         // "-273150\n" and then some
constexpr size_t MAX_PATH_BYTES = 512;             // longer paths are not used

struct Switches {
    bool gyroscope = true;           // the system's default: on
    bool sensorCompensation = true;  // the system's default: on
    bool screenNeverSleeps = false;  // the system's own sleep timeout
};

// A temperature file that read as a number, and how to turn its number into degrees.
struct Source {
    char path[MAX_PATH_BYTES] = {};  // zero-terminated
    float unitsPerDegree = 1.0f;     // tenths (battery) or millidegrees (thermal zone)
    int32_t value = 0;               // what it read when it was found
};

// What DeviceTemperatureCelsius found below the current root.
struct CachedSource {
    Source source;          // valid when `found`
    bool searched = false;  // looked below the current root already
    bool found = false;     // and found a readable file
};

Switches g_switches;
std::string g_sysfsRoot{DEFAULT_SYSFS_ROOT};
CachedSource g_cached;

bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The whole file as one integer (surrounding white space allowed); false for anything else.
bool ReadIntegerFile(const char* path, int32_t& out) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[MAX_TEMP_FILE_BYTES + 1];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    if (n <= 0 || static_cast<size_t>(n) > MAX_TEMP_FILE_BYTES) return false;  // empty or huge
    const char* begin = buf;
    const char* end = buf + n;
    while (begin < end && IsSpace(*begin)) ++begin;
    while (end > begin && IsSpace(end[-1])) --end;
    if (begin == end) return false;
    const auto [last, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && last == end;
}

// Reads `file` into `out` when it holds a number and its path fits.
bool TryFile(const fs::path& file, float unitsPerDegree, Source& out) {
    const std::string& path = file.native();
    if (path.size() >= MAX_PATH_BYTES) return false;
    int32_t value = 0;
    if (!ReadIntegerFile(path.c_str(), value)) return false;
    std::memcpy(out.path, path.c_str(), path.size() + 1);
    out.unitsPerDegree = unitsPerDegree;
    out.value = value;
    return true;
}

// Names of the entries of `dir` (none when it cannot be listed).
std::vector<std::string> ListNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

// The zone number of "thermal_zoneN"; false for every other name.
bool ZoneNumber(std::string_view name, uint32_t& out) {
    if (name.substr(0, THERMAL_ZONE_PREFIX.size()) != THERMAL_ZONE_PREFIX) return false;
    const std::string_view digits = name.substr(THERMAL_ZONE_PREFIX.size());
    if (digits.empty()) return false;
    const auto [last, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && last == digits.data() + digits.size();
}

// The first power supply, in name order, whose temp file reads.
bool FindBattery(const fs::path& root, Source& out) {
    const fs::path dir = root / POWER_SUPPLY_DIR;
    std::vector<std::string> names = ListNames(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (TryFile(dir / name / TEMP_FILE, BATTERY_UNITS_PER_DEGREE, out)) return true;
    return false;
}

// The first thermal zone, in number order, whose temp file reads.
bool FindThermalZone(const fs::path& root, Source& out) {
    const fs::path dir = root / THERMAL_DIR;
    struct Zone {
        uint32_t number;
        std::string name;
    };
    std::vector<Zone> zones;
    for (std::string& name : ListNames(dir)) {
        uint32_t number = 0;
        if (ZoneNumber(name, number)) zones.push_back({number, std::move(name)});
    }
    std::sort(zones.begin(), zones.end(),
              [](const Zone& a, const Zone& b) { return a.number < b.number; });
    for (const Zone& zone : zones)
        if (TryFile(dir / zone.name / TEMP_FILE, ZONE_UNITS_PER_DEGREE, out)) return true;
    return false;
}

bool FindSource(std::string_view root, Source& out) {
    const fs::path base{std::string(root)};
    return FindBattery(base, out) || FindThermalZone(base, out);
}

float Celsius(int32_t value, float unitsPerDegree) {
    return static_cast<float>(value) / unitsPerDegree;
}

}  // namespace

void SetGyroscopeEnabled(bool on) {
    g_switches.gyroscope = on;
}
bool GyroscopeEnabled() {
    return g_switches.gyroscope;
}
void SetSensorCompensation(bool on) {
    g_switches.sensorCompensation = on;
}
bool SensorCompensation() {
    return g_switches.sensorCompensation;
}
void SetScreenNeverSleeps(bool on) {
    g_switches.screenNeverSleeps = on;
}
bool ScreenNeverSleeps() {
    return g_switches.screenNeverSleeps;
}
void ResetDeviceSwitches() {
    g_switches = Switches{};
}

float SysfsTemperatureCelsius(std::string_view root) {
    Source source;
    return FindSource(root, source) ? Celsius(source.value, source.unitsPerDegree) : 0.0f;
}

void SetSysfsRoot(std::string_view root) {
    g_sysfsRoot.assign(root.empty() ? DEFAULT_SYSFS_ROOT : root);
    g_cached = CachedSource{};
}

std::optional<float> DeviceTemperatureCelsius() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    int32_t value = 0;
    if (g_cached.found && ReadIntegerFile(g_cached.source.path, value))
        return Celsius(value, g_cached.source.unitsPerDegree);
    // First call below this root, or the file found before stopped reading: look (again).
    if (!g_cached.searched || g_cached.found) {
        g_cached.searched = true;
        g_cached.found = FindSource(g_sysfsRoot, g_cached.source);
        if (g_cached.found) return Celsius(g_cached.source.value, g_cached.source.unitsPerDegree);
    }
    return std::nullopt;
#else
    return std::nullopt;  // no sysfs: the browser (and any non-Linux host) exposes no temperature
#endif
}

}  // namespace eng
