// The follow camera in the arena "gloam" as a player moves it: the player walks along every
// wall, into every corner and up to every prop, and at each stop the camera turns through 360°
// in 30° steps (level, looking up and looking down); nothing may stand between the camera and
// her head, and the camera is never inside scenery. Also: every drawn piece of the arena that
// stands off the floor lies inside a collider the camera sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "camera_walk_fixture.h"         // Required for: CameraWalkFixture
#include "content/game_assets.h"         // Required for: DefaultAssetDir, LoadGameAssets
#include "content/levels.h"              // Required for: RegisterLevels
#include "content/levels/gloam_level.h"  // Required for: CurrentArenaHud
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"   // Required for: Collider, BoxCollider
#include "engine/physics/physics.h"    // Required for: RaycastHit, Physics
#include "engine/platform/platform.h"  // Required for: Screen
#include "engine/render/camera.h"      // Required for: Camera
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"    // Required for: MeshRenderer
#include "engine/scene/game_object.h"       // Required for: GameObject
#include "engine/scene/transform.h"         // Required for: Transform
#include "engine/scene/world.h"             // Required for: FindObjectOfType, FindObjectsOfType
#include "game/crowd/entity_manager.h"      // Required for: EntityManager
#include "game/localization/loc.h"          // Required for: Loc
#include "game/player/camera_controller.h"  // Required for: CameraController

namespace game {
namespace {

using eng::Vec2;
using eng::Vec3;

// The arena's inner wall faces.
constexpr float WEST = -38.0f, EAST = 0.0f, NORTH = -28.0f, SOUTH = -68.0f;

struct Box {
    Vec3 lo, hi;
};

class CameraWalkTest : public CameraWalkFixture {
protected:
    void SetUp() override {
        CameraWalkFixture::SetUp();
        Loc::ResetForTests();
        std::string error;
        ASSERT_TRUE(content::LoadGameAssets(content::DefaultAssetDir(), error)) << error;
        content::RegisterLevels();
        eng::Physics::EnsureWorld();
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(content::GLOAM_SCENE));
        RunFrames(2);
        rig = eng::FindObjectOfType<CameraController>();
        crowd = content::CurrentArenaHud().crowd;
        ASSERT_TRUE(rig && crowd && crowd->_cc && crowd->_pt);
        extraCheck = [this](const std::string& where) { ExpectHeadAndFeetOnScreen(where); };
    }
    void TearDown() override {
        CameraWalkFixture::TearDown();
        Loc::ResetForTests();
    }

