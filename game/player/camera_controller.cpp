// camera_controller.cpp — aspect correction, turning, following and pulling in.
#include "game/player/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"  // Required for: Log
#include "engine/core/rotation.h"
#include "engine/core/time.h"          // Required for: Time
#include "engine/input/gamepad.h"      // Required for: Gamepad
#include "engine/physics/physics.h"    // Required for: RaycastHit, Physics
#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/render/camera.h"      // Required for: Camera
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"  // Required for: EulerDeg
#include "game/crowd/entity_manager.h"
#include "game/player/camera_shake.h"   // Required for: CameraShake
#include "game/player/input_manager.h"  // Required for: InputManager

namespace game {

using eng::Vec3;

namespace {

constexpr float WALL_GAP = 0.1f;           // metres kept between the camera sphere and a wall
constexpr float HEAD_HEIGHT = 1.55f;       // the player's head above her feet at height scale 1
constexpr float MIN_VIEW_DISTANCE = 1.5f;  // metres from her head the camera tries to keep
constexpr float RISE_STEP = 10.0f;         // degrees per try when climbing over a wall
constexpr float MAX_RISE_PITCH = 89.0f;    // at most straight down on her
constexpr float RISE_SHARPNESS = 4.0f;     // per second, the easing back down
constexpr float FRAME_SHARE = 0.85f;       // of the half view her head and feet stay within

// Degrees below the horizontal of the way from `eye` to `p`.
float DegreesBelow(const Vec3& eye, const Vec3& p) {
    const Vec3 d = p - eye;
    return std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * eng::RAD2DEG;
}

// Share of the remaining way covered this frame at `sharpness` per second.
float EaseFactor(float sharpness, float dt) {
    return eng::Clamp01(1.0f - std::exp(-sharpness * dt));
}

}  // namespace

void CameraController::Start() {
    _transform = &transform();
    _cam = gameObject()->GetComponent<eng::Camera>();
    RecalculateAspect();
}

void CameraController::RecalculateAspect() {
    _lastScreenWidth = eng::Screen::width();
    _lastScreenHeight = eng::Screen::height();
    const int32_t h = _lastScreenHeight < 2 ? 1 : _lastScreenHeight;
    const float aspect = static_cast<float>(_lastScreenWidth) / static_cast<float>(h);

    if (_cam) {
        if (aspect < TARGET_ASPECT) {
            // Keep the horizontal view a 16:9 screen has at baseFov.
            const float halfH = std::atan(std::tan(baseFov * 0.5f * eng::DEG2RAD) * TARGET_ASPECT);
            const float v = 2.0f * std::atan(std::tan(halfH) / aspect) * eng::RAD2DEG;
            _cam->fieldOfView = std::min(v, maxPortraitFov);
        } else {
            _cam->fieldOfView = baseFov;
        }
    }
    const float k = std::clamp((TARGET_ASPECT - aspect) * ASPECT_RANGE_INV, 0.0f, 1.0f);
    _cachedDistance = baseDistance + portraitExtraDistance * k;
    _cachedHeight = baseHeight + portraitExtraHeight * k;
}

void CameraController::Update() {
    if (InputManager::IsCameraDirty()) Turn(InputManager::CameraDelta());
    // A gamepad's right stick turns at up to padTurnSpeed, on the real clock (pause and slow
    // motion keep the camera's feel); stick up looks up.
    const eng::Vec2 pad = eng::Gamepad::RightStick();
    if (pad != eng::Vec2(0.0f) && sensitivity > 0)
        Turn(pad * (padTurnSpeed / sensitivity * eng::Time::UnscaledDeltaTime()));
}

void CameraController::Turn(eng::Vec2 dragPixels) {
    _yaw += dragPixels.x * sensitivity;
    _pitch = std::clamp(_pitch - dragPixels.y * sensitivity, minPitch, maxPitch);
}

float CameraController::HeightScale() const {
    return playerCustomization ? playerCustomization->HeightScale() : 1.0f;
}

void CameraController::LateUpdate() {
    if (!manager) {
        eng::Log::ErrorOnce("CameraController: EntityManager missing!");
        return;
    }
    if (eng::Screen::width() != _lastScreenWidth || eng::Screen::height() != _lastScreenHeight)
        RecalculateAspect();

    const Vec3 player = manager->GetPool()[0].position;
    const float s = HeightScale();
    const float height = s * _cachedHeight;
    if (!_initialized) {
        _currentFocus = player + Vec3(0, height, 0);
        _initialized = true;
    }
    EaseFocus(player, height, eng::Time::DeltaTime());

    const float dist = _cachedDistance * (1.0f + (s - 1.0f) * eng::Clamp01(distanceScaleInfluence));
    const Vec3 head = player + Vec3(0, HEAD_HEIGHT * s, 0);
    // Pressed against a wall the camera rises over her at once, instead of ending in her head,
    // and settles back down eased when the wall is behind it.
    const float rise = RiseOverWalls(head, dist);
    if (rise > _rise)
        _rise = rise;
    else
        _rise += (rise - _rise) * EaseFactor(RISE_SHARPNESS, eng::Time::UnscaledDeltaTime());
    const float pitch = std::min(_pitch + _rise, MAX_RISE_PITCH);
    const eng::Quat rot = eng::EulerDeg(pitch, _yaw, 0);
    // A shake only turns the camera: its place stays the cleared one.
    const eng::Quat shake =
        CameraShake::Step(eng::Time::UnscaledDeltaTime(), eng::Time::RealtimeSinceStartup());
    const Vec3 eye = ClearedPosition(head, _currentFocus + rot * Vec3(0, 0, -1) * dist);
    _transform->SetPositionAndRotation(eye, FrameHer(eye, rot, head, player) * shake);
}

// Pulled in close by a wall, or looking up from low, the orbit's direction can leave her feet
// (or her head) out of the frame: the view tilts up or down just enough to hold both, and
// aims between them when she is too near for both to fit. In the open it is left alone.
eng::Quat CameraController::FrameHer(const Vec3& eye, const eng::Quat& view, const Vec3& head,
                                     const Vec3& feet) const {
    if (!_cam) return view;
    const float half = 0.5f * _cam->fieldOfView * FRAME_SHARE;
    const Vec3 forward = view * Vec3(0, 0, 1);
    const float looking = DegreesBelow(Vec3(0.0f), forward);
    const float toHead = DegreesBelow(eye, head), toFeet = DegreesBelow(eye, feet);
    const float lowest = toFeet - half, highest = toHead + half;
    const float wanted =
        lowest <= highest ? std::clamp(looking, lowest, highest) : 0.5f * (toHead + toFeet);
    if (wanted == looking) return view;
    return eng::AngleAxisDeg(wanted - looking, view * Vec3(1, 0, 0)) * view;
}

// Degrees the orbit climbs above the player's pitch so the camera clears what stands behind
// her by at least MIN_VIEW_DISTANCE: 0 in the open; else the first step up that is clear
// enough, or the one that gets farthest.
float CameraController::RiseOverWalls(const Vec3& head, float dist) const {
    const auto clearance = [&](float pitch) {
        const Vec3 dir = eng::EulerDeg(pitch, _yaw, 0) * Vec3(0, 0, -1);
        return glm::distance(ClearedPosition(head, _currentFocus + dir * dist), head);
    };
    float best = clearance(_pitch);
    if (best >= MIN_VIEW_DISTANCE) return 0;
    float bestRise = 0;
    for (int step = 1; _pitch < MAX_RISE_PITCH; ++step) {
        const float pitch = std::min(_pitch + RISE_STEP * static_cast<float>(step), MAX_RISE_PITCH);
        const float c = clearance(pitch);
        if (c > best + 0.05f) {
            best = c;
            bestRise = pitch - _pitch;
        }
        if (best >= MIN_VIEW_DISTANCE || pitch >= MAX_RISE_PITCH) break;
    }
    return bestRise;
}

void CameraController::EaseFocus(const Vec3& player, float height, float dt) {
    const float a = EaseFactor(followSharpness, dt);
    const float b = EaseFactor(verticalSharpness, dt);
    _currentFocus.x += (player.x - _currentFocus.x) * a;
    _currentFocus.z += (player.z - _currentFocus.z) * a;
    _currentFocus.y += (player.y + height - _currentFocus.y) * b;
}

// The way is swept from the player's head, which her body keeps clear of every wall, rather
// than from the eased focus, which can lag round a corner or into a wall: whatever the sphere
// meets first pulls the camera in on her side of it, so nothing stands between the camera and
// her head and the camera never ends inside scenery.
Vec3 CameraController::ClearedPosition(const Vec3& head, const Vec3& wanted) const {
    const Vec3 way = wanted - head;
    const float length = glm::length(way);
    if (length < 1e-4f) return wanted;
    const Vec3 dir = way / length;
    eng::RaycastHit hit;
    if (!eng::Physics::SphereCast(head, collisionRadius, dir, length, collisionMask, &hit))
        return wanted;
    return head + dir * std::max(hit.distance - WALL_GAP, 0.0f);
}

}  // namespace game
