// audio_listener.h — the global listener volume and the listener's place in the world.
//
// One volume over everything that plays, 0..1; muting sets it to 0. The mixer reads it every
// frame. Positional sounds are heard from the most recently enabled AudioListener component;
// without one, from the main camera; without either, from the world origin facing +z.
#pragma once

#include "engine/scene/component.h"  // Required for: Component

namespace eng {

class AudioListener : public Component {
public:
    static float volume() { return volume_; }
    static void SetVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

    // The listener component in use, if any (the most recently enabled one).
    static AudioListener* active() { return active_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline float volume_ = 1.0f;
    static inline AudioListener* active_ = nullptr;
};

}  // namespace eng
