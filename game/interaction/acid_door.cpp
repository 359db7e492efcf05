/*
 * Passes each use on to the player's IK instance, looked up afresh, and keeps no state.
 */
#include "game/interaction/acid_door.h"

#include "engine/core/log.h"
#include "game/player/ik.h"

namespace game {

void AcidDoor::Interact() {
    if (IK* hand = IK::Instance())
        hand->DestroyKnife();
    else
        eng::Log::ErrorOnce("AcidDoor: IK missing! The knife cannot be destroyed");
}

}  // namespace game
