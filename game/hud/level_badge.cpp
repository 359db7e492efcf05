// level_badge.cpp — writing the level when it changes.
#include "game/hud/level_badge.h"

#include <charconv>
#include <string_view>

#include "engine/ui/widgets.h"
#include "game/arena/ability_manager.h"  // Required for: AbilityManager

namespace game {

// Polls the level each frame and records it as shown only once both manager and text exist, so a
// late one still gets its first write.
void LevelBadge::Update() {
    const AbilityManager* ability = AbilityManager::Instance();
    if (!ability || !levelText || ability->currentLevel == _shownLevel) return;
    _shownLevel = ability->currentLevel;
    // The longest int32_t, -2147483648, takes 11 characters, so to_chars cannot run out of room;
    // it adds no terminator, hence the explicit length below.
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, _shownLevel).ptr;
    levelText->SetText(std::string_view(digits, static_cast<size_t>(end - digits)));
}

}  // namespace game
