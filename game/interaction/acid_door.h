// acid_door.h — the chemistry room's acid container: using it destroys the knife.
//
// Every use asks the player's hand to destroy the knife; the flag only ever turns true and the
// end screen reads it.
#pragma once

#include "engine/scene/component.h"         // Required for: Component
#include "game/interaction/interactable.h"  // Required for: IInteractable

namespace game {

class AcidDoor : public eng::Component, public IInteractable {
public:
    const char* GetInteractionName() const override { return "CONSUME KNIFE"; }
    eng::Vec3 GetOffset() const override { return eng::Vec3(0, 1, 0); }
    void Interact() override;
};

}  // namespace game
