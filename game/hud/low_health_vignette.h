// low_health_vignette.h — red edges on the screen while the player's health is low.
//
// Below `threshold` of the maximum health (30 %) the edge layers show, stronger the lower the
// health, with a slow heartbeat pulse on the real clock; above it, or once she has died, they
// are hidden and cost nothing. Reads slot 0 of the crowd and the forge's maximum health each
// frame; without a crowd it stays hidden.
#pragma once

#include <vector>

#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class GameObject;
class Image;
}  // namespace eng

namespace game {

class LowHealthVignette : public eng::Component {
public:
    // Set in the scene.
    eng::GameObject* root = nullptr;  // holds the layers; shown only while health is low
    std::vector<eng::Image*> layers;  // the edge bars, each with its full-strength alpha
    std::vector<float> fullAlpha;     // per layer, at no health left
    float threshold = 0.3f;           // share of the maximum health where it starts

    float strength() const { return _strength; }

protected:
    void Update() override;

private:
    float _strength = 0;  // 0 hidden .. 1 at no health
};

}  // namespace game
