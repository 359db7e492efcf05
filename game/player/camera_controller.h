// camera_controller.h — the third-person orbit camera that follows the player.
//
// It follows slot 0 at a distance and height that grow on portrait screens and with the player
// character's height scale, turns by the camera finger's drag, eases toward the player (fast
// horizontally, slower vertically, independent of the frame rate) and pulls in, on the
// player's side, when level geometry lies between the player's head and the camera; when that
// would bring it nearer than a metre to her head it climbs a little and turns aside until it
// sees her, and eases back onto the player's orbit once clear. Wherever it ends, it tilts, if it
// must, so that her head and her feet (where her rings are drawn) stay in the frame. On screens
// narrower than 16:9 its vertical field of view widens to keep the 16:9 horizontal view, up to a
// cap.
#pragma once

#include <cstdint>

#include "engine/core/mathf.h"       // Required for: Vec2, Vec3
#include "engine/physics/layers.h"   // Required for: LayerMask
#include "engine/scene/component.h"  // Required for: Component

namespace eng {
class Camera;
class Transform;
}  // namespace eng

namespace game {

class EntityManager;

// The player character's body height, as its appearance rolled it (1 = the base model). The
// appearance component implements it; without one the camera takes 1.
class HeightScaleLink {
public:
    virtual ~HeightScaleLink() = default;
    virtual float HeightScale() const = 0;
};

class CameraController : public eng::Component {
public:
    static constexpr float TARGET_ASPECT = 1.7777778f;      // 16:9: no portrait correction
    static constexpr float MOBILE_ASPECT = 0.5625f;         // 9:16: full correction
    static constexpr float ASPECT_RANGE_INV = 0.82285714f;  // 1 / (TARGET - MOBILE)

    // Set in the scene.
    EntityManager* manager = nullptr;                // the crowd owner; slot 0 is followed
    HeightScaleLink* playerCustomization = nullptr;  // the appearance; optional
    float sensitivity = 0.2f;                        // degrees per pixel of drag
    float baseDistance = 3.5f;                       // metres behind the player at 16:9
    float baseHeight = 1.4f;                         // metres above the player at 16:9
    float baseFov = 50;                              // vertical degrees at 16:9 and wider
    float distanceScaleInfluence = 0.6f;             // how far height scale stretches distance
    float portraitExtraDistance = 1.6f;              // metres added at full correction
    float portraitExtraHeight = 0.5f;                // metres added at full correction
    float maxPortraitFov = 64;                       // cap of the widened view, degrees
    float minPitch = -40;                            // degrees
    float maxPitch = 60;                             // degrees
    float followSharpness = 18;                      // per second, horizontal easing
    float verticalSharpness = 5;                     // per second, vertical easing
    eng::LayerMask collisionMask = 0;                // what blocks the camera (scene)
    float collisionRadius = 0.25f;                   // metres, the swept sphere
    float padTurnSpeed = 150;                        // degrees a second, gamepad stick at full

    // Turns the orbit by a drag in pixels: right turns right, down tilts the view down.
    void Turn(eng::Vec2 dragPixels);
    // Recomputes the field of view, distance and height for the current screen.
    void RecalculateAspect();

    float yaw() const { return _yaw; }
    float pitch() const { return _pitch; }
    eng::Vec3 currentFocus() const { return _currentFocus; }
    float cachedDistance() const { return _cachedDistance; }
    float cachedHeight() const { return _cachedHeight; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Degrees the view is turned off the player's orbit to keep clear of a wall behind her.
    struct WallDodge {
        float swing = 0;  // about the vertical, added to the yaw
        float climb = 0;  // added to the pitch
    };

    float SwipeScale() const;
    float HeightScale() const;
    void EaseFocus(const eng::Vec3& player, float height, float dt);
    eng::Vec3 ClearedPosition(const eng::Vec3& head, const eng::Vec3& wanted) const;
    float Clearance(const eng::Vec3& head, float dist, WallDodge dodge) const;
    WallDodge DodgeWalls(const eng::Vec3& head, float dist) const;
    eng::Quat FrameHer(const eng::Vec3& eye, const eng::Quat& view, const eng::Vec3& head,
                       const eng::Vec3& feet) const;

    float _yaw = 0;     // degrees about the vertical, not wrapped
    float _pitch = 15;  // degrees, positive looks down
    WallDodge _dodge;   // how far the view is off the orbit now (eased back)
    eng::Transform* _transform = nullptr;
    eng::Camera* _cam = nullptr;    // on this object; may be none
    eng::Vec3 _currentFocus{0.0f};  // the point the camera orbits
    bool _initialized = false;      // the focus has been placed
    int32_t _lastScreenWidth = -1;  // screen size the correction was made for
    int32_t _lastScreenHeight = -1;
    float _cachedDistance = 3.5f;  // aspect-corrected distance, metres
    float _cachedHeight = 1.4f;    // aspect-corrected height, metres
};

}  // namespace game
