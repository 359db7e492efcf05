// interaction_button_manager.cpp — what each action button does.
#include "game/player/interaction_button_manager.h"

#include "engine/core/log.h"           // Required for: Log
#include "engine/scene/game_object.h"  // Required for: Destroy
#include "engine/ui/widgets.h"
#include "game/crowd/entity_manager.h"     // Required for: EntityManager
#include "game/equipment/anvil_manager.h"  // Required for: AnvilManager
#include "game/localization/loc.h"         // Required for: Loc
#include "game/player/input_manager.h"     // Required for: InputManager

namespace game {

// Turns button presses into calls on other single-instance managers, looked up again at each
// press, so when one is missing the press ends in a logged error. The first instance to wake
// claims the pointer that Instance() returns; a later one leaves it alone and destroys its own
// object. The label listens for language changes between enable and disable, and Start also fills
// it once without waiting for such an event.
void InteractionButtonManager::Awake() {
    if (instance_ && instance_ != this) {
        eng::Destroy(gameObject());  // a second set of buttons: the first one stays
        return;
    }
    instance_ = this;
}

void InteractionButtonManager::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here; the comparison keeps it from clearing the
    // first manager's pointer.
    if (instance_ == this) instance_ = nullptr;
}

void InteractionButtonManager::Start() {
    gameObject()->SetActive(true);
    RefreshLabel();
}

void InteractionButtonManager::OnEnable() {
    Loc::OnLanguageChanged.Subscribe<&InteractionButtonManager::RefreshLabel>(this);
}

void InteractionButtonManager::OnDisable() {
    // Must name the same method and object as OnEnable, or the subscription would outlast this
    // component.
    Loc::OnLanguageChanged.Unsubscribe<&InteractionButtonManager::RefreshLabel>(this);
}

void InteractionButtonManager::RefreshLabel() {
    if (buttonText) buttonText->SetText(Loc::Get("attack_btn"));
}

// The number alone selects the trigger: 0 is neither 1 nor 2, so OnPlayerAttack falls through to
// "Punch".
void InteractionButtonManager::Attack(int action) {
    if (InputManager* input = InputManager::Instance())
        input->OnPlayerAttack(action);
    else
        eng::Log::ErrorOnce("InteractionButtonManager: InputManager missing!");
}

void InteractionButtonManager::OnKickPressed() {
    Attack(0);  // "Punch"
}

void InteractionButtonManager::OnInteractionButtonPressed() {
    Attack(1);  // "HeavyPunch"
}

void InteractionButtonManager::OnHeavyPunchPressed() {
    Attack(2);  // "Kick"
}

void InteractionButtonManager::OnAutoHuntPressed() {
    if (EntityManager* crowd = EntityManager::Instance())
        crowd->ToggleAutoHunt();
    else
        eng::Log::ErrorOnce("InteractionButtonManager: EntityManager missing!");
    // Reads the state back from the crowd instead of flipping the picture here, so the two cannot
    // drift apart.
    UpdateHuntingUI();
}

void InteractionButtonManager::OnAnvilPressed() {
    if (AnvilManager* anvil = AnvilManager::Instance())
        anvil->CraftRandomItem();
    else
        eng::Log::ErrorOnce("InteractionButtonManager: AnvilManager missing!");
}

void InteractionButtonManager::UpdateHuntingUI() {
    if (!autohuntImage) return;
    const EntityManager* crowd = EntityManager::Instance();
    // && binds tighter than ?:, so a missing crowd shows the off picture.
    autohuntImage->sprite = crowd && crowd->IsAutoHunting() ? autohuntImageOn : autohuntImageOff;
}

}  // namespace game
