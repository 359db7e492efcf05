// crowd_test_behaviours.h — what makes the crowd test level move on its own.
//
// The test level has no touch input and no arena, so two small components stand in for a
// player and a purpose: a patrol that steers the player's slot around the level through its
// character controller, and a walker that sends each entity from one point of interest to
// another with a short rest at each.
#pragma once

#include <vector>

#include "engine/core/mathf.h"          // Required for: Vec3
#include "engine/scene/component.h"     // Required for: Component
#include "game/crowd/entity_records.h"  // Required for: MAX_ENTITIES

namespace content {

class PlayerPatrol : public eng::Component {
public:
    std::vector<eng::Vec3> points;  // visited in order, then again from the first
    float giveUpSeconds = 6.0f;     // a point that cannot be reached is left after this long
    float stick = 1.0f;             // deflection of the virtual stick, 0..1

protected:
    void Start() override;
    void Update() override;

private:
    size_t next_ = 0;    // index of the point heading for
    float legTime_ = 0;  // seconds spent on the current leg
};

class CrowdTestWalker : public eng::Component {
public:
    float minRest = 1.0f;  // seconds an entity stays at a point, at least
    float maxRest = 3.0f;  // and at most

protected:
    void Update() override;

private:
    void ClaimNextPoint(int32_t slot);
    float rest_[game::MAX_ENTITIES] = {};  // seconds of rest left per slot
};

}  // namespace content
