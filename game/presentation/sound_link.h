// sound_link.h — how game code asks for a sound before the sound manager is in the level.
//
// The sound manager implements SoundLink and registers itself while it lives; callers skip the
// sound when none is registered (a headless test level has no sound). Depends on core/mathf.
#pragma once

#include <string_view>

#include "engine/core/mathf.h"

namespace game {

class SoundLink {
public:
    virtual ~SoundLink() = default;
    virtual void PlaySound2D(std::string_view soundName) = 0;  // flat, not positional
    virtual void PlaySound(std::string_view soundName, eng::Vec3 position) = 0;  // positional
};

struct SoundLinks {
    static inline SoundLink* manager = nullptr;  // the level's sound manager, if any
};

}  // namespace game
