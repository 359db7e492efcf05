// camera_controller_test.cpp — the follow camera: the portrait correction of field of view,
// distance and height, its recalculation when the screen turns, turning by the camera finger
// and the pitch limits, the frame-rate independent follow, the pull-in at walls and the
// player's height scale.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/rotation.h"
#include "engine/physics/collider.h"        // Required for: BoxCollider
#include "engine/render/camera.h"           // Required for: Camera
#include "game/player/camera_controller.h"  // Required for: HeightScaleLink, CameraController
#include "game/player/input_manager.h"      // Required for: InputManager
#include "game_fixture.h"                   // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

struct FixedHeight : HeightScaleLink {
    float scale = 1.0f;
    float HeightScale() const override { return scale; }
};

class CameraControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        platform = eng::HeadlessPlatform(1920, 1080);
        crowd = MakeEntityManager();
        // The touch reader runs first each frame, so the camera reads this frame's drag.
        input = eng::CreateGameObject("Input")->AddComponent<InputManager>();
        eng::GameObject* obj = eng::CreateGameObject("Main Camera");
        obj->tag = "MainCamera";
        cam = obj->AddComponent<eng::Camera>();
        rig = obj->AddComponent<CameraController>();
        rig->manager = crowd;
    }

    // Where the camera sits for the current orbit and a distance from the focus.
    Vec3 Expected(float distance) const {
        return rig->currentFocus() +
               eng::EulerDeg(rig->pitch(), rig->yaw(), 0) * Vec3(0, 0, -1) * distance;
    }
    float DistanceFromFocus() const {
        return glm::length(rig->transform().position() - rig->currentFocus());
    }

    EntityManager* crowd = nullptr;
    InputManager* input = nullptr;
    eng::Camera* cam = nullptr;
    CameraController* rig = nullptr;
};

// ---- Aspect correction -----------------------------------------------------------------------

TEST_F(CameraControllerTest, PortraitScreensWidenTheViewAndMoveTheCameraBack) {
    struct Case {
        int width, height;
        float fov, distance, height3d;
    };
    const Case cases[] = {
        {1920, 1080, 50.0f, 3.5f, 1.4f},       // 16:9: the base values
        {2400, 1080, 50.0f, 3.5f, 1.4f},       // wider: the same
        {1600, 1000, 54.78f, 3.734f, 1.473f},  // 1.6: widened, under the cap
        {1080, 1080, 64.0f, 4.524f, 1.72f},    // square: capped
        {1080, 1920, 64.0f, 5.1f, 1.9f},       // 9:16: full correction, capped
        {720, 1920, 64.0f, 5.1f, 1.9f},        // narrower still: no more than full
        {100, 1, 50.0f, 3.5f, 1.4f},           // a height below 2 counts as 1
    };
    RunFrames(1);  // the rig finds its camera at start
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        eng::Screen::SetSize(c.width, c.height);
        rig->RecalculateAspect();
        EXPECT_NEAR(cam->fieldOfView, c.fov, 0.01f);
        EXPECT_NEAR(rig->cachedDistance(), c.distance, 1e-3f);
        EXPECT_NEAR(rig->cachedHeight(), c.height3d, 1e-3f);
    }
}

TEST_F(CameraControllerTest, TheUncappedPortraitViewIsAbout111Degrees) {
    rig->maxPortraitFov = 179;
    eng::Screen::SetSize(1080, 1920);
    RunFrames(1);
    EXPECT_NEAR(cam->fieldOfView, 111.7f, 0.05f);
}

TEST_F(CameraControllerTest, TurningTheDeviceRecalculatesInTheNextLateFrame) {
    RunFrames(1);
    EXPECT_EQ(cam->fieldOfView, 50.0f);
    eng::Screen::SetSize(1080, 1920);
    EXPECT_EQ(cam->fieldOfView, 50.0f);  // not before the camera's next late frame
    RunFrames(1);
    EXPECT_EQ(cam->fieldOfView, 64.0f);
    EXPECT_NEAR(rig->cachedDistance(), 5.1f, 1e-4f);
    EXPECT_NEAR(DistanceFromFocus(), 5.1f, 1e-3f);
    eng::Screen::SetSize(1920, 1080);
    RunFrames(1);
    EXPECT_EQ(cam->fieldOfView, 50.0f);
    EXPECT_NEAR(rig->cachedDistance(), 3.5f, 1e-4f);
}

