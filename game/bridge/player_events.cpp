/*
 * Compares the player's health and level with those kept from the previous call, so each change is
 * reported by one Poll only.
 */
#include "game/bridge/player_events.h"

#include "game/arena/ability_manager.h"  // Required for: AbilityManager
#include "game/crowd/entity_manager.h"   // Required for: EntityManager

namespace game {

PlayerEventWatch::Events PlayerEventWatch::Poll() {
    Events events;
    if (EntityManager* crowd = EntityManager::Instance()) {
        const float health = crowd->GetDataPool()[0].health;
        // 100 then 80 is a hit; after a missing or different crowd the first call only stores the
        // health.
        events.hit = crowd == crowd_ && health < health_;
        crowd_ = crowd;
        health_ = health;
    } else {
        crowd_ = nullptr;
    }
    if (AbilityManager* levels = AbilityManager::Instance()) {
        events.levelUp = levels == levels_ && levels->currentLevel > level_;
        levels_ = levels;
        level_ = levels->currentLevel;
    } else {
        levels_ = nullptr;
    }
    return events;
}

}  // namespace game
