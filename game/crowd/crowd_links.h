// crowd_links.h — what the crowd calls on subsystems that sit above it.
//
// The arena flow hears about slot 1's state changes and freed slots, the touch input cancels
// attacks, and the player's appearance sets the player's speed. Each of those subsystems
// implements its interface and registers itself here while it lives; the crowd skips a call
// whose link is not registered, as a level without an arena (the school, the crowd test level)
// simply has none. Depends on nothing.
#pragma once

#include <cstdint>

namespace game {

class ArenaFlowLink {
  public:
    virtual ~ArenaFlowLink() = default;
    virtual void OnBoss_1_ChangedAnimation() = 0;      // after every state change of slot 1
    virtual void OnEntityDestroyed(int32_t slot) = 0;  // slot went from Death to Inactive
};

class AttackCancelLink {
  public:
    virtual ~AttackCancelLink() = default;
    virtual void CancelAttack() = 0;  // the player steered or stopped during an attack
};

class MoveSpeedLink {
  public:
    virtual ~MoveSpeedLink() = default;
    virtual float CurrentMoveSpeed() const = 0;  // the player's speed, metres per second
};

struct CrowdLinks {
    static inline ArenaFlowLink* arena = nullptr;     // the running arena, if any
    static inline AttackCancelLink* input = nullptr;  // the touch input, if any
};

}  // namespace game
