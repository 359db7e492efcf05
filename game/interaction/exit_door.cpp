#include "game/interaction/exit_door.h"

#include "engine/core/log.h"         // Required for: Log
#include "game/school/end_screen.h"  // Required for: EndScreen

namespace game {

void ExitDoor::Interact() {
    if (EndScreen* end = EndScreen::Instance())
        end->OnGameEnd();
    else
        eng::Log::ErrorOnce("ExitDoor: EndScreen missing!");
}

}  // namespace game
