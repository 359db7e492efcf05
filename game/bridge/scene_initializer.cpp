/*
 * Fills crowd slots with idle entities scattered over a disc once at start, or logs an error and
 * spawns nothing when there is no EntityManager.
 */
#include "game/bridge/scene_initializer.h"

#include "engine/core/log.h"            // Required for: Log
#include "engine/core/random.h"         // Required for: Random
#include "game/crowd/entity_manager.h"  // Required for: EntityManager

namespace game {

void SceneInitializer::Start() {
    EntityManager* em = EntityManager::Instance();
    if (!em) {
        eng::Log::Error("EntityManager not found!");
        return;
    }
    // Slot 0 is skipped, and a count of zero or less spawns nothing.
    for (int32_t index = 1; index <= countToSpawn; ++index) {
        const eng::Vec2 p = eng::Random::InsideUnitCircle() * spawnRadius;
        const auto typeId = static_cast<uint8_t>(eng::Random::IntInclusive(1, 2));
        em->SpawnEntity(index, typeId, 1, Vec3(p.x, 0.0f, p.y), EntityState::Idle);
    }
    eng::Log::Info("<color=green>[Test Setup]</color> Successfully spawned {0} NPCs!",
                   countToSpawn);
}

}  // namespace game
