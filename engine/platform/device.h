// device.h — the phone's switches and sensors the game asks of the device.
//
// Switches: the gyroscope, the input system's sensor compensation and the screen's sleep
// timeout. Where the system has no such switch (desktop, web, headless) a call only records the
// request, so the game's policy reads back as it was asked. The device temperature in degrees
// Celsius: on Linux a battery's temperature from sysfs (power_supply/*/temp, tenths of a degree),
// else a thermal zone's (thermal/thermal_zone*/temp, millidegrees), else 0; the web build reads 0.
// The sysfs root ("/sys") is settable so tests can point it at a folder of their own; the file
// names below it are fixed patterns.
#pragma once

#include <optional>
#include <string_view>

namespace eng {

void SetGyroscopeEnabled(bool on);
bool GyroscopeEnabled();
void SetSensorCompensation(bool on);  // rotate sensor readings with the screen orientation
bool SensorCompensation();
void SetScreenNeverSleeps(bool on);  // true: the screen never dims or sleeps while running
bool ScreenNeverSleeps();
// Back to the switches a process starts with: gyroscope and compensation on, the system's own
// sleep timeout (tests).
void ResetDeviceSwitches();

// Degrees Celsius from the device's sensors below the sysfs root; nullopt when none can be read
// (the browser never gives one). The file is looked for once per root and then read without
// allocating; when it stops reading it is looked for again. A root with no readable file reads
// nullopt until the root is set again.
std::optional<float> DeviceTemperatureCelsius();
// The folder that stands for "/sys"; an empty root means "/sys" again. Forgets the file found.
void SetSysfsRoot(std::string_view root);
// The reading itself, below an explicit root (the sysfs layout on any platform): the first
// power supply, in name order, with a readable whole-number temp file; else the first thermal
// zone, in number order, with one; else 0. A file that is not one integer counts as absent.
float SysfsTemperatureCelsius(std::string_view root);

}  // namespace eng