    // However high it has climbed, her head and the ring at her feet are on the screen. Looking
    // up from low the orbit comes in under her and frames her from the waist: only views level
    // or looking down are held to it.
    void ExpectHeadAndFeetOnScreen(const std::string& where) {
        const eng::Camera* camera = eng::Camera::main();
        if (!camera || rig->pitch() < 0.0f) return;
        for (const Vec3& point : {Head(), crowd->GetPool()[0].position}) {
            const Vec3 sp = camera->WorldToScreenPoint(point);
            const float w = static_cast<float>(eng::Screen::width());
            const float h = static_cast<float>(eng::Screen::height());
            if (!(sp.z > 0.1f && sp.x > 0 && sp.x < w && sp.y > 0 && sp.y < h)) {
                ADD_FAILURE() << where << ": " << (point == Head() ? "her head" : "her feet")
                              << " at screen (" << sp.x << ", " << sp.y << ", " << sp.z
                              << ") at yaw " << rig->yaw() << " pitch " << rig->pitch();
                ++failures;
            }
        }
    }
};

TEST_F(CameraWalkTest, AlongEveryWallIntoEveryCornerAndPropTheCameraSeesTheHead) {
    // Around the arena 0.4 m inside the walls: the buttresses, merlons, gates and the braziers
    // beside them stand along the way; the corners are the legs' ends.
    const float in = 0.4f;
    const Vec3 nw(WEST + in, 0, NORTH - in), ne(EAST - in, 0, NORTH - in);
    const Vec3 se(EAST - in, 0, SOUTH + in), sw(WEST + in, 0, SOUTH + in);
    WalkTo(Vec3(-19, 0, NORTH - in), "to the north wall");
    LookAround("the north wall");
    Leg(Feet(), nw, "north wall, west");
    Leg(nw, sw, "west wall");
    Leg(sw, se, "south wall");
    Leg(se, ne, "east wall");
    Leg(ne, Vec3(-19, 0, NORTH - in), "north wall, east");
    // Into each pillar, rock and brazier from its four sides.
    struct Prop {
        const char* name;
        Vec3 center;
        float reach;  // metres from the centre to start the approach
    };
    const Prop props[] = {
        {"west pillar", {-27, 0, -38}, 2.5f},   {"east pillar", {-11, 0, -38}, 2.5f},
        {"west rock", {-26, 0, -60}, 3.0f},     {"east rock", {-9, 0, -58}, 3.0f},
        {"NW brazier", {-36.4f, 0, -55}, 1.5f}, {"SW brazier", {-36.4f, 0, -42.4f}, 1.5f},
        {"NE brazier", {-1.6f, 0, -55}, 1.5f},  {"SE brazier", {-1.6f, 0, -42.4f}, 1.5f},
    };
    const Vec3 sides[] = {Vec3(1, 0, 0), Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};
    for (const Prop& prop : props) {
        for (const Vec3& side : sides) {
            const std::string where = std::string(prop.name) + " side " +
                                      std::to_string(static_cast<int>(side.x)) + "," +
                                      std::to_string(static_cast<int>(side.z));
            WalkTo(prop.center + side * prop.reach, where + " (approach)");
            WalkTo(prop.center, where);
            LookAround(where);
        }
    }
    EXPECT_GE(stops, 100);
    EXPECT_EQ(failures, 0) << "of " << checks << " views";
}

// Every vertex of the arena's merged dressing that stands off the floor lies inside a box
// collider on the camera's layers: nothing drawn can be walked or looked through.
TEST_F(CameraWalkTest, EveryDrawnSolidOfTheArenaHasACollider) {
    std::vector<Box> boxes;
    std::vector<eng::BoxCollider*> colliders;
    eng::FindObjectsOfType(colliders);
    for (eng::BoxCollider* c : colliders) {
        const eng::GameObject* o = c->gameObject();
        if (!(rig->collisionMask & eng::Layers::MaskOf(o->layer))) continue;
        const Vec3 half = glm::abs(o->transform().lossyScale()) * c->size() * 0.5f;
        const Vec3 mid = o->transform().TransformPoint(c->center());
        boxes.push_back({mid - half, mid + half});
    }
    ASSERT_GT(boxes.size(), 100u);
    eng::GameObject* dressing = eng::FindObjectByName("Arena Dressing");
    ASSERT_NE(dressing, nullptr);
    int checked = 0, bare = 0;
    for (eng::Transform* child : dressing->transform().children()) {
        const auto* r = child->gameObject()->GetComponent<eng::MeshRenderer>();
        if (!r || !r->mesh) continue;
        for (const Vec3& local : r->mesh->positions) {
            const Vec3 v = child->TransformPoint(local);
            if (v.y < 0.4f) continue;  // the floor's flat dressing
            ++checked;
            const bool covered = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
                return glm::all(glm::greaterThanEqual(v, b.lo - 1e-3f)) &&
                       glm::all(glm::lessThanEqual(v, b.hi + 1e-3f));
            });
            if (!covered && bare++ < 5)
                ADD_FAILURE() << r->mesh->name << " vertex (" << v.x << ", " << v.y << ", " << v.z
                              << ") has no collider";
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_EQ(bare, 0);
}

}  // namespace
}  // namespace game
