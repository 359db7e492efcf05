// level_badge.h — the player's level as a number on the experience bar.
//
// Shows AbilityManager's current level in its text widget and rewrites it only when the level
// has changed (a level-up), so steady frames write nothing. Without a level keeper or a text it
// does nothing.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Text;
}

namespace game {

class LevelBadge : public eng::Component {
public:
    eng::Text* levelText = nullptr;  // set in the scene

protected:
    void Update() override;

private:
    int32_t _shownLevel = 0;  // the level last written; 0: none yet
};

}  // namespace game
