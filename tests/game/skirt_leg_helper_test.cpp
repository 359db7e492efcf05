// skirt_leg_helper_test.cpp — the lift angle, the offset it gives past the threshold and the
// smooth settle back when the leg comes down.
#include "game/presentation/skirt_leg_helper.h"  // Required for: SkirtLegHelper

#include <gtest/gtest.h>

#include "engine/core/rotation.h"      // Required for: AngleAxisDeg
#include "engine/core/time.h"          // Required for: Time
#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject
#include "game_fixture.h"              // Required for: GameTest

namespace game {
namespace {

using eng::Vec3;

// Fixture with the leg and the skirt as siblings under one hips object. Turning the leg therefore
// doesn't carry the skirt along, and any change in the skirt's local position comes from the
// helper.
class SkirtLegHelperTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Holds back Awake until SetUp returns, so the helper wakes with the rest position, leg
        // bone and offset already set.
        eng::AwakeBatch batch;
        eng::GameObject* hips = eng::CreateGameObject("Hips");
        leg = &eng::CreateGameObject("LeftUpLeg", &hips->transform())->transform();
        skirt = eng::CreateGameObject("SkirtFront", &hips->transform());
        skirt->transform().SetLocalPosition(REST);
        helper = skirt->AddComponent<SkirtLegHelper>();
        helper->legBone = leg;
        helper->offsetWhenRaised = OFFSET;
    }
    // Sets the leg's whole rotation rather than adding to it, so each call replaces the pose
    // before it.
    void Lift(float degrees, Vec3 axis = Vec3(1, 0, 0)) {
        leg->SetLocalRotation(eng::AngleAxisDeg(degrees, axis));
    }
    Vec3 Pos() const { return skirt->transform().localPosition(); }

    static constexpr Vec3 REST{0, -0.1f, 0.12f};
    static constexpr Vec3 OFFSET{0, 0.06f, 0.1f};
    eng::Transform* leg = nullptr;
    eng::GameObject* skirt = nullptr;
    SkirtLegHelper* helper = nullptr;
};

TEST_F(SkirtLegHelperTest, TheOffsetGrowsOverFortyFiveDegreesPastTheThreshold) {
    struct Case {
        float degrees, share;
    };
    // Shares follow (degrees - 30) / 45, clamped to 0..1: 41.25 gives 11.25 / 45 = 0.25, and 120
    // gives 1. The two zero cases must come first: with time stopped the skirt can't settle, so
    // after a raised case it would keep that offset.
    const Case cases[] = {{0, 0}, {29, 0}, {52.5f, 0.5f}, {41.25f, 0.25f}, {75, 1}, {120, 1}};
    for (const Case& c : cases) {
        Lift(c.degrees);
        eng::Time::SetTimeScale(c.share > 0 ? 1.0f : 0.0f);  // below: no settle step to blur it
        RunFrames(1);
        const Vec3 want = REST + OFFSET * c.share;
        EXPECT_NEAR(Pos().y, want.y, 1e-5f) << c.degrees << " degrees";
        EXPECT_NEAR(Pos().z, want.z, 1e-5f) << c.degrees << " degrees";
    }
    eng::Time::SetTimeScale(1.0f);
    Lift(52.5f, glm::normalize(Vec3(0, 1, 1)));  // any axis: the angle from rest counts
    RunFrames(1);
    EXPECT_NEAR(Pos().z, REST.z + 0.5f * OFFSET.z, 1e-5f);
}

TEST_F(SkirtLegHelperTest, LoweringTheLegReturnsTheSkirtSmoothly) {
    Lift(90);
    RunFrames(1);
    ASSERT_NEAR(Pos().z, REST.z + OFFSET.z, 1e-6f);
    Lift(10);
    RunFrames(1);
    // At a 1/60 s frame k is about 0.083, so one step leaves about 0.092 of the 0.1 z offset.
    const float k = eng::Time::DeltaTime() * 5.0f;
    EXPECT_NEAR(Pos().z, REST.z + OFFSET.z * (1 - k), 1e-5f) << "one step of the settle";
    EXPECT_GT(Pos().z, REST.z + 0.5f * OFFSET.z) << "not back at once";
    RunFrames(120);
    EXPECT_NEAR(Pos().z, REST.z, 1e-4f);
    EXPECT_NEAR(Pos().y, REST.y, 1e-4f);
}

TEST_F(SkirtLegHelperTest, AngleFromRestMeasuresEitherSignOfTheQuaternion) {
    EXPECT_EQ(SkirtLegHelper::AngleFromRest(eng::Quat(1, 0, 0, 0)), 0.0f);
    const eng::Quat q = eng::AngleAxisDeg(60, Vec3(0, 0, 1));
    EXPECT_NEAR(SkirtLegHelper::AngleFromRest(q), 60.0f, 1e-3f);
    // q and -q are the same rotation. Taking the angle from a signed w would give 300 degrees here
    // instead of 60.
    EXPECT_NEAR(SkirtLegHelper::AngleFromRest(-q), 60.0f, 1e-3f);
}

TEST_F(SkirtLegHelperTest, WithoutALegBoneItReportsOnceAndStaysPut) {
    eng::test::LogCapture log;
    // Cleared after the helper has woken, so the gap must be noticed while frames run, and logged
    // once over three of them.
    helper->legBone = nullptr;
    RunFrames(3);
    EXPECT_EQ(Pos(), REST);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "SkirtLegHelper: legBone missing!"), 1);
}

}  // namespace
}  // namespace game
