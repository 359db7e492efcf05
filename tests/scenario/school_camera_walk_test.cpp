// The follow camera in the school as a player moves it: the player walks along the walls of
// every room, into its corners, between the desks and up to the closets, lockers, sinks,
// benches and tables, through every doorway, and at each stop the camera turns through 360° in
// 30° steps (level, looking up and looking down). Nothing may stand between the camera and her
// head, the camera is never in her head and never inside a wall, door, piece of furniture or
// under the floor, and the view never tips to straight down on her.
#include <gtest/gtest.h>

#include <string>

#include "camera_walk_fixture.h"          // Required for: CameraWalkFixture
#include "content/game_assets.h"          // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"               // Required for: RegisterLevels
#include "content/levels/school_level.h"  // Required for: CurrentSchoolLevel, SCHOOL_SCENE
#include "engine/physics/layers.h"        // Required for: Layers
#include "engine/scene/world.h"           // Required for: FindObjectOfType
#include "game/game_layers.h"             // Required for: DefineGameLayers
#include "game/localization/loc.h"        // Required for: Loc

namespace game {
namespace {

using eng::Vec3;

constexpr float IN = 0.55f;  // metres from a wall's line to where she stands against it

class SchoolCameraWalkTest : public CameraWalkFixture {
protected:
    void SetUp() override {
        CameraWalkFixture::SetUp();
        Loc::ResetForTests();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::SCHOOL_SCENE));
        RunFrames(2);
        rig = eng::FindObjectOfType<CameraController>();
        crowd = content::CurrentSchoolLevel().crowd;
        ASSERT_TRUE(rig && crowd && crowd->_cc && crowd->_pt);
        const GameLayers& layers = DefineGameLayers();
        solidMask = eng::Layers::MaskOf(layers.wall) | eng::Layers::MaskOf(layers.enviroment) |
                    eng::Layers::MaskOf(layers.door) |
                    eng::Layers::MaskOf(eng::Layers::NameToLayer("Default"));
        // Climbing over a wall may raise the view, but never to looking straight down on her.
        extraCheck = [this](const std::string& where) {
            const float down = -rig->transform().forward().y;
            if (down > std::sin(75.0f * eng::DEG2RAD)) {
                ADD_FAILURE() << where << ": the camera looks down at "
                              << std::asin(down) * eng::RAD2DEG << "° at yaw " << rig->yaw()
                              << " pitch " << rig->pitch();
                ++failures;
            }
        };
    }
    void TearDown() override {
        CameraWalkFixture::TearDown();
        Loc::ResetForTests();
    }

    // Round a room (wall lines x0..x1, z0..z1) along its walls and into its corners.
    void AroundRoom(float x0, float x1, float z0, float z1, const std::string& name) {
        const Vec3 a(x0 + IN, 0, z0 + IN), b(x1 - IN, 0, z0 + IN);
        const Vec3 c(x1 - IN, 0, z1 - IN), d(x0 + IN, 0, z1 - IN);
        WalkTo(a, name + " (to a corner)");
        LookAround(name + " corner");
        Leg(a, b, name + " south wall");
        Leg(b, c, name + " east wall");
        Leg(c, d, name + " north wall");
        Leg(d, a, name + " west wall");
    }
    // Through the doorway at (x, z) from the side of `from` to the side of `to`.
    void ThroughDoor(float x, float z, float from, float to, const std::string& name) {
        WalkTo(Vec3(x, 0, z + from), name + " (to the door)");
        WalkTo(Vec3(x, 0, z), name + " (doorway)");
        LookAround(name + " doorway");
        WalkTo(Vec3(x, 0, z + to), name + " (through the door)");
    }
};

TEST_F(SchoolCameraWalkTest, InEveryRoomTheCameraStaysInTheRoomAndSeesTheHead) {
    AroundRoom(-6, 6, -14, -6, "hall");
    // The benches and the exit.
    for (float z : {-8.0f, -10.5f}) {
        Leg(Vec3(0, 0, z), Vec3(-4.6f, 0, z), "hall west bench");
        Leg(Vec3(-4.6f, 0, z), Vec3(4.6f, 0, z), "hall east bench");
    }
    Leg(Feet(), Vec3(0, 0, -13.4f), "the exit");
    WalkTo(Vec3(0, 0, -3), "into the corridor");
    AroundRoom(-20, 20, -6, 0, "corridor");
    // Three classrooms and chemistry: round the walls, then up and down the aisles.
    const float doors[4] = {-15, -5, 5, 15};
    for (int k = 0; k < 4; ++k) {
        const std::string room = k < 3 ? "classroom " + std::to_string(k + 1) : "chemistry";
        const float x = doors[k];
        ThroughDoor(x, 0, -1.5f, 1.0f, room);
        AroundRoom(x - 5, x + 5, 0, 10, room);
        for (float aisle : {0.0f, -4.6f, 4.6f}) {
            WalkTo(Vec3(x + aisle, 0, 1.0f), room + " aisle");
            Leg(Vec3(x + aisle, 0, 1.0f), Vec3(x + aisle, 0, 9.0f), room + " aisle");
        }
        ThroughDoor(x, 0, 1.0f, -1.5f, room + " out");
    }
    // The washroom: its closets, sinks and stalls.
    ThroughDoor(-13, -6, 1.5f, -1.0f, "washroom");
    AroundRoom(-20, -6, -14, -6, "washroom");
    for (float x : {-8.9f, -7.5f}) {
        WalkTo(Vec3(x, 0, -12.4f), "before a closet");
        LookAround("before a closet");
    }
    ThroughDoor(-13, -6, -1.0f, 1.5f, "washroom out");
    // The canteen and its tables.
    ThroughDoor(13, -6, 1.5f, -1.0f, "canteen");
    AroundRoom(6, 20, -14, -6, "canteen");
    for (float x : {9.0f, 13.0f, 17.0f}) Leg(Vec3(x, 0, -10.8f), Vec3(x, 0, -13.6f), "table");
    EXPECT_GE(stops, 150);
    EXPECT_EQ(failures, 0) << "of " << checks << " views";
}

}  // namespace
}  // namespace game
