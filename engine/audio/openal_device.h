// openal_device.h — private to engine/audio: opening the OpenAL backend.
//
// The backend's type and every AL call stay in openal_device.cpp; a build without OpenAL gets a
// stub that always fails.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_device.h"  // Required for: AudioDevice

namespace eng::audio_detail {

// The OpenAL device named `deviceName` (null: the system default), or nullptr with `error` set.
std::unique_ptr<AudioDevice> OpenOpenAlDevice(const char* deviceName, std::string& error);

}  // namespace eng::audio_detail
