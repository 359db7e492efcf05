// home_level_backdrop.h — what stands behind the main menu's buttons.
//
// A corner of the arena "gloam" (its floor, walls and dressing, as the arena builds them) where
// the two sunlit walls meet, two braziers burning to her sides, and the protagonist idling in
// front of them, sword in hand; the camera stands a few steps before her at chest height,
// framed for a phone held upright so that she shows between the title and the buttons. The
// fog is a thin dusk of the menu's background colour.
#pragma once

#include "engine/core/color.h"  // Required for: Color
#include "engine/core/mathf.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace content {

constexpr eng::Color MENU_BACKGROUND{0.07f, 0.06f, 0.14f, 1};

struct MenuBackdrop {
    eng::Camera* camera = nullptr;
    eng::GameObject* heroine = nullptr;
};

// Builds the backdrop into the scene being built; returns its camera and the heroine.
MenuBackdrop BuildMenuBackdrop();

}  // namespace content
