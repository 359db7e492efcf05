// camera.h — a camera on a scene object: its projection settings, matrices and screen mapping.
//
// The camera looks along its object's forward (+z), with +x to its right and +y up: the world's
// own frame (y up, z forward, x right), a left-handed one. The view matrix turns that into the
// GL convention (the camera at the origin looking down -z, x right, y up), so the projection is
// an ordinary GL perspective. The aspect ratio is the screen's. Camera::main() is the first
// enabled camera on an active object tagged "MainCamera", found in the list of cameras (in
// creation order) that every camera joins when made and leaves when destroyed, so asking for it
// every frame never searches the scene by type.
#pragma once

#include <vector>

#include "engine/core/color.h"       // Required for: Color
#include "engine/core/mathf.h"       // Required for: Vec3, Mat4
#include "engine/scene/component.h"  // Required for: Component

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;                         // vertical, degrees
    float nearClipPlane = 0.3f;                        // metres
    float farClipPlane = 1000.0f;                      // metres
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // what the frame is cleared to

    Camera();
    ~Camera() override;

    // The first enabled camera on an active object tagged "MainCamera"; none when there is none.
    static Camera* main();

    // Screen width over height (a height below 1 counts as 1).
    float aspect() const;
    // World to view space (GL convention: looking down -z); the object's scale is ignored.
    Mat4 worldToCameraMatrix() const;
    // View to clip space: a perspective of fieldOfView, aspect() and the clip planes.
    Mat4 projectionMatrix() const;
    // Screen pixels of a world point: x from the left, y from the bottom of the screen, z the
    // distance in metres in front of the camera along its forward (negative behind it).
    Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;

private:
    static std::vector<Camera*>& All();  // every camera alive, in creation order
};

}  // namespace eng
