// camera_test.cpp — the main camera lookup, the aspect ratio, the matrices and world-to-screen.
//
// The frame is the world's (x right, y up, z forward as the camera sees it), so a point to the
// camera's right lands right of the screen centre and a point above lands above it, whichever
// way the camera is turned. Also the trail's point recording and fading.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rotation.h"      // Required for: YawRotation
#include "engine/core/time.h"          // Required for: Time
#include "engine/render/camera.h"      // Required for: Camera
#include "engine/render/trail.h"       // Required for: TrailRenderer, MAX_POINTS
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/transform.h"    // Required for: Transform, EulerDeg
#include "engine_fixture.h"            // Required for: EngineTest, RunFrames

namespace eng {
namespace {

constexpr int W = 1920, H = 1080;

class CameraTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        platform = HeadlessPlatform(W, H);
    }

    static Camera* MakeCamera(const char* tag, const Vec3& pos = Vec3(0.0f),
                              const Quat& rot = Quat(1, 0, 0, 0)) {
        GameObject* go = CreateGameObject("Camera");
        go->tag = tag;
        go->transform().SetPositionAndRotation(pos, rot);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveMainCameraObject) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera("Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* disabled = MakeCamera("MainCamera");
    disabled->SetEnabled(false);
    Camera* hidden = MakeCamera("MainCamera");
    hidden->gameObject()->SetActive(false);
    Camera* second = MakeCamera("MainCamera");
    Camera* third = MakeCamera("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), third);
    hidden->gameObject()->SetActive(true);
    EXPECT_EQ(Camera::main(), hidden);
    // A destroyed camera leaves the list: the next one takes over, and none is left dangling.
    Destroy(hidden->gameObject());
    RunFrames(1);
    EXPECT_EQ(Camera::main(), third);
    Destroy(third->gameObject());
    RunFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, AspectFollowsTheScreen) {
    Camera* cam = MakeCamera("MainCamera");
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6f);
    Screen::SetSize(1080, 1920);
    EXPECT_NEAR(cam->aspect(), 9.0f / 16.0f, 1e-6f);
    Screen::SetSize(300, 0);  // a collapsed window does not divide by zero
    EXPECT_EQ(cam->aspect(), 300.0f);
}

TEST_F(CameraTest, APointAheadLandsInTheCentreAtItsDistance) {
    Camera* cam = MakeCamera("MainCamera", Vec3(2, 1, -3), YawRotation(90));
    const Vec3 s = cam->WorldToScreenPoint(Vec3(2, 1, -3) + FacingOf(90) * 10.0f);
    EXPECT_NEAR(s.x, W / 2.0f, 1e-2f);
    EXPECT_NEAR(s.y, H / 2.0f, 1e-2f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    // Behind the camera the distance is negative.
    EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(2, 1, -3) - FacingOf(90) * 4.0f).z, -4.0f, 1e-4f);
}

