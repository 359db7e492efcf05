/*
 * Checks the rotation conventions and the parent-child arithmetic of transforms against poses
 * computed by hand. The two rotation tests use free functions and need no engine; the others build
 * small object trees under the engine fixture, write local or world values and read the other kind
 * back. Vectors are compared per component within a tolerance, and rotations without regard to the
 * quaternion's sign.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject
#include "engine/scene/transform.h"       // Required for: Transform, EulerDeg, YawDeg
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest, ResetEngine

namespace eng {
namespace {

using TransformTest = test::EngineTest;

// The tolerance is absolute and applies to each component, so tests with large coordinates pass a
// wider one.
void ExpectNear(const Vec3& got, const Vec3& want, const char* what, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// Same rotation (q and -q are the same rotation).
void ExpectSameRotation(const Quat& got, const Quat& want, const char* what) {
    // For unit quaternions the dot product is the cosine of half the angle between them. Equal
    // rotations give 1 or -1, hence the fabs; rotations 90 degrees apart give about 0.707 and
    // fail.
    EXPECT_NEAR(std::fabs(glm::dot(got, want)), 1.0f, 1e-5f) << what;
}

TEST(TransformRotation, YawTurnsPlusZIntoTheHeadingVector) {
    for (float h : {0.0f, 30.0f, 90.0f, 135.0f, 180.0f, -90.0f, 270.0f, -37.5f}) {
        const Vec3 f = EulerDeg(0, h, 0) * Vec3(0, 0, 1);
        const float r = h * DEG2RAD;
        // Heading 0 is +z and heading 90 is +x, which is why x takes the sine and z the cosine.
        ExpectNear(f, Vec3(std::sin(r), 0, std::cos(r)), "yaw");
        ExpectNear(f, FacingOf(h), "FacingOf");
        // -90 and 270 are the same rotation, so YawDeg cannot give back both inputs unchanged. The
        // check is on the angle difference rather than on equal numbers.
        EXPECT_NEAR(DeltaAngle(YawDeg(EulerDeg(0, h, 0)), h), 0.0f, 1e-3f) << h;
    }
}

TEST(TransformRotation, EulerAppliesZThenXThenY) {
    struct Case {
        Vec3 euler, v, want;
    };
    // The vectors are chosen so that a different order shows. In the first row, yaw before pitch
    // would take +x to -z and then to +y instead of leaving it at -z.
    const Case cases[] = {
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // x leaves +x alone, then yaw
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // roll to +y, then pitch to +z
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll to +y, yaw keeps it
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // positive pitch tips forward down
        {{0, 0, 90}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases) ExpectNear(EulerDeg(c.euler) * c.v, c.want, "euler");
}

TEST_F(TransformTest, WorldPoseComesThroughTheParent) {
    GameObject* parent = CreateGameObject("parent");
    GameObject* child = CreateGameObject("child", &parent->transform());
    Transform& p = parent->transform();
    Transform& c = child->transform();
    p.SetLocalPosition({1, 2, 3});
    p.SetLocalRotation(EulerDeg(0, 90, 0));
    p.SetLocalScale(Vec3(2.0f));
    c.SetLocalPosition({1, 0, 0});
    c.SetLocalRotation(EulerDeg(0, 45, 0));
    c.SetLocalScale({1, 3, 1});

    // +x local, doubled, yawed 90 degrees (so to -z), then moved to the parent.
    ExpectNear(c.position(), {1, 2, 1}, "position");
    // Yaws about the same axis add up: 90 from the parent and 45 from the child.
    ExpectSameRotation(c.rotation(), EulerDeg(0, 135, 0), "rotation");
    ExpectNear(c.lossyScale(), {2, 6, 2}, "scale");
    ExpectNear(c.forward(), FacingOf(135), "forward");
    // Right is a further 90 degrees of heading from forward, 135 + 90 = 225.
    ExpectNear(c.right(), FacingOf(225), "right");
    ExpectNear(c.up(), {0, 1, 0}, "up");

    // Writing world values stores the matching local ones.
    c.SetPosition({5, 2, 3});
    // The target is (4, 0, 0) from the parent. Undoing the 90 degree yaw gives (0, 0, 4), and
    // dividing by the parent's scale of 2 gives (0, 0, 2).
    ExpectNear(c.localPosition(), {0, 0, 2}, "local after SetPosition");
    ExpectNear(c.position(), {5, 2, 3}, "position after SetPosition");
    c.SetRotation(EulerDeg(0, -90, 0));
    // World yaw -90 minus the parent's 90 is -180, the same rotation as 180.
    ExpectSameRotation(c.localRotation(), EulerDeg(0, 180, 0), "local after SetRotation");
    c.Translate({0, 1, 0});
    ExpectNear(c.position(), {5, 3, 3}, "after Translate");
    // Yaw leaves the vertical alone, so one world unit up is half a unit in the space of a parent
    // scaled by 2.
    ExpectNear(c.localPosition(), {0, 0.5f, 2}, "local after Translate");
}

TEST_F(TransformTest, PointsRoundTripThroughTheHierarchy) {
    GameObject* a = CreateGameObject("a");
    GameObject* b = CreateGameObject("b", &a->transform());
    a->transform().SetLocalPosition({-4, 1, 7});
    a->transform().SetLocalRotation(EulerDeg(20, 70, -10));
    // Both scales are uniform, so the combined transform has no shear and points and directions
    // can be inverted through a rotation and a single factor.
    a->transform().SetLocalScale(Vec3(1.5f));
    b->transform().SetLocalPosition({0.5f, -2, 3});
    b->transform().SetLocalRotation(EulerDeg(-35, 10, 5));
    b->transform().SetLocalScale(Vec3(0.5f));
    const Transform& t = b->transform();
    ExpectNear(t.TransformPoint({0, 0, 0}), t.position(), "origin");
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-7, 0.25f, 9), Vec3(100, -50, 3)}) {
        // The tolerance is ten times the default because coordinates up to 100 pass through two
        // rotations and back in single precision.
        ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p, "local round trip", 1e-3f);
        ExpectNear(t.TransformPoint(t.InverseTransformPoint(p)), p, "world round trip", 1e-3f);
        ExpectNear(t.InverseTransformDirection(t.TransformDirection(p)), p, "direction", 1e-3f);
    }
    // A unit step along local +z lands 0.75 away in the world (scales 1.5 * 0.5).
    EXPECT_NEAR(glm::length(t.TransformPoint({0, 0, 1}) - t.position()), 0.75f, 1e-5f);
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
    struct Case {
        bool worldPositionStays;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        // Each case starts from an empty scene, since the previous one left the parent and the
        // object behind.
        test::ResetEngine();
        GameObject* parent = CreateGameObject("parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        parent->transform().SetLocalRotation(EulerDeg(0, 90, 0));
        parent->transform().SetLocalScale(Vec3(2.0f));
        GameObject* obj = CreateGameObject("obj");
        Transform& t = obj->transform();
        t.SetLocalPosition({0, 1, 4});
        t.SetLocalRotation(EulerDeg(0, 30, 0));
        t.SetLocalScale(Vec3(3.0f));

        t.SetParent(&parent->transform(), c.worldPositionStays);
        ASSERT_EQ(t.parent(), &parent->transform());
        if (c.worldPositionStays) {
            ExpectNear(t.position(), {0, 1, 4}, "world kept");
            ExpectSameRotation(t.rotation(), EulerDeg(0, 30, 0), "world rotation kept");
            ExpectNear(t.lossyScale(), Vec3(3.0f), "world scale kept");
            ExpectNear(t.localScale(), Vec3(1.5f), "local scale");
            // The offset from the parent is (-10, 1, 4). Undoing the yaw gives (-4, 1, -10), and
            // halving that for the scale gives (-2, 0.5, -5).
            ExpectNear(t.localPosition(), {-2, 0.5f, -5}, "local position");
        } else {
            ExpectNear(t.localPosition(), {0, 1, 4}, "local kept");
            // The unchanged local (0, 1, 4) is doubled to (0, 2, 8), yawed to (8, 2, 0) and moved
            // by the parent's 10 along x.
            ExpectNear(t.position(), {18, 2, 0}, "world moved");
            ExpectSameRotation(t.rotation(), EulerDeg(0, 120, 0), "world rotation");
            ExpectNear(t.lossyScale(), Vec3(6.0f), "world scale");
        }

        const Vec3 worldBefore = t.position();
        // Called without the second argument, SetParent keeps the world pose, whichever way the
        // object was attached before.
        t.SetParent(nullptr);
        EXPECT_EQ(t.parent(), nullptr);
        EXPECT_EQ(parent->transform().childCount(), 0);
        ExpectNear(t.position(), worldBefore, "unparented keeps world");
    }
}

TEST_F(TransformTest, HierarchyKeepsChildOrderAndRefusesCycles) {
    GameObject* root = CreateGameObject("root");
    GameObject* a = CreateGameObject("a", &root->transform());
    GameObject* b = CreateGameObject("b", &root->transform());
    GameObject* leaf = CreateGameObject("leaf", &a->transform());
    Transform& r = root->transform();

    ASSERT_EQ(r.childCount(), 2);
    EXPECT_EQ(r.GetChild(0), &a->transform());
    EXPECT_EQ(r.GetChild(1), &b->transform());
    EXPECT_EQ(r.Find("b"), &b->transform());
    EXPECT_EQ(r.Find("leaf"), nullptr);  // direct children only
    EXPECT_EQ(leaf->transform().root(), &r);
    EXPECT_TRUE(leaf->transform().IsChildOf(&r));
    // A transform counts as a child of itself, which callers using IsChildOf as an ancestor test
    // need to allow for.
    EXPECT_TRUE(leaf->transform().IsChildOf(&leaf->transform()));
    EXPECT_FALSE(b->transform().IsChildOf(&a->transform()));

    r.SetParent(&leaf->transform());  // would make a loop: ignored
    EXPECT_EQ(r.parent(), nullptr);
    // Being its own parent is the shortest loop; the call is ignored and the old parent stays.
    a->transform().SetParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), &r);

    a->transform().SetParent(&b->transform());
    // Moving a out of the root closes the gap in the child list, so b goes from index 1 to 0. The
    // leaf moves along with a and still reaches the same root through b.
    ASSERT_EQ(r.childCount(), 1);
    EXPECT_EQ(r.GetChild(0), &b->transform());
    EXPECT_EQ(b->transform().GetChild(0), &a->transform());
    EXPECT_EQ(leaf->transform().root(), &r);
}

TEST_F(TransformTest, EveryWriteAdvancesTheGeneration) {
    GameObject* obj = CreateGameObject("obj");
    GameObject* other = CreateGameObject("other");
    Transform& t = obj->transform();
    // Read after both objects exist, so that nothing done while creating them can count as one of
    // the writes below.
    uint64_t g = Transform::Generation();
    // Moves g up to the current value on each call, so a check covers just the writes since the
    // previous check.
    auto advanced = [&g] {
        const bool moved = Transform::Generation() > g;
        g = Transform::Generation();
        return moved;
    };
    t.SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(advanced());
    t.SetLocalRotation(EulerDeg(0, 10, 0));
    EXPECT_TRUE(advanced());
    t.SetLocalScale(Vec3(2.0f));
    EXPECT_TRUE(advanced());
    t.SetPositionAndRotation({0, 0, 1}, Quat(1, 0, 0, 0));
    EXPECT_TRUE(advanced());
    t.SetParent(&other->transform());
    EXPECT_TRUE(advanced());
    (void)t.position();
    // Reading a world position must leave the counter alone, or code that compares generations to
    // detect changes would see one after a mere read.
    EXPECT_FALSE(advanced());
}

}  // namespace
}  // namespace eng
