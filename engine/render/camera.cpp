// camera.cpp — the camera's matrices and its world-to-screen mapping.
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/scene/game_object.h"

namespace eng {

std::vector<Camera*>& Camera::All() {
    // Never destroyed: scenes kept in other statics destroy their cameras at exit, after
    // function statics made later are gone.
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

Camera::Camera() {
    All().push_back(this);
}

Camera::~Camera() {
    std::vector<Camera*>& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Camera* Camera::main() {
    for (Camera* cam : All())
        if (cam->isActiveAndEnabled() && cam->gameObject()->CompareTag("MainCamera")) return cam;
    return nullptr;
}

float Camera::aspect() const {
    const int h = Screen::height() < 1 ? 1 : Screen::height();
    return static_cast<float>(Screen::width()) / static_cast<float>(h);
}

Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const Mat4 toLocal =
        glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
    // Our forward is +z; GL looks down -z. Flipping z keeps x right and y up.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * toLocal;
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspective(fieldOfView * DEG2RAD, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& worldPoint) const {
    const Vec4 view = worldToCameraMatrix() * Vec4(worldPoint, 1.0f);
    const Vec4 clip = projectionMatrix() * view;
    // A point in the camera's plane has w = 0; keep the sign so it lands far off screen.
    float w = clip.w;
    if (std::abs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    const float ndcX = clip.x / w, ndcY = clip.y / w;
    return Vec3((ndcX + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
                (ndcY + 1.0f) * 0.5f * static_cast<float>(Screen::height()), -view.z);
}

}  // namespace eng
