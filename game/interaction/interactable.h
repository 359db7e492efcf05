// interactable.h — what the player can use by standing near it.
//
// Doors, closets, the acid container and the exit implement this interface; the interaction
// selector finds the nearest one, places the on-screen prompt at its position plus GetOffset(),
// and calls Interact() when the player presses the prompt's button. Each implementing class also
// names its action for the current state (GetInteractionName), which the prompt shows.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3

namespace game {

class IInteractable {
public:
    virtual ~IInteractable() = default;
    virtual eng::Vec3 GetOffset() const { return eng::Vec3{0.0f}; }   // prompt place, local
    virtual void Interact() = 0;                                      // perform the action
    virtual const char* GetInteractionName() const { return "USE"; }  // the prompt's word now
};

}  // namespace game
