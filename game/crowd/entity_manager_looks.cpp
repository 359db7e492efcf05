// Heads that turn toward a cry: a student who is not fleeing herself turns her head, as drawn,
// toward the nearest fleeing student within LOOK_RANGE, as far as a neck turns, and back ahead
// once nobody runs by. Presentation only: the body's heading, which the witness and evidence
// rules read, never changes.
#include <cmath>

#include "engine/core/mathf.h"          // Required for: HeadingOf, TurnToward
#include "game/crowd/entity_manager.h"  // Required for: EntityManager

namespace game {

namespace {

constexpr float LOOK_RANGE_SQ = 12.0f * 12.0f;  // a cry is heard this far
constexpr float LOOK_MAX = 80.0f;               // degrees a head turns from the body at most
constexpr float LOOK_TURN_SPEED = 240.0f;       // degrees per second

}  // namespace

void EntityManager::UpdateHeadLooks(float dt) {
    // The fleeing, gathered first: few of them, looked up by every other student.
    Vec3 fleeing[MAX_ENTITIES];
    int32_t count = 0;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i)
        if (IsAlive(_hotPool[i].state) && _schoolAgents[i].activity == SchoolActivity::Panicking)
            fleeing[count++] = _hotPool[i].position;
    for (int32_t i = 1; i < MAX_ENTITIES; ++i) {
        const HotData& h = _hotPool[i];
        float wanted = 0;
        if (count > 0 && IsAlive(h.state) && h.state != EntityState::Death &&
            _schoolAgents[i].activity != SchoolActivity::Panicking) {
            float best = LOOK_RANGE_SQ;
            for (int32_t k = 0; k < count; ++k) {
                const float dx = fleeing[k].x - h.position.x, dz = fleeing[k].z - h.position.z;
                const float d2 = dx * dx + dz * dz;
                if (d2 >= best || d2 < 1e-4f) continue;
                best = d2;
                float turn = eng::HeadingOf(dx, dz) - h.rotY;
                turn -= 360.0f * std::floor((turn + 180.0f) / 360.0f);  // -180..180
                wanted = std::fmin(std::fmax(turn, -LOOK_MAX), LOOK_MAX);
            }
        }
        _headYaw[i] = eng::TurnToward(_headYaw[i], wanted, LOOK_TURN_SPEED * dt);
    }
}

}  // namespace game
