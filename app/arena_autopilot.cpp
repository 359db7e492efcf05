// arena_autopilot.cpp — the autopilot's taps.
#include "app/arena_autopilot.h"

#include <string>

#include "content/levels/gloam_level.h"
#include "engine/core/time.h"          // Required for: Time
#include "engine/ui/pointer_events.h"  // Required for: EventSystem
#include "engine/ui/widgets.h"
#include "game/crowd/entity_manager.h"
#include "game/equipment/anvil_manager.h"
#include "game/hud/ui_item_compare_popup.h"

namespace app {

// An open popup takes the whole call, so auto-hunt and the forge wait until it has closed.
void ArenaAutopilot::Decide(const content::ArenaHud& hud) {
    const content::EquipmentHud& eq = hud.equipment;
    if (!hud.crowd || !eq.forge || !eq.popup) return;
    if (eq.popup->IsOpen()) {
        // A missing title counts as not better, so the equipped item is kept.
        const bool better =
            eq.pendingTitle && eq.pendingTitle->text().find("▲") != std::string::npos;
        eng::EventSystem::Tap(better ? eq.replaceCard : eq.keepCard);
        return;
    }
    // Pool slot 1 holds the boss later on, so the Dummy state is tested rather than whether the
    // slot is alive.
    const bool dummyUp = hud.crowd->GetPool()[1].state == game::EntityState::Dummy;
    if (dummyUp && !hud.crowd->IsAutoHunting()) eng::EventSystem::Tap(hud.autoHuntButton);
    // A tap at 10.0 s blocks the next until 10.5 s, even with charges left.
    if (eq.forge->CurrentCharges() > 0 && eng::Time::Now() >= nextForgeTap_) {
        eng::EventSystem::Tap(eq.forgeButton);
        nextForgeTap_ = eng::Time::Now() + FORGE_TAP_INTERVAL;
    }
}

}  // namespace app
