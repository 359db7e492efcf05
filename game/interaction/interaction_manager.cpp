/*
 * Picks the interactable a button press will act on. A scan of the world's components fills a
 * cache, a timed tick measures the player against it, and the winner is kept for
 * ExecuteInteraction and passed to the prompt. The cache holds raw pointers, so RefreshCache must
 * run again once a cached object is destroyed.
 */
#include "game/interaction/interaction_manager.h"

#include "engine/core/log.h"   // Required for: Log
#include "engine/core/time.h"  // Required for: Time
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"         // Required for: World
#include "game/crowd/entity_manager.h"  // Required for: EntityManager
#include "game/interaction/interaction_ui.h"

namespace game {

void InteractionManager::Start() {
    RefreshCache();
}

void InteractionManager::RefreshCache() {
    _interactableCache.clear();
    for (eng::Component* c : eng::World::Components()) {
        auto* item = dynamic_cast<IInteractable*>(c);
        if (!item || c->isDestroyPending() || !c->gameObject()->activeInHierarchy()) continue;
        _interactableCache.push_back({c->transform().position(), item->GetOffset(), item});
    }
}

void InteractionManager::Update() {
    if (eng::Time::Now() < _nextColdTick) return;
    UpdateInteractionState();
    // Counted from now, not from the missed due time, so a long frame causes one selection, not a
    // burst.
    _nextColdTick = eng::Time::Now() + COLD_TICK_RATE;
}

void InteractionManager::UpdateInteractionState() {
    const EntityManager* crowd = EntityManager::Instance();
    if (!crowd) {
        eng::Log::ErrorOnce("InteractionManager: EntityManager is missing!");
        return;
    }
    const eng::Vec3 player = crowd->GetPool()[0].position;
    const InteractionData* best = nullptr;
    // Squared distances spare the roots: with maxDistance 3 the bound starts at 9, an object 2 m
    // away (4) lowers it to 4, and one at 3 m (9) never passes.
    float bestSq = maxDistance * maxDistance;
    for (const InteractionData& entry : _interactableCache) {
        const float d = eng::LengthSq(entry.position - player);
        if (d < bestSq) {
            best = &entry;
            bestSq = d;
        }
    }
    _currentData = InteractionData{};
    _currentData.interactable = best ? best->interactable : nullptr;
    if (!uiManager) return;
    if (best)
        uiManager->SetTarget(best->position + best->offset);
    else
        uiManager->ClearTarget();
}

void InteractionManager::ExecuteInteraction() {
    if (_currentData.interactable) _currentData.interactable->Interact();
}

}  // namespace game
