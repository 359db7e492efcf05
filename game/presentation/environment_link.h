// environment_link.h — how game code asks for a change of the level's look.
//
// The environment manager implements EnvironmentLink and registers itself while it lives;
// callers skip the change when none is registered. Depends on nothing.
#pragma once

#include <cstdint>

namespace game {

enum class EnvironmentState : int32_t { Default = 0, BossFight = 1, CursedForest = 2 };

class EnvironmentLink {
public:
    virtual ~EnvironmentLink() = default;
    // Moves fog, camera and outline colours to the preset of `state` over `duration` seconds.
    virtual void SetEnvironment(EnvironmentState state, float duration) = 0;
};

struct EnvironmentLinks {
    static inline EnvironmentLink* manager = nullptr;  // the level's environment manager, if any
};

}  // namespace game
