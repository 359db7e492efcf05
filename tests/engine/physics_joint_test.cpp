// physics_joint_test.cpp — joints and bodies nested in other bodies' objects.
//
// A hinge holds its pivot and its limits; a cone-twist joint between two falling bodies keeps
// them together; the rest pose recorded at Connect survives the bodies leaving and rejoining the
// world; a destroyed body leaves its joint unconnected; a body under another body's object
// falls with its own motion whichever was made first.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/rotation.h"     // Required for: AngleAxisDeg
#include "engine/physics/collider.h"  // Required for: BoxCollider, SphereCollider
#include "engine/physics/joint.h"     // Required for: ConeTwistJoint, HingeJoint
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"    // Required for: Physics
#include "engine/physics/rigidbody.h"  // Required for: Rigidbody
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject, Destroy
#include "engine/scene/player_loop.h"
#include "engine/scene/world.h"  // Required for: World
#include "physics_fixture.h"     // Required for: PhysicsTest, PHYSICS_TEST_DT

namespace eng {
namespace {

constexpr float DT = test::PHYSICS_TEST_DT;

using PhysicsJointTest = test::PhysicsTest;

Rigidbody* Block(const char* name, const Vec3& pos, Transform* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>(Vec3(0.2f, 0.5f, 0.2f));
    return go->AddComponent<Rigidbody>();
}

// Angle in degrees of the rod hanging from (0, 1, 0): 0 straight down, positive toward +x.
float SwingDeg(const Transform& rod) {
    const Vec3 d = rod.position() - Vec3(0, 1, 0);
    return std::atan2(d.x, -d.y) * RAD2DEG;
}

TEST_F(PhysicsJointTest, HingeHoldsItsPivotAndStopsAtItsLimit) {
    // A rod hanging from a pivot 0.5 m above its centre, kicked sideways hard: free, it would
    // swing far past 60 degrees.
    for (bool limited : {false, true}) {
        Clean();
        Rigidbody* rod = Block("rod", Vec3(0, 0.5f, 0));
        auto* hinge = rod->gameObject()->AddComponent<HingeJoint>();
        hinge->anchor = Vec3(0, 0.5f, 0);
        hinge->axis = Vec3(0, 0, 1);
        hinge->lowLimit = limited ? -30.0f : -179.0f;
        hinge->highLimit = limited ? 30.0f : 179.0f;
        hinge->Connect(nullptr);
        ASSERT_TRUE(hinge->isActing());
        rod->SetVelocity(Vec3(4, 0, 0));
        float widest = 0;
        for (int i = 0; i < 100; ++i) {
            Run(DT);
            widest = std::max(widest, std::abs(SwingDeg(rod->transform())));
            EXPECT_LT(glm::distance(hinge->PivotOnBody(), hinge->PivotOnConnected()), 0.05f);
        }
        if (limited)
            EXPECT_LT(widest, 36.0f);
        else
            EXPECT_GT(widest, 60.0f);
    }
}

TEST_F(PhysicsJointTest, ConeTwistKeepsTwoFallingBodiesTogetherOnTheFloor) {
    GameObject* floor = CreateGameObject("floor");
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>(Vec3(20, 1, 20));
    Rigidbody* upper = Block("upper", Vec3(0, 2.0f, 0));
    Rigidbody* lower = Block("lower", Vec3(0, 1.5f, 0), &upper->transform());
    auto* joint = lower->gameObject()->AddComponent<ConeTwistJoint>();
    joint->anchor = Vec3(0, 0.25f, 0);
    joint->axis = Vec3(0, -1, 0);
    joint->Connect(upper);
    ASSERT_TRUE(joint->isActing());
    upper->SetAngularVelocity(Vec3(0, 0, 3));
    Run(3.0f);
    EXPECT_LT(glm::distance(joint->PivotOnBody(), joint->PivotOnConnected()), 0.03f);
    EXPECT_LT(upper->transform().position().y, 0.6f);  // it fell and lies on the floor
    EXPECT_GT(lower->transform().position().y, 0.0f);
}

TEST_F(PhysicsJointTest, RestPoseFromConnectSurvivesLeavingAndRejoiningTheWorld) {
    Physics::SetGravity(Vec3(0.0f));
    GameObject* root = CreateGameObject("root");
    Rigidbody* base = Block("base", Vec3(0, 1, 0), &root->transform());
    base->SetKinematic(true);
    Rigidbody* arm = Block("arm", Vec3(0, 0.5f, 0), &base->transform());
    auto* hinge = arm->gameObject()->AddComponent<HingeJoint>();
    hinge->anchor = Vec3(0, 0.25f, 0);
    hinge->axis = Vec3(0, 0, 1);
    hinge->lowLimit = -10;
    hinge->highLimit = 10;
    hinge->Connect(base);

    // Out of the world the arm is bent 80 degrees about the hinge; back in, the joint pushes it
    // into its original limits instead of taking the bent pose as a new rest.
    root->SetActive(false);
    EXPECT_FALSE(hinge->isActing());
    arm->transform().SetLocalRotation(AngleAxisDeg(80, Vec3(0, 0, 1)));
    arm->transform().SetLocalPosition(Vec3(0.5f * std::sin(80 * DEG2RAD), -0.5f, 0));
    root->SetActive(true);
    ASSERT_TRUE(hinge->isActing());
    Run(2.0f);
    const Quat rel = glm::inverse(base->transform().rotation()) * arm->transform().rotation();
    EXPECT_LT(std::abs(glm::degrees(glm::angle(rel))), 14.0f);
}

TEST_F(PhysicsJointTest, DestroyedConnectedBodyLeavesTheJointUnconnected) {
    Rigidbody* a = Block("a", Vec3(0, 1, 0));
    Rigidbody* b = Block("b", Vec3(0, 0.5f, 0));
    auto* joint = b->gameObject()->AddComponent<ConeTwistJoint>();
    joint->Connect(a);
    ASSERT_TRUE(joint->isActing());
    Destroy(a->gameObject());
    World::EndOfFrame();
    EXPECT_FALSE(joint->isActing());
    EXPECT_FALSE(joint->isConnected());
    Run(0.2f);  // stepping with the joint gone must not touch the freed body
    EXPECT_LT(b->transform().position().y, 0.5f);
}

TEST_F(PhysicsJointTest, NestedBodyFallsWithItsOwnMotionWhicheverWasMadeFirst) {
    // The child's body is made before its parent's, so it comes first in the world's list.
    GameObject* parent = CreateGameObject("parent");
    parent->transform().SetPosition(Vec3(0, 10, 0));
    GameObject* child = CreateGameObject("child", &parent->transform());
    child->transform().SetLocalPosition(Vec3(1, 0, 0));
    child->AddComponent<SphereCollider>(0.2f);
    Rigidbody* childBody = child->AddComponent<Rigidbody>();
    parent->AddComponent<SphereCollider>(0.2f);
    Rigidbody* parentBody = parent->AddComponent<Rigidbody>();
    Run(0.5f);
    const float fallParent = 10 - parentBody->transform().position().y;
    const float fallChild = 10 - childBody->transform().position().y;
    EXPECT_GT(fallParent, 1.0f);
    EXPECT_NEAR(fallChild, fallParent, 1e-3f);
    EXPECT_NEAR(childBody->transform().position().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace eng
