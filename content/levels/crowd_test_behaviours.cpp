/*
 * Steers the crowd by writing move directions and states into the entity pool each frame. The
 * patrol drives slot 0 round its points, while the walker runs the other live slots through a
 * cycle of walking, resting and claiming a new point. The walker claims only when a rest runs out,
 * so an entity's first point must already be in its cold record.
 */
#include "content/levels/crowd_test_behaviours.h"

#include "engine/core/random.h"                // Required for: Random
#include "engine/core/time.h"                  // Required for: Time
#include "engine/scene/transform.h"            // Required for: YawDeg
#include "game/crowd/entity_manager.h"         // Required for: EntityManager
#include "game/navigation/waypoint_manager.h"  // Required for: WaypointManager

namespace content {

using game::EntityManager;
using game::EntityState;
using game::HotData;

void PlayerPatrol::Start() {
    // Slot 0 starts where the character stands, as the player view does in a real level.
    if (EntityManager* em = EntityManager::Instance())
        em->SyncPlayerTransform(transform().position(), eng::YawDeg(transform().rotation()));
}

void PlayerPatrol::Update() {
    EntityManager* em = EntityManager::Instance();
    if (!em || points.empty()) return;
    HotData& player = em->GetPool()[0];
    if (!game::IsAlive(player.state)) return;

    legTime_ += eng::Time::DeltaTime();
    const eng::Vec3 to = points[next_] - player.position;
    // Height is ignored, so an offset of 0.6 by 0.6 gives 0.72 and counts as reached. Returning
    // here also keeps a near-zero vector away from the normalize below.
    if (to.x * to.x + to.z * to.z < 1.0f || legTime_ > giveUpSeconds) {
        next_ = (next_ + 1) % points.size();
        legTime_ = 0;
        return;
    }
    // Flattened before normalizing, so the direction's length is exactly the stick's deflection
    // whatever the height difference.
    player.moveDirection = glm::normalize(eng::Vec3(to.x, 0.0f, to.z)) * stick;
    em->SetState(0, stick > 0.7f ? EntityState::Run : EntityState::Walk);
}

void CrowdTestWalker::ClaimNextPoint(int32_t slot) {
    game::WaypointManager* graph = game::WaypointManager::Instance();
    game::ColdData& c = EntityManager::Instance()->GetColdPool()[slot];
    // Must come first, while the cold record still holds the old indices that are overwritten
    // below.
    graph->ReleasePOI(c.targetWaypointIndex, c.assignedPOIIndex);
    c.isUsingPOI = 0;
    int32_t poi = -1;
    const int32_t waypoint = graph->GetRandomWaypointWithFreePOI(poi);
    c.targetWaypointIndex = waypoint;
    c.assignedPOIIndex = poi;
    // A negative index means no waypoint was found; cast to size_t it would read far outside the
    // nodes.
    if (waypoint >= 0)
        c.targetDestination = graph->nodes[static_cast<size_t>(waypoint)]
                                  .pointsOfInterest[static_cast<size_t>(poi)]
                                  .position;
}

void CrowdTestWalker::Update() {
    EntityManager* em = EntityManager::Instance();
    if (!em || !game::WaypointManager::Instance()) return;
    const float dt = eng::Time::DeltaTime();
    for (int32_t i = 1; i < game::MAX_ENTITIES; ++i) {
        HotData& h = em->GetPool()[i];
        game::ColdData& c = em->GetColdPool()[i];
        if (!game::IsAlive(h.state) || h.state == EntityState::Death ||
            h.state == EntityState::Dummy)
            continue;
        // The entity stands until its rest runs out, claims a point on that frame and sets off on
        // the next.
        if (rest_[i] > 0) {
            rest_[i] -= dt;
            if (rest_[i] <= 0) ClaimNextPoint(i);
            continue;
        }
        if (c.assignedPOIIndex < 0) continue;  // nothing to walk to
        const float dx = c.targetDestination.x - h.position.x;
        const float dz = c.targetDestination.z - h.position.z;
        // The limit is 0.2 squared; passing it also guarantees a nonzero divisor below.
        if (dx * dx + dz * dz < 0.04f) {
            h.moveDirection = eng::Vec3(0.0f);
            em->SetState(i, EntityState::Idle);
            c.isUsingPOI = 1;
            rest_[i] = eng::Random::Range(minRest, maxRest);
            continue;
        }
        h.moveDirection = eng::Vec3(dx, 0.0f, dz) / std::sqrt(dx * dx + dz * dz);
        em->SetState(i, EntityState::Walk);
    }
}

}  // namespace content