TEST_F(CameraControllerTest, WithoutACameraOnlyDistanceAndHeightAreCorrected) {
    eng::Destroy(cam);
    RunFrames(1);  // the rig starts without a camera
    eng::Screen::SetSize(1080, 1920);
    RunFrames(1);
    EXPECT_NEAR(rig->cachedDistance(), 5.1f, 1e-4f);
}

// ---- Turning ---------------------------------------------------------------------------------

TEST_F(CameraControllerTest, DragsTurnByTheSensitivityWithinThePitchLimits) {
    struct Case {
        const char* what;
        eng::Vec2 drag;
        float yaw, pitch;
    };
    const Case cases[] = {
        {"right turns right", {50, 0}, 10, 15},    {"down tilts the view down", {0, -50}, 0, 25},
        {"up tilts it up", {0, 50}, 0, 5},         {"pitch stops at 60", {0, -1000}, 0, 60},
        {"pitch stops at -40", {0, 1000}, 0, -40}, {"yaw is not wrapped", {2000, 0}, 400, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::ResetEngine();
        SetUp();
        rig->Turn(c.drag);
        EXPECT_NEAR(rig->yaw(), c.yaw, 1e-4f);
        EXPECT_NEAR(rig->pitch(), c.pitch, 1e-4f);
    }
}

TEST_F(CameraControllerTest, TheCameraFingerTurnsTheCamera) {
    RunFrames(1);
    // A finger on the right half, moved 40 pixels right and 20 down over two frames.
    platform.Schedule({1, eng::ScriptedInput::Kind::FingerDown, 3, {1500, 500}});
    platform.Schedule({2, eng::ScriptedInput::Kind::FingerMove, 3, {1520, 490}});
    platform.Schedule({3, eng::ScriptedInput::Kind::FingerMove, 3, {1540, 480}});
    platform.Schedule({4, eng::ScriptedInput::Kind::FingerUp, 3});
    RunFrames(6);
    EXPECT_NEAR(rig->yaw(), 40 * 0.2f, 1e-4f);
    EXPECT_NEAR(rig->pitch(), 15 + 20 * 0.2f, 1e-4f);
    // The camera looks the way the orbit says.
    const eng::Quat expected = eng::EulerDeg(rig->pitch(), rig->yaw(), 0);
    EXPECT_NEAR(glm::length(rig->transform().forward() - expected * Vec3(0, 0, 1)), 0.0f, 1e-5f);
}

// ---- Following -------------------------------------------------------------------------------

TEST_F(CameraControllerTest, TheFirstFrameSitsBehindAndAboveThePlayer) {
    crowd->GetPool()[0].position = Vec3(2, 0.5f, -1);
    RunFrames(1);
    EXPECT_NEAR(glm::length(rig->currentFocus() - Vec3(2, 1.9f, -1)), 0.0f, 1e-5f);
    const Vec3 p = rig->transform().position();
    const float pitch = 15 * eng::DEG2RAD;
    EXPECT_NEAR(
        glm::length(p - (Vec3(2, 1.9f, -1) + Vec3(0, std::sin(pitch), -std::cos(pitch)) * 3.5f)),
        0.0f, 1e-4f);
    // Looking at the focus.
    EXPECT_NEAR(glm::length(rig->transform().forward() - glm::normalize(rig->currentFocus() - p)),
                0.0f, 1e-5f);
}

TEST_F(CameraControllerTest, TheFocusEasesExponentiallyFasterAcrossThanUp) {
    RunFrames(1);
    crowd->GetPool()[0].position = Vec3(1, 2, -3);
    const float dt = 1.0f / 60.0f;
    const float a = 1 - std::exp(-18 * dt), b = 1 - std::exp(-5 * dt);
    RunFrames(1);
    EXPECT_NEAR(rig->currentFocus().x, a * 1, 1e-5f);
    EXPECT_NEAR(rig->currentFocus().z, a * -3, 1e-5f);
    EXPECT_NEAR(rig->currentFocus().y, 1.4f + b * 2, 1e-5f);
    RunFrames(1);
    EXPECT_NEAR(rig->currentFocus().x, 1 - (1 - a) * (1 - a), 1e-5f);
    // Two seconds later it has all but arrived.
    RunFrames(120);
    EXPECT_NEAR(glm::length(rig->currentFocus() - Vec3(1, 3.4f, -3)), 0.0f, 0.01f);
}

TEST_F(CameraControllerTest, TheSameMoveEasesAlikeAtThirtyFramesASecond) {
    platform = eng::HeadlessPlatform(1920, 1080, 1.0f / 30.0f);
    RunFrames(1);
    crowd->GetPool()[0].position = Vec3(1, 0, 0);
    RunFrames(3);  // 0.1 s
    EXPECT_NEAR(rig->currentFocus().x, 1 - std::exp(-18 * 0.1f), 1e-4f);
}

// The way to the camera is swept from the player's head (1.55 m up): a wall on it pulls the
// camera in to 0.1 m short of the touching sphere, however near, never to the wall's far side.
TEST_F(CameraControllerTest, WallsBehindPullTheCameraInOnThePlayersSide) {
    struct Case {
        const char* what;
        float contact;  // metres behind the head where the sphere touches the wall
        bool onMask;
        bool pulled;
    };
    const Case cases[] = {
        {"a wall 1 m behind", 1.0f, true, true},
        {"a wall 0.3 m behind: still in front of it", 0.3f, true, true},
        {"a wall 2.5 m behind", 2.5f, true, true},
        {"a wall beyond the distance", 4.0f, true, false},
        {"a wall on another layer", 1.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::ResetEngine();
        eng::Physics::ResetWorld();
        SetUp();
        rig->collisionMask = eng::Layers::MaskOf(layers.enviroment);
        rig->Turn({0, 75});  // pitch 0: the camera looks along +z from straight behind
        // A slab across the view, its face `contact` + the sphere's radius behind the head.
        eng::GameObject* wall = eng::CreateGameObject("Wall");
        wall->layer = c.onMask ? layers.enviroment : layers.wall;
        wall->transform().SetPosition(Vec3(0, 1.4f, -(c.contact + 0.25f + 0.1f)));
        wall->AddComponent<eng::BoxCollider>(Vec3(10, 10, 0.2f));
        RunFrames(60);  // a second to settle where it eases
        const Vec3 head(0, 1.55f, 0);
        const Vec3 wanted = Expected(3.5f);
        const Vec3 at = rig->transform().position();
        if (!c.pulled) {
            EXPECT_NEAR(glm::length(at - wanted), 0.0f, 2e-3f);
            continue;
        }
        // On her side of the wall, its sphere at least 0.1 m off the face; nearer than a metre
        // it has climbed a little and turned aside to see her from a metre or more, never
        // looking down on her more steeply than 70°.
        EXPECT_GE(at.z, -c.contact - 1e-3f) << "its sphere stays off the wall's face";
        if (c.contact <= 1.0f) {
            EXPECT_GE(glm::distance(at, head), 1.0f - 1e-3f) << "it keeps a metre from her head";
            EXPECT_GE(rig->transform().forward().y, -std::sin(70.0f * eng::DEG2RAD) - 1e-4f);
        } else {
            EXPECT_NEAR(glm::length(glm::cross(at - head, glm::normalize(wanted - head))), 0.0f,
                        2e-3f)
                << "a plain pull-in along the way";
        }
    }
}

// Backed against a wall the view leaves the player's orbit; turned away from it, the view
// comes back to her own pitch and yaw within a second, and drags tilt it again as they should.
TEST_F(CameraControllerTest, TurnedAwayFromAWallTheViewComesBackToThePlayersOrbit) {
    rig->collisionMask = eng::Layers::MaskOf(layers.enviroment);
    eng::GameObject* wall = eng::CreateGameObject("Wall");
    wall->layer = layers.enviroment;
    wall->transform().SetPosition(Vec3(0, 1.4f, -0.65f));  // the sphere touches 0.3 m behind
    wall->AddComponent<eng::BoxCollider>(Vec3(10, 10, 0.2f));
    const auto orbitForward = [&] {
        return eng::EulerDeg(rig->pitch(), rig->yaw(), 0) * Vec3(0, 0, 1);
    };
    RunFrames(60);
    EXPECT_GT(glm::length(rig->transform().forward() - orbitForward()), 0.1f) << "dodged";
    rig->Turn({180 / rig->sensitivity, 0});  // the camera now stands in the open before her
    RunFrames(60);
    EXPECT_NEAR(glm::length(rig->transform().forward() - orbitForward()), 0.0f, 1e-3f);
    for (float drag : {-100.0f, 150.0f}) {
        SCOPED_TRACE(drag);
        const float before = rig->pitch();
        rig->Turn({0, drag});
        RunFrames(1);
        EXPECT_NEAR(rig->pitch(), before - drag * rig->sensitivity, 1e-4f);
        EXPECT_NEAR(glm::length(rig->transform().forward() - orbitForward()), 0.0f, 1e-3f);
    }
}

// However few pixels the screen has, a swipe of the camera finger across its whole width
// turns the camera at least half round; on a wide screen a pixel still turns 0.2°.
TEST_F(CameraControllerTest, AFullWidthSwipeTurnsAtLeastHalfRound) {
    struct Case {
        int width, height;
        float atLeast, atMost;  // degrees turned by a swipe across the width
    };
    const Case cases[] = {
        {518, 922, 180, 360},    // a small window on a desktop
        {390, 844, 180, 360},    // a phone's page
        {1280, 720, 240, 260},   // 0.2° a pixel: 256°
        {1920, 1080, 380, 390},  // 384°
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        eng::test::ResetEngine();
        SetUp();
        platform = eng::HeadlessPlatform(c.width, c.height);
        RunFrames(1);
        const float w = static_cast<float>(c.width), y = static_cast<float>(c.height) / 2;
        // Down at the right edge, dragged to the left edge in ten moves.
        platform.Schedule({1, eng::ScriptedInput::Kind::FingerDown, 3, {w - 1, y}});
        for (int k = 1; k <= 10; ++k)
            platform.Schedule({static_cast<uint64_t>(1 + k),
                               eng::ScriptedInput::Kind::FingerMove,
                               3,
                               {w - 1 - (w - 1) * static_cast<float>(k) / 10, y}});
        platform.Schedule({12, eng::ScriptedInput::Kind::FingerUp, 3});
        RunFrames(14);
        EXPECT_GE(-rig->yaw(), c.atLeast);
        EXPECT_LE(-rig->yaw(), c.atMost);
        EXPECT_NEAR(rig->pitch(), 15, 1e-4f) << "a level swipe does not tilt";
    }
}

TEST_F(CameraControllerTest, TallerCharactersAreFollowedFromFartherAndHigher) {
    struct Case {
        float scale, influence, distance, height;
    };
    const Case cases[] = {
        {1.2f, 0.6f, 3.5f * 1.12f, 1.4f * 1.2f},
        {1.2f, 2.0f, 3.5f * 1.2f, 1.4f * 1.2f},  // influence clamped to 1
        {1.2f, -1.0f, 3.5f, 1.4f * 1.2f},        // clamped to 0
        {0.8f, 0.5f, 3.5f * 0.9f, 1.4f * 0.8f},
    };
    FixedHeight appearance;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.influence);
        eng::test::ResetEngine();
        SetUp();
        appearance.scale = c.scale;
        rig->playerCustomization = &appearance;
        rig->distanceScaleInfluence = c.influence;
        RunFrames(1);
        EXPECT_NEAR(rig->currentFocus().y, c.height, 1e-5f);
        EXPECT_NEAR(DistanceFromFocus(), c.distance, 1e-4f);
    }
}

TEST_F(CameraControllerTest, WithoutACrowdOwnerItWaitsAndSaysSoOnce) {
    eng::test::LogCapture log;
    rig->manager = nullptr;
    rig->transform().SetPosition(Vec3(7, 7, 7));
    RunFrames(3);
    EXPECT_EQ(rig->transform().position(), Vec3(7, 7, 7));
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "CameraController: EntityManager missing!"), 1);
}

}  // namespace
}  // namespace game
