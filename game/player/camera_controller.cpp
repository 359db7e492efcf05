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

constexpr float WALL_GAP = 0.1f;            // metres kept between the camera sphere and a wall
constexpr float HEAD_HEIGHT = 1.55f;        // the player's head above her feet at height scale 1
constexpr float MIN_VIEW_DISTANCE = 1.0f;   // metres from her head the camera tries to keep
constexpr float NEAR_VIEW_DISTANCE = 0.7f;  // nearer than this it moves aside at once
constexpr float MAX_CLIMB_PITCH = 70.0f;    // the view never tips further down to clear a wall
constexpr float CLIMB_COST = 0.5f;          // a degree of climb counts half a degree of swing
constexpr float RECOVER_SHARPNESS = 6.0f;   // per second, the easing back to the player's orbit
constexpr float SETTLED_DEGREES = 0.5f;     // nearer than this to where it eases, it is there
// View pitches tried when climbing (at or above the player's own), and turns aside from her yaw.
constexpr float CLIMB_PITCHES[] = {30.0f, 45.0f, 60.0f, MAX_CLIMB_PITCH};
constexpr float SWINGS[] = {30.0f, 60.0f, 90.0f, 135.0f, 180.0f};
// A full-width swipe turns at least this far, however few pixels the screen has.
constexpr float FULL_SWIPE_DEGREES = 240.0f;
constexpr float FRAME_SHARE = 0.85f;  // of the half view her head and feet stay within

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
    if (InputManager::IsCameraDirty()) Turn(InputManager::CameraDelta() * SwipeScale());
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

// On a narrow screen few pixels make a swipe: a drag across the whole width turns at least
// FULL_SWIPE_DEGREES there, and as far as `sensitivity` says on a wide one.
float CameraController::SwipeScale() const {
    const float width = static_cast<float>(std::max(eng::Screen::width(), 1));
    if (sensitivity <= 0) return 1.0f;
    return std::max(1.0f, FULL_SWIPE_DEGREES / (width * sensitivity));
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
    // Backed against a wall the camera climbs a little and turns aside until it sees her from
    // a metre or more, and eases back onto the player's own orbit once the wall is behind it.
    // A climb never takes the view past MAX_CLIMB_PITCH, whatever the player's pitch now.
    _dodge.climb = std::clamp(_dodge.climb, 0.0f, std::max(MAX_CLIMB_PITCH - _pitch, 0.0f));
    const WallDodge want = DodgeWalls(head, dist);
    const float k = EaseFactor(RECOVER_SHARPNESS, eng::Time::UnscaledDeltaTime());
    WallDodge next{_dodge.swing + (want.swing - _dodge.swing) * k,
                   _dodge.climb + (want.climb - _dodge.climb) * k};
    const bool settled = std::abs(next.swing - want.swing) < SETTLED_DEGREES &&
                         std::abs(next.climb - want.climb) < SETTLED_DEGREES;
    if (settled || want.swing * _dodge.swing < 0 ||
        Clearance(head, dist, next) < NEAR_VIEW_DISTANCE)
        next = want;
    _dodge = next;
    const eng::Quat rot = eng::EulerDeg(_pitch + _dodge.climb, _yaw + _dodge.swing, 0);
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

// How far from her head the camera comes to rest with the orbit turned by `dodge`.
float CameraController::Clearance(const Vec3& head, float dist, WallDodge dodge) const {
    const Vec3 dir = eng::EulerDeg(_pitch + dodge.climb, _yaw + dodge.swing, 0) * Vec3(0, 0, -1);
    return glm::distance(ClearedPosition(head, _currentFocus + dir * dist), head);
}

// The cheapest way off the player's orbit that keeps the camera MIN_VIEW_DISTANCE from her
// head: none in the open; else a climb to at most MAX_CLIMB_PITCH and a turn to either side
// (the side it is already turned to first), a degree of climb costing half a degree of turn;
// where nothing is that clear, the one that comes farthest.
CameraController::WallDodge CameraController::DodgeWalls(const Vec3& head, float dist) const {
    WallDodge best{};
    float bestClear = Clearance(head, dist, best);
    if (bestClear >= MIN_VIEW_DISTANCE) return best;
    float bestCost = 1e9f;
    const float side = _dodge.swing < 0 ? -1.0f : 1.0f;
    const auto consider = [&](float swing, float pitch) {
        const WallDodge d{swing, pitch - _pitch};
        const float cost = std::abs(swing) + CLIMB_COST * d.climb;
        if (cost >= bestCost) return;
        const float c = Clearance(head, dist, d);
        if (c >= MIN_VIEW_DISTANCE) {
            bestCost = cost;
            best = d;
            bestClear = c;
        } else if (bestCost > 1e8f && c > bestClear + 0.05f) {
            best = d;
            bestClear = c;
        }
    };
    const auto climbs = [&](float swing) {
        if (swing != 0) consider(swing, _pitch);
        for (float pitch : CLIMB_PITCHES)
            if (pitch > _pitch) consider(swing, pitch);
    };
    climbs(0);
    for (float swing : SWINGS) {
        climbs(side * swing);
        if (swing < 180.0f) climbs(-side * swing);
    }
    return best;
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
