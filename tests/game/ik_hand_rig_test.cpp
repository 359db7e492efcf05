// ik_hand_rig_test.cpp — the arm solved toward its target, blended by the rig weight.
//
// A straight arm along +x (shoulder, elbow 0.3 m out, wrist 0.25 m further): with weight 1 the
// wrist reaches a target within reach and keeps both bone lengths; out of reach it points at
// the target at full stretch; weight 0 leaves the arm alone and 0.5 lands between.
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"  // Required for: GameObject, CreateGameObject
#include "engine_fixture.h"
#include "game/player/ik_hand_rig.h"  // Required for: IKHandRig

namespace game {
namespace {

using eng::Vec3;

class IKHandRigTest : public eng::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::GameObject* body = eng::CreateGameObject("body");
        rig = body->AddComponent<IKHandRig>();
        rig->upperArm = &eng::CreateGameObject("upper", &body->transform())->transform();
        rig->upperArm->SetPosition(Vec3(0.2f, 1.4f, 0));
        rig->forearm = &eng::CreateGameObject("fore", rig->upperArm)->transform();
        rig->forearm->SetLocalPosition(Vec3(0.3f, 0, 0));
        rig->hand = &eng::CreateGameObject("hand", rig->forearm)->transform();
        rig->hand->SetLocalPosition(Vec3(0.25f, 0, 0));
        rig->target = &eng::CreateGameObject("target")->transform();
    }
    IKHandRig* rig = nullptr;
};

TEST_F(IKHandRigTest, ReachesTheTargetKeepingTheBonesAndBlendsByWeight) {
    struct Case {
        Vec3 target;
        float weight;
        bool reachable;
    };
    const Case cases[] = {
        {Vec3(0.35f, 1.1f, 0.3f), 1.0f, true},
        {Vec3(0.2f, 1.2f, 0.45f), 1.0f, true},
        {Vec3(0.2f, 1.4f, 2.0f), 1.0f, false},
    };
    for (const Case& c : cases) {
        SetUp();
        rig->target->SetPosition(c.target);
        rig->weight = c.weight;
        RunFrames(1);
        const Vec3 s = rig->upperArm->position(), e = rig->forearm->position();
        const Vec3 w = rig->hand->position();
        EXPECT_NEAR(glm::distance(s, e), 0.3f, 1e-4f);
        EXPECT_NEAR(glm::distance(e, w), 0.25f, 1e-4f);
        if (c.reachable) {
            EXPECT_LT(glm::distance(w, c.target), 0.01f);
        } else {
            EXPECT_GT(glm::dot(glm::normalize(w - s), glm::normalize(c.target - s)), 0.999f);
        }
    }
}

TEST_F(IKHandRigTest, WeightZeroLeavesTheArmAndHalfLandsBetween) {
    rig->target->SetPosition(Vec3(0.35f, 1.1f, 0.3f));
    rig->weight = 0;
    RunFrames(1);
    EXPECT_LT(glm::distance(rig->hand->position(), Vec3(0.75f, 1.4f, 0)), 1e-5f);
    rig->weight = 0.5f;
    RunFrames(1);
    const float toTarget = glm::distance(rig->hand->position(), rig->target->position());
    EXPECT_GT(toTarget, 0.02f);
    EXPECT_LT(toTarget, glm::distance(Vec3(0.75f, 1.4f, 0), rig->target->position()));
}

}  // namespace
}  // namespace game
