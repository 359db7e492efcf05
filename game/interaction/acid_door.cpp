#include "game/interaction/acid_door.h"

#include "engine/core/log.h"  // Required for: Log
#include "engine/scene/transform.h"
#include "game/player/ik.h"                   // Required for: IK
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

void AcidDoor::Interact() {
    SoundManager::PlayAt("AcidHiss", transform().position());
    if (IK* hand = IK::Instance())
        hand->DestroyKnife();
    else
        eng::Log::ErrorOnce("AcidDoor: IK missing! The knife cannot be destroyed");
}

}  // namespace game
