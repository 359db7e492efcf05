// ability_manager.h — the player's experience and level.
//
// Kills pay experience; filling a level's need raises the player one level (at most one per
// collection): a forge charge, a higher base maximum health, a full heal, and refreshed health
// bar and hero panel. The experience bar starts at the start's true fraction (empty at level 1)
// and skips changes of half a percent or less.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Image;
}

namespace game {

class EntityManager;

class AbilityManager : public eng::Component {
public:
    static AbilityManager* Instance() { return instance_; }

    int32_t currentLevel = 1;
    float currentXP = 0;
    float xpToNextLevel = 110;
    eng::Image* expBarFill = nullptr;        // the experience bar (set in the scene)
    EntityManager* entityManager = nullptr;  // whose slot 0 the level-up writes (scene)

    void OnXpCollected(float value);
    // A stored run's level and experience, shown on the bar at once.
    void RestoreProgress(int32_t level, float xp, float need);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void LevelUp();
    static inline AbilityManager* instance_ = nullptr;
    float _lastProgress = 0;
};

}  // namespace game
