// audio_listener.h — the global listener volume.
//
// One volume over everything that plays, 0..1; muting sets it to 0. The mixer reads it every
// frame. Depends on nothing.
#pragma once

namespace eng {

class AudioListener {
public:
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

private:
    static inline float volume_ = 1.0f;
};

}  // namespace eng
