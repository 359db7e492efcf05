// interaction_ui.h — the floating prompt over the chosen interactable.
//
// Every frame: hidden while there is no target or the player (slot 0) is farther than
// interactionDistance from the prompt's target; otherwise the target is projected with the camera
// and the button moved there (screen pixels turned into canvas units), kept wholly on screen. A
// target behind the camera or off screen (a door she walks backwards to, a closet beside her) does
// not hide the prompt: it is pinned to the screen edge nearest the target's direction, inside a
// band that keeps clear of the HUD's top line and its action buttons, so it still names the action
// and its button (and E) still works. Wherever it goes, it never covers the buttons listed in
// keepClearOf: it moves to the nearest place beside them. The button is a widget anchored at the
// canvas's bottom left, pivot at its centre.
#pragma once

#include "engine/core/mathf.h"       // Required for: Vec2, Vec3
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Camera;
class Canvas;
class GameObject;
}  // namespace eng

namespace game {

class EntityManager;

class InteractionUI : public eng::Component {
public:
    eng::GameObject* uiButton = nullptr;  // the prompt button
    float interactionDistance = 3.0f;     // metres from the player to the target
    eng::Camera* cam = nullptr;           // none: the main camera
    eng::Canvas* canvas = nullptr;        // converts pixels to canvas units; none: 1 to 1
    float edgeMargin = 16;                // canvas units kept between the button and the edges
    float pinnedClearBelow = 0;           // canvas units at the bottom a pinned prompt keeps off
    float pinnedClearAbove = 0;           // canvas units at the top a pinned prompt keeps off
    static constexpr int MAX_CLEAR = 6;
    eng::GameObject* keepClearOf[MAX_CLEAR] = {};  // buttons the prompt never covers (shown ones)

    void SetTarget(eng::Vec3 position) {
        _currentTargetPosition = position;
        _hasTarget = true;
    }
    // Nothing to use: the prompt hides wherever the player stands (the target goes back to the
    // origin, where a prompt would otherwise offer nothing to a player standing near it).
    void ClearTarget() {
        _currentTargetPosition = eng::Vec3(0.0f);
        _hasTarget = false;
    }
    eng::Vec3 target() const { return _currentTargetPosition; }
    bool IsShown() const;
    // Shown at the edge because its target is behind the camera or off screen.
    bool IsPinned() const { return IsShown() && _pinned; }
    // Where the button's centre goes (canvas units) for a target projected to `screen` (pixels
    // and depth), clear of the listed buttons.
    eng::Vec2 PlaceFor(const eng::Vec3& screen);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool on);
    eng::Vec2 Place(const eng::Vec3& screen, float scale, eng::Vec2 half);

    EntityManager* _entityManager = nullptr;
    eng::Vec3 _currentTargetPosition{0.0f};
    bool _hasTarget = false;
    bool _pinned = false;
};

}  // namespace game
