#include "content/levels/school_daylight.h"

#include "engine/render/gl/gl_renderer.h"  // Required for: SceneLight

namespace content {

namespace {

constexpr eng::Color SUN{0.92f, 0.89f, 0.82f, 1.0f};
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
