// player_events.h — hits the player takes and level-ups she makes, seen frame by frame.
//
// The web page turns them into haptic feedback inside Telegram. A hit is a drop of the player's
// health (slot 0 of the crowd's data pool) since the last frame in the same crowd; a level-up a
// rise of the level in the same ability manager. A new scene's crowd or ability manager only
// starts the watch again, so a scene change is never felt as a hit.
#pragma once

#include <cstdint>

namespace game {

class PlayerEventWatch {
public:
    struct Events {
        bool hit = false;      // her health dropped since the last frame
        bool levelUp = false;  // her level rose since the last frame
    };

    // What changed since the last call.
    Events Poll();

private:
    const void* crowd_ = nullptr;   // the crowd whose slot 0 health is watched
    float health_ = 0;              // that health at the last call
    const void* levels_ = nullptr;  // the ability manager whose level is watched
    int32_t level_ = 0;             // that level at the last call
};

}  // namespace game
