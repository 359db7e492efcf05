/*
 * Flips the door's state at once and leaves the slide to a routine that runs over the following
 * frames, with isMoving barring further uses until it lands.
 */
#include "game/interaction/door.h"

#include <algorithm>

#include "engine/core/time.h"  // Required for: Time
#include "engine/scene/transform.h"
#include "game/presentation/sound_manager.h"  // Required for: SoundManager

namespace game {

void Door::Interact() {
    if (isMoving) return;
    isClosed = !isClosed;
    SoundManager::PlayAt("DoorSlide", transform().position());
    if (moveRoutine != 0) StopRoutine(moveRoutine);
    moveRoutine = StartRoutine(MoveDoor(isClosed ? closedPosition : openedPosition));
}

eng::Routine Door::MoveDoor(eng::Vec3 target) {
    isMoving = true;
    for (;;) {
        const eng::Vec3 at = transform().localPosition();
        if (glm::distance(at, target) <= 0.01f) {
            transform().SetLocalPosition(target);
            isMoving = false;
            co_return;
        }
        // At speed 2, a 0.1 s frame covers 0.2 of the remaining way; a 0.6 s frame would give 1.2,
        // and the clamp to 1 stops the panel overshooting.
        const float step = std::clamp(speed * eng::Time::DeltaTime(), 0.0f, 1.0f);
        transform().SetLocalPosition(at + (target - at) * step);
        co_await eng::NextFrame{};
    }
}

}  // namespace game
