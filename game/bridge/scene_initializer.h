// scene_initializer.h — a test spawner for a level.
//
// At its first frame it fills slots 1..countToSpawn with level-1 entities of type 1 or 2 at
// random points within spawnRadius of the origin.
#pragma once

#include <cstdint>

#include "engine/scene/component.h"  // Required for: Component

namespace game {

class SceneInitializer : public eng::Component {
  public:
    int32_t countToSpawn = 30;  // slots 1..countToSpawn are overwritten
    float spawnRadius = 15.0f;  // metres around the origin

  protected:
    void Start() override;
};

}  // namespace game
