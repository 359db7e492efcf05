/*
 * Claims the shared instance pointer on waking and releases it on destruction.
 */
#include "game/crowd/local_player.h"

#include "engine/scene/game_object.h"  // Required for: Destroy

namespace game {

void LocalPlayer::Awake() {
    if (!instance_)
        instance_ = this;
    else
        eng::Destroy(gameObject());
}

// The check keeps a rejected duplicate from clearing the registered one.
void LocalPlayer::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

}  // namespace game
