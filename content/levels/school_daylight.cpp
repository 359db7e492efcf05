#include "content/levels/school_daylight.h"

#include "engine/render/gl/gl_renderer.h"  // Required for: SceneLight

namespace content {

namespace {

constexpr eng::Color SUN{0.92f, 0.89f, 0.82f, 1.0f};
// The way the sunlight travels: in through the classrooms' windows on the north wall, high and
// a little from the west, so a desk's shadow falls toward the back of its room.
constexpr eng::Vec3 SUN_DIRECTION{0.30f, -0.80f, -0.52f};
constexpr eng::Color AMBIENT{0.60f, 0.60f, 0.62f, 1.0f};
constexpr float SHADOW_DISTANCE = 20.0f;  // metres: a room and the corridor in front of it

}  // namespace

void SchoolDaylight::Awake() {
    using eng::gl::SceneLight;
    _direction = SceneLight::direction;
    _color = SceneLight::color;
    _ambient = SceneLight::ambient;
    _shadowDistance = SceneLight::shadowDistance;
    _saved = true;
    SceneLight::direction = SUN_DIRECTION;
    SceneLight::color = SUN;
    SceneLight::ambient = AMBIENT;
    SceneLight::shadowDistance = SHADOW_DISTANCE;
}

void SchoolDaylight::OnDestroy() {
    if (!_saved) return;
    using eng::gl::SceneLight;
    SceneLight::direction = _direction;
    SceneLight::color = _color;
    SceneLight::ambient = _ambient;
    SceneLight::shadowDistance = _shadowDistance;
}

}  // namespace content
