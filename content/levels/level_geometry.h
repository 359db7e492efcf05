// level_geometry.h — solid, visible pieces of a level.
//
// A box that collides (on a layer) and draws (with a material), the body of a character until
// its modelled mesh arrives, and the level's main camera.
#pragma once

#include "engine/core/mathf.h"  // Required for: Vec3

namespace eng {
class Camera;
class GameObject;
struct Material;
class Transform;
}  // namespace eng

namespace content {

// A box of `size` centred at `center` on `layer`, drawn with `material` (none: not drawn).
eng::GameObject* SolidBox(const char* name, eng::Vec3 center, eng::Vec3 size, int layer,
                          const eng::Material* material);
// A drawn box under `parent` (no collider): a placeholder body or prop.
eng::GameObject* VisibleBox(const char* name, eng::Transform* parent, eng::Vec3 localCenter,
                            eng::Vec3 size, const eng::Material* material);
// The "MainCamera" at `position` looking at `target`.
eng::Camera* MainCamera(eng::Vec3 position, eng::Vec3 target);

}  // namespace content
