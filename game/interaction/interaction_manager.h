// interaction_manager.h — which interactable the player can use now.
//
// At start it caches every active interactable of the scene (its position and prompt offset at
// that moment; a sliding door keeps its cached place). Every COLD_TICK_RATE seconds of game time
// it picks the cached one nearest to the player (slot 0) strictly within maxDistance, the first
// of equally near ones, remembers it for ExecuteInteraction (the prompt's button) and hands the
// prompt its place, the position plus the offset; with nothing in reach the prompt is told to
// hide (its target back at the world origin).
#pragma once

#include <vector>

#include "engine/core/mathf.h"              // Required for: Vec3
#include "engine/scene/component.h"         // Required for: Component
#include "game/interaction/interactable.h"  // Required for: IInteractable

namespace game {

class InteractionUI;

struct InteractionData {
    eng::Vec3 position{0.0f};  // the object's world position when cached
    eng::Vec3 offset{0.0f};    // its GetOffset() then
    IInteractable* interactable = nullptr;
};

class InteractionManager : public eng::Component {
public:
    static constexpr float COLD_TICK_RATE = 0.2f;  // seconds between selections

    float maxDistance = 3.0f;            // metres; exactly this far is out of reach
    InteractionUI* uiManager = nullptr;  // the prompt; may be none

    void RefreshCache();
    void ExecuteInteraction();
    // The selection itself (the frame update runs it when due).
    void UpdateInteractionState();

    IInteractable* current() const { return _currentData.interactable; }
    const std::vector<InteractionData>& cache() const { return _interactableCache; }

protected:
    void Start() override;
    void Update() override;

private:
    float _nextColdTick = 0;
    InteractionData _currentData;
    std::vector<InteractionData> _interactableCache;
};

}  // namespace game
