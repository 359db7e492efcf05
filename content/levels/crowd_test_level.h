// crowd_test_level.h — the "crowdtest" scene.
//
// A walled floor with an inner wall, twelve waypoints with three points of interest each and a
// door on one of them, the player with its character controller walking a patrol, the crowd
// owner with the entity types from the assets, and the test spawner with 30 entities that walk
// between points of interest. The headless demo runs it.
#pragma once

#include "game/scene_names.h"  // Required for: CROWD_TEST_SCENE

namespace content {

using game::CROWD_TEST_SCENE;

// Registers the scene builder with the scene manager.
void RegisterCrowdTestLevel();

}  // namespace content
