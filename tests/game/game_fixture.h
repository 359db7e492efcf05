// game_fixture.h — a clean engine plus the game's shared state for every game test.
//
//   GameTest            EngineTest with an empty physics world, the game's layers defined, no
//                       crowd links registered, no camera shake and URLs recorded instead of
//                       opened.
//   TestEntityTypes()   three entity types (player, enemy, student) with distinct animations.
//   MakeEntityManager() a crowd owner woken with those types (and optional player parts).
//   EntityManagerTestAccess  reaches the crowd owner's private steps.
#pragma once

#include <vector>

#include "engine/physics/layers.h"     // Required for: Layers
#include "engine/physics/physics.h"    // Required for: Physics
#include "engine/platform/open_url.h"  // Required for: SetUrlHandler, RecordUrl
#include "engine/platform/prefs.h"     // Required for: Prefs
#include "engine/scene/game_object.h"  // Required for: CreateGameObject
#include "engine/scene/scene.h"        // Required for: AwakeBatch
#include "engine_fixture.h"
#include "game/arena/arena_records.h"   // Required for: ArenaRecordsStore
#include "game/arena/arena_run.h"       // Required for: ArenaRun
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/game_layers.h"           // Required for: GameLayers, DefineGameLayers
#include "game/player/camera_shake.h"   // Required for: CameraShake

namespace game {

class EntityManagerTestAccess {
public:
    static void MoveTo(EntityManager& em, int32_t i, Vec3 target, EntityState s) {
        em.MoveTo(i, target, s);
    }
    static int32_t GetNearestWaypoint(EntityManager& em, Vec3 p) {
        return em.GetNearestWaypoint(p);
    }
    static void ApplyEliteRoll(EntityManager& em, int32_t i, int32_t r) { em.ApplyEliteRoll(i, r); }
    static float VerticalVelocity(const EntityManager& em) { return em._verticalVelocity; }
    static int32_t EntitiesToSpawn(const EntityManager& em) { return em._entitiesToSpawn; }
    static bool IsSpawningWave(const EntityManager& em) { return em._isSpawningWave; }
    static void DecisionTick(EntityManager& em) { em.DecisionTick(); }
    static void StartPanic(EntityManager& em, int32_t i) { em.StartPanic(i); }
    static void DrawCrowd(EntityManager& em, float dt) { em.DrawCrowd(dt); }
    static int32_t NextHitRingIndex(const EntityManager& em) { return em._nextHitRingIndex; }
    static int32_t RollGoldDrop(int32_t baseGold) { return EntityManager::RollGoldDrop(baseGold); }
    static int32_t RoundSaturated(double v) { return EntityManager::RoundSaturated(v); }
};

inline std::vector<EntityConfigSO> TestEntityTypes() {
    std::vector<EntityConfigSO> types(3);
    for (int t = 0; t < 3; ++t) {
        types[t].typeId = t;
        types[t].name = t == 0 ? "player" : t == 1 ? "enemy" : "student";
        const float base = 10.0f * t;
        types[t].stateAnimations = {
            {EntityState::Idle, base + 1, 0.5f, 2.0f, "idle"},
            {EntityState::Walk, base + 2, 0.25f, 1.0f, "walk"},
            {EntityState::Death, base + 3, 0.125f, 1.5f, "death"},
            {EntityState::Attack, base + 4, 0.0625f, 0.8f, "attack"},
        };
    }
    return types;
}

class GameTest : public eng::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Settings, the kept arena run and a camera shake never carry over from the test before.
        eng::Prefs::UseMemory();
        ArenaRun::ResetForTests();
        CameraShake::Reset();
        ArenaRecordsStore::ResetForTests();
        eng::Physics::ResetWorld();
        eng::Layers::ResetToDefaults();
        layers = DefineGameLayers();
        eng::SetUrlHandler(eng::RecordUrl);
    }
    void TearDown() override {
        EngineTest::TearDown();
        eng::Physics::ResetWorld();
    }

    // A crowd owner woken with the test types; `before` may set scene references first.
    template <typename Fn>
    EntityManager* MakeEntityManager(Fn&& before) {
        eng::AwakeBatch batch;
        auto* em = eng::CreateGameObject("EntityManager")->AddComponent<EntityManager>();
        em->entityConfigs = TestEntityTypes();
        before(*em);
        return em;
    }
    EntityManager* MakeEntityManager() {
        return MakeEntityManager([](EntityManager&) {});
    }

    GameLayers layers{};
};

}  // namespace game
