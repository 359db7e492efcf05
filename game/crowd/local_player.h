// local_player.h — marks the scene's player character.
//
// The first one to wake registers itself; any later one removes its own object.
#pragma once

#include "engine/scene/component.h"  // Required for: Component

namespace game {

class LocalPlayer : public eng::Component {
  public:
    static LocalPlayer* Instance() { return instance_; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static inline LocalPlayer* instance_ = nullptr;
};

}  // namespace game
