// interaction_ui.h — the floating prompt over the chosen interactable.
//
// Every frame: hidden while the player (slot 0) is farther than interactionDistance from the
// prompt's target; otherwise the target is projected with the camera and the button moved
// there (screen pixels turned into canvas units), shown while the point lies in front of the
// camera and hidden behind it. The button is a widget anchored at the canvas's bottom left.
// Depends on scene, render/camera, ui/{canvas,rect_transform}, crowd/entity_manager.
#pragma once

#include "engine/core/mathf.h"
#include "engine/scene/component.h"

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

    void SetTarget(eng::Vec3 position) { _currentTargetPosition = position; }
    eng::Vec3 target() const { return _currentTargetPosition; }
    bool IsShown() const;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool on);

    EntityManager* _entityManager = nullptr;
    eng::Vec3 _currentTargetPosition{0.0f};
};

}  // namespace game
