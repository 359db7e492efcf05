// exit_door.h — the school's way out: using it ends the day.
//
// Interact shows the end screen's verdict (EndScreen::OnGameEnd); the prompt, "END DAY", sits
// 1 m above the door. Without an end screen the use is logged once and does nothing.
#pragma once

#include "engine/scene/component.h"         // Required for: Component
#include "game/interaction/interactable.h"  // Required for: IInteractable

namespace game {

class ExitDoor : public eng::Component, public IInteractable {
public:
    eng::Vec3 GetOffset() const override { return eng::Vec3(0, 1, 0); }
    void Interact() override;
    const char* GetInteractionName() const override { return "END DAY"; }
};

}  // namespace game
