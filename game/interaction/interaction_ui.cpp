#include "game/interaction/interaction_ui.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/crowd/entity_manager.h"

namespace game {

void InteractionUI::Start() {
    Show(false);
    _entityManager = EntityManager::Instance();
    if (!_entityManager) eng::Log::Error("InteractionUI: EntityManager is missing!");
}

bool InteractionUI::IsShown() const {
    return uiButton && uiButton->activeSelf();
}

void InteractionUI::Show(bool on) {
    if (uiButton && uiButton->activeSelf() != on) uiButton->SetActive(on);
}

// Late in the frame, after the camera has followed the player: the prompt sits on the object
// in the frame that is drawn.
void InteractionUI::LateUpdate() {
    if (!_entityManager || !uiButton) return;
    const eng::Vec3 player = _entityManager->GetPool()[0].position;
    if (glm::distance(player, _currentTargetPosition) > interactionDistance) {
        Show(false);
        return;
    }
    const eng::Camera* camera = cam ? cam : eng::Camera::main();
    if (!camera) return;
    const eng::Vec3 screen = camera->WorldToScreenPoint(_currentTargetPosition);
    if (!(screen.z > 0)) {
        Show(false);
        return;
    }
    if (auto* rt = uiButton->GetComponent<eng::RectTransform>()) {
        const float scale = canvas ? canvas->scaleFactor() : 1.0f;
        rt->anchoredPosition = eng::Vec2(screen.x, screen.y) / (scale > 0 ? scale : 1.0f);
    }
    Show(true);
}

}  // namespace game
