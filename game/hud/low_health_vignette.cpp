// low_health_vignette.cpp — the health share, the strength and the layers' alpha.
#include "game/hud/low_health_vignette.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"  // Required for: Time
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/crowd/entity_manager.h"     // Required for: EntityManager
#include "game/equipment/anvil_manager.h"  // Required for: AnvilManager

namespace game {

namespace {

constexpr float PULSE_PER_SECOND = 1.3f;  // a slow heartbeat
constexpr float PULSE_DEPTH = 0.25f;      // share of the strength the beat takes away

}  // namespace

void LowHealthVignette::Update() {
    EntityManager* crowd = EntityManager::Instance();
    float strength = 0;
    if (crowd && crowd->GetPool()[0].state != EntityState::Dead && threshold > 0) {
        const EntityData& hero = crowd->GetDataPool()[0];
        const AnvilManager* forge = AnvilManager::Instance();
        const float max = forge ? forge->GetTotalMaxHealth(hero.healthMax) : hero.healthMax;
        const float share = max > 0 ? std::clamp(hero.health / max, 0.0f, 1.0f) : 1.0f;
        if (share < threshold) strength = 1.0f - share / threshold;
    }
    _strength = strength;
    const bool show = strength > 0;
    if (root && root->activeSelf() != show) root->SetActive(show);
    if (!show) return;
    const float beat =
        0.5f + 0.5f * std::sin(eng::Time::RealtimeSinceStartup() * PULSE_PER_SECOND * 6.2831853f);
    const float k = strength * (1.0f - PULSE_DEPTH * beat);
    for (size_t i = 0; i < layers.size() && i < fullAlpha.size(); ++i)
        if (layers[i]) layers[i]->color.a = fullAlpha[i] * k;
}

}  // namespace game