TEST_F(CameraTest, RightIsRightAndUpIsUpWhateverTheCameraFaces) {
    struct Case {
        const char* what;
        Quat rotation;
    };
    const Case cases[] = {
        {"facing +z", Quat(1, 0, 0, 0)},
        {"facing +x", YawRotation(90)},
        {"facing -z", YawRotation(180)},
        {"looking down 30 degrees", EulerDeg(30, -45, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        Camera* cam = MakeCamera("MainCamera", Vec3(0.0f), c.rotation);
        const Transform& t = cam->transform();
        const Vec3 ahead = t.forward() * 10.0f;
        const Vec3 centre = cam->WorldToScreenPoint(ahead);
        const Vec3 right = cam->WorldToScreenPoint(ahead + t.right());
        const Vec3 up = cam->WorldToScreenPoint(ahead + t.up());
        EXPECT_GT(right.x, centre.x + 10.0f);
        EXPECT_NEAR(right.y, centre.y, 1e-2f);
        EXPECT_GT(up.y, centre.y + 10.0f);
        EXPECT_NEAR(up.x, centre.x, 1e-2f);
        // In world terms: a camera facing +z sees +x on its right.
        if (c.rotation == Quat(1, 0, 0, 0)) {
            EXPECT_GT(right.x, W / 2.0f);
        }
    }
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheScreenHeight) {
    Camera* cam = MakeCamera("MainCamera");
    cam->fieldOfView = 50;
    const float d = 7.0f;
    const float halfH = d * std::tan(25.0f * DEG2RAD);
    const float halfW = halfH * W / H;
    const Vec3 topRight = cam->WorldToScreenPoint(Vec3(halfW, halfH, d));
    EXPECT_NEAR(topRight.x, W, 0.05f);
    EXPECT_NEAR(topRight.y, H, 0.05f);
    const Vec3 bottomLeft = cam->WorldToScreenPoint(Vec3(-halfW, -halfH, d));
    EXPECT_NEAR(bottomLeft.x, 0, 0.05f);
    EXPECT_NEAR(bottomLeft.y, 0, 0.05f);
    // A wider view brings the same point toward the centre.
    cam->fieldOfView = 70;
    EXPECT_LT(cam->WorldToScreenPoint(Vec3(halfW, halfH, d)).y, H * 0.9f);
}

TEST_F(CameraTest, TheClipPlanesMapToTheDepthRange) {
    Camera* cam = MakeCamera("MainCamera", Vec3(0, 0, 5), YawRotation(180));
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 200.0f;
    const Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    struct Case {
        float distance, ndcZ;
    };
    for (const Case c : {Case{0.5f, -1.0f}, Case{200.0f, 1.0f}}) {
        const Vec4 clip = vp * Vec4(0, 0, 5 - c.distance, 1);
        EXPECT_NEAR(clip.z / clip.w, c.ndcZ, 1e-4f) << c.distance;
        EXPECT_NEAR(clip.w, c.distance, 1e-4f);
    }
    // The camera's scale does not stretch the view.
    cam->transform().SetLocalScale(Vec3(3.0f));
    const Vec4 clip = vp * Vec4(0, 0, -5, 1);
    const Vec4 scaled = cam->projectionMatrix() * cam->worldToCameraMatrix() * Vec4(0, 0, -5, 1);
    EXPECT_NEAR(glm::length(clip - scaled), 0.0f, 1e-4f);
}

// ---- Trails ----------------------------------------------------------------------------------

class TrailTest : public test::EngineTest {
protected:
    TrailRenderer* MakeTrail() {
        GameObject* go = CreateGameObject("Blade");
        auto* trail = go->AddComponent<TrailRenderer>();
        trail->time = 0.25f;
        trail->minVertexDistance = 0.1f;
        return trail;
    }
    // Moves the blade by `step` metres along x each frame for `frames` frames.
    void Swing(TrailRenderer* trail, float step, int frames) {
        for (int i = 0; i < frames; ++i) {
            trail->transform().Translate(Vec3(step, 0, 0));
            RunFrames(1);
        }
    }
};

TEST_F(TrailTest, RecordsPositionsOnlyWhileEmittingAndOnlyWhenMovedFarEnough) {
    TrailRenderer* trail = MakeTrail();
    trail->emitting = false;
    Swing(trail, 0.2f, 3);
    EXPECT_EQ(trail->pointCount(), 0);
    trail->emitting = true;
    Swing(trail, 0.2f, 3);
    ASSERT_EQ(trail->pointCount(), 3);
    EXPECT_NEAR(trail->point(0).position.x, 0.8f, 1e-5f);
    EXPECT_NEAR(trail->point(2).position.x, 1.2f, 1e-5f);
    Swing(trail, 0.04f, 2);  // 8 cm from the last point: not yet
    EXPECT_EQ(trail->pointCount(), 3);
    Swing(trail, 0.04f, 1);  // 12 cm
    EXPECT_EQ(trail->pointCount(), 4);
}

TEST_F(TrailTest, PointsFadeOverTheirTimeAndGoEvenWhenTheTrailStopped) {
    TrailRenderer* trail = MakeTrail();
    trail->color.a = 0.8f;
    Swing(trail, 0.2f, 1);
    ASSERT_EQ(trail->pointCount(), 1);
    EXPECT_NEAR(trail->PointAlpha(0), 0.8f, 1e-5f);
    trail->emitting = false;
    RunFrames(6);  // 0.1 s of 0.25
    ASSERT_EQ(trail->pointCount(), 1);
    EXPECT_NEAR(trail->PointAge(0), 0.1f, 1e-4f);
    EXPECT_NEAR(trail->PointAlpha(0), 0.8f * 0.6f, 1e-4f);
    RunFrames(9);  // 0.25 s: expired
    EXPECT_EQ(trail->pointCount(), 0);
}

TEST_F(TrailTest, PausedTimeKeepsThePointsAndClearForgetsThem) {
    TrailRenderer* trail = MakeTrail();
    Swing(trail, 0.2f, 4);
    Time::SetTimeScale(0);
    RunFrames(60);
    EXPECT_EQ(trail->pointCount(), 4);
    Time::SetTimeScale(1);
    trail->Clear();
    EXPECT_EQ(trail->pointCount(), 0);
    Swing(trail, 0.2f, 1);
    ASSERT_EQ(trail->pointCount(), 1);
    EXPECT_NEAR(trail->point(0).position.x, 1.0f, 1e-5f);
}

TEST_F(TrailTest, AFullRingDropsTheOldestPoint) {
    TrailRenderer* trail = MakeTrail();
    trail->time = 100.0f;
    Swing(trail, 1.0f, TrailRenderer::MAX_POINTS + 5);
    ASSERT_EQ(trail->pointCount(), TrailRenderer::MAX_POINTS);
    EXPECT_NEAR(trail->point(0).position.x, 6.0f, 1e-4f);
    EXPECT_NEAR(trail->point(TrailRenderer::MAX_POINTS - 1).position.x,
                TrailRenderer::MAX_POINTS + 5.0f, 1e-4f);
}

}  // namespace
}  // namespace eng
