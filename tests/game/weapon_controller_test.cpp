// weapon_controller_test.cpp — the sword arm: the two-bone solver (reachable targets, the 99.8 %
// reach, the bend axis and its fallback, blending), the rig weight's fade, the equip toggle and
// the slash routine (its phases, its length at default speeds, what it refuses).
// The arm is built the way the solver expects a rig: each bone points at its child along its
// own forward (+z).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/rotation.h"
#include "engine/core/time.h"
#include "game/player/generic_weapon_controller.h"  // Required for: GenericWeaponController
#include "game_fixture.h"                           // Required for: GameTest

namespace game {
namespace {

using eng::Quat;
using eng::Vec3;

constexpr float L1 = 0.3f, L2 = 0.25f;  // upper arm, forearm
const Vec3 SHOULDER(0.2f, 1.4f, 0.0f);  // world position of the upper arm

float AngleBetweenDeg(const Vec3& a, const Vec3& b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * eng::RAD2DEG;
}

float Distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

float QuatAngleDeg(const Quat& a, const Quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return 2.0f * std::acos(d) * eng::RAD2DEG;
}

class WeaponControllerTest : public GameTest {
protected:
    eng::Transform* Marker(const char* name, Vec3 pos, Quat rot = Quat(1, 0, 0, 0)) {
        eng::Transform& t = eng::CreateGameObject(name)->transform();
        t.SetPositionAndRotation(pos, rot);
        return &t;
    }

    // The character at the origin facing +z, an arm hanging forward from the shoulder, the IK
    // target and the three pose markers.
    GenericWeaponController* MakeArm(bool equipped = false) {
        eng::AwakeBatch batch;
        character = eng::CreateGameObject("Player");
        auto* w = character->AddComponent<GenericWeaponController>();
        eng::GameObject* upper = eng::CreateGameObject("UpperArm", &character->transform());
        upper->transform().SetPosition(SHOULDER);
        eng::GameObject* fore = eng::CreateGameObject("Forearm", &upper->transform());
        fore->transform().SetLocalPosition(Vec3(0, 0, L1));
        eng::GameObject* hand = eng::CreateGameObject("Hand", &fore->transform());
        hand->transform().SetLocalPosition(Vec3(0, 0, L2));
        w->upperArm = &upper->transform();
        w->forearm = &fore->transform();
        w->hand = &hand->transform();
        w->ikTarget = Marker("IKTarget", Vec3(0.0f));
        w->readyPosition = Marker("Ready", Vec3(0.3f, 1.3f, 0.35f), eng::EulerDeg(0, 20, 0));
        w->attackPosition = Marker("Attack", Vec3(-0.2f, 1.1f, 0.4f), eng::EulerDeg(60, -30, 0));
        w->hidePosition = Marker("Hide", Vec3(0.25f, 1.0f, -0.1f), eng::EulerDeg(-90, 0, 0));
        w->isEquipped = equipped;
        return w;
    }

    // Where the solved arm's joints are.
    struct Joints {
        Vec3 shoulder, elbow, wrist;
    };
    static Joints Read(const GenericWeaponController& w) {
        return {w.upperArm->position(), w.forearm->position(), w.hand->position()};
    }

    // Runs frames until the slash ends (or `limit` frames pass); returns the frames it took and
    // records the target's distance to the attack pose after each.
    int RunSlash(GenericWeaponController* w, std::vector<float>* toAttack = nullptr,
                 int limit = 600) {
        int frames = 0;
        while (w->isAttacking && frames < limit) {
            RunFrames(1);
            ++frames;
            if (toAttack)
                toAttack->push_back(
                    Distance(w->ikTarget->position(), w->attackPosition->position()));
        }
        return frames;
    }

    eng::GameObject* character = nullptr;
};

// ---- The solver ------------------------------------------------------------------------------

TEST_F(WeaponControllerTest, StartMeasuresTheBonesAndPutsTheTargetOnTheHiddenPose) {
    for (bool equipped : {false, true}) {
        SCOPED_TRACE(equipped);
        eng::test::ResetEngine();
        GenericWeaponController* w = MakeArm(equipped);
        RunFrames(1);
        EXPECT_EQ(GenericWeaponController::Instance(), w);
        EXPECT_NEAR(w->lenUpperArm, L1, 1e-5f);
        EXPECT_NEAR(w->lenForearm, L2, 1e-5f);
        EXPECT_EQ(w->targetRigWeight, equipped ? 1.0f : 0.0f);
        EXPECT_EQ(w->currentRigWeight, equipped ? 1.0f : 0.0f);
        EXPECT_NEAR(Distance(w->ikTarget->position(), w->hidePosition->position()), 0, 1e-6f);
    }
}

TEST_F(WeaponControllerTest, AReachableTargetIsReachedWithTheCosineRulesBend) {
    struct Case {
        const char* what;
        Vec3 offset;  // target from the shoulder
    };
    const Case cases[] = {
        {"ahead and low", Vec3(0.1f, -0.2f, 0.3f)},
        {"to the left", Vec3(-0.35f, 0.05f, 0.1f)},
        {"up close", Vec3(0.0f, 0.1f, 0.12f)},
        {"almost straight", Vec3(0.0f, 0.0f, 0.545f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::ResetEngine();
        GenericWeaponController* w = MakeArm();
        RunFrames(1);
        const Quat rot = eng::EulerDeg(10, 70, -20);
        w->SolveTwoBoneIK(SHOULDER + c.offset, rot, 1.0f);
        const Joints j = Read(*w);
        EXPECT_NEAR(Distance(j.wrist, SHOULDER + c.offset), 0.0f, 1e-4f);
        EXPECT_NEAR(Distance(j.shoulder, j.elbow), L1, 1e-4f);
        const float d = glm::length(c.offset);
        const float elbow = std::acos((L1 * L1 + L2 * L2 - d * d) / (2 * L1 * L2)) * eng::RAD2DEG;
        EXPECT_NEAR(AngleBetweenDeg(j.elbow - j.shoulder, j.wrist - j.elbow), 180 - elbow, 0.05f);
        EXPECT_LT(QuatAngleDeg(w->hand->rotation(), rot), 0.05f);
    }
}

TEST_F(WeaponControllerTest, ATargetOutOfReachLeavesTheElbowBentAndTheHandShortOnTheLine) {
    GenericWeaponController* w = MakeArm();
    RunFrames(1);
    const Vec3 target = SHOULDER + glm::normalize(Vec3(0.4f, -0.3f, 1.0f)) * 2.0f;
    w->SolveTwoBoneIK(target, Quat(1, 0, 0, 0), 1.0f);
    const Joints j = Read(*w);
    const float reach = (L1 + L2) * 0.998f;
    EXPECT_NEAR(Distance(j.wrist, j.shoulder), reach, 1e-4f);
    EXPECT_GT(Distance(j.wrist, target), 1.0f);
    // The hand lies on the line from the shoulder to the target.
    EXPECT_LT(AngleBetweenDeg(j.wrist - j.shoulder, target - j.shoulder), 0.01f);
    // Slightly bent: the elbow angle of a 99.8 % stretched arm.
    const float elbow =
        std::acos((L1 * L1 + L2 * L2 - reach * reach) / (2 * L1 * L2)) * eng::RAD2DEG;
    const float bend = AngleBetweenDeg(j.elbow - j.shoulder, j.wrist - j.elbow);
    EXPECT_NEAR(bend, 180 - elbow, 0.05f);
    EXPECT_GT(bend, 3.0f);
    EXPECT_LT(bend, 12.0f);
}

TEST_F(WeaponControllerTest, TheElbowBendsInThePlaneOfTheHintAwayFromIt) {
    struct Case {
        const char* what;
        bool useMarker;
        Vec3 hint;  // from the shoulder; without a marker, minus the character's right
    };
    const Case cases[] = {
        {"hint marker below", true, Vec3(0, -1, 0)},
        {"hint marker outside", true, Vec3(1, 0, 0.2f)},
        {"no marker: minus the character's right", false, Vec3(-1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::ResetEngine();
        GenericWeaponController* w = MakeArm();
        if (c.useMarker) w->elbowHint = Marker("Hint", SHOULDER + c.hint);
        RunFrames(1);
        const Vec3 v(0.05f, -0.1f, 0.4f);
        w->SolveTwoBoneIK(SHOULDER + v, Quat(1, 0, 0, 0), 1.0f);
        const Joints j = Read(*w);
        const Vec3 axis = glm::normalize(glm::cross(v, c.hint));
        const Vec3 out = j.elbow - SHOULDER;
        EXPECT_NEAR(glm::dot(out, axis), 0.0f, 1e-4f);  // in the plane of target and hint
        // Off the shoulder-target line on the side facing away from the hint.
        const Vec3 side = out - glm::dot(out, glm::normalize(v)) * glm::normalize(v);
        EXPECT_GT(glm::length(side), 0.05f);
        EXPECT_LT(glm::dot(side, c.hint), 0.0f);
    }
}

TEST_F(WeaponControllerTest, AHintInLineWithTheTargetFallsBackToBendingAboutWorldUp) {
    GenericWeaponController* w = MakeArm();
    const Vec3 v(0.0f, 0.0f, 0.4f);
    w->elbowHint = Marker("Hint", SHOULDER + v * 3.0f);  // straight ahead, like the target
    RunFrames(1);
    w->SolveTwoBoneIK(SHOULDER + v, Quat(1, 0, 0, 0), 1.0f);
    const Joints j = Read(*w);
    EXPECT_NEAR(Distance(j.wrist, SHOULDER + v), 0.0f, 1e-4f);
    // About the vertical: the elbow swings sideways, level with the shoulder.
    EXPECT_NEAR(j.elbow.y, SHOULDER.y, 1e-4f);
    EXPECT_LT(j.elbow.x, SHOULDER.x - 0.05f);
}

TEST_F(WeaponControllerTest, TheWeightBlendsFromTheAnimatedPose) {
    GenericWeaponController* w = MakeArm();
    RunFrames(1);
    const Quat handBefore = w->hand->rotation();
    const Quat upperBefore = w->upperArm->rotation();
    const Vec3 target = SHOULDER + Vec3(0.2f, -0.2f, 0.2f);
    const Quat rot = eng::EulerDeg(0, 90, 0);

    w->SolveTwoBoneIK(target, rot, 0.0f);
    EXPECT_LT(QuatAngleDeg(w->hand->rotation(), handBefore), 1e-3f);
    EXPECT_LT(QuatAngleDeg(w->upperArm->rotation(), upperBefore), 1e-3f);

    w->SolveTwoBoneIK(target, rot, 0.5f);
    const float half = QuatAngleDeg(w->upperArm->rotation(), upperBefore);
    w->upperArm->SetRotation(upperBefore);
    w->SolveTwoBoneIK(target, rot, 1.0f);
    EXPECT_NEAR(half, QuatAngleDeg(w->upperArm->rotation(), upperBefore) / 2, 0.05f);
}

TEST_F(WeaponControllerTest, ADegenerateArmOrATargetOnTheShoulderKeepsThePose) {
    GenericWeaponController* w = MakeArm();
    RunFrames(1);
    const Quat before = w->upperArm->rotation();
    w->SolveTwoBoneIK(SHOULDER, Quat(1, 0, 0, 0), 1.0f);
    EXPECT_EQ(w->upperArm->rotation(), before);
    w->lenUpperArm = 0;
    w->SolveTwoBoneIK(SHOULDER + Vec3(0, 0, 0.3f), Quat(1, 0, 0, 0), 1.0f);
    EXPECT_EQ(w->upperArm->rotation(), before);
    const Quat r = w->upperArm->rotation();
    EXPECT_FALSE(std::isnan(r.w) || std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.z));
}

// ---- Rig weight and equipping ----------------------------------------------------------------

TEST_F(WeaponControllerTest, EquippingFadesTheArmInOverAFifthOfASecondOntoTheReadyPose) {
    GenericWeaponController* w = MakeArm();
    RunFrames(1);
    w->ToggleEquip();
    EXPECT_TRUE(w->isEquipped);
    EXPECT_EQ(w->targetRigWeight, 1.0f);
    EXPECT_NEAR(Distance(w->ikTarget->position(), w->readyPosition->position()), 0, 1e-6f);
    RunFrames(6);
    EXPECT_NEAR(w->currentRigWeight, 0.5f, 1e-4f);
    RunFrames(7);
    EXPECT_EQ(w->currentRigWeight, 1.0f);
    EXPECT_NEAR(Distance(w->hand->position(), w->readyPosition->position()), 0.0f, 1e-4f);

    // Unequipping fades out and leaves the target where it was.
    w->ikTarget->SetPosition(Vec3(0.1f, 1.2f, 0.3f));
    w->ToggleEquip();
    EXPECT_FALSE(w->isEquipped);
    EXPECT_EQ(w->targetRigWeight, 0.0f);
    EXPECT_EQ(w->ikTarget->position(), Vec3(0.1f, 1.2f, 0.3f));
    RunFrames(3);
    EXPECT_NEAR(w->currentRigWeight, 0.75f, 1e-4f);
}

TEST_F(WeaponControllerTest, AFadedOutArmIsLeftToTheAnimation) {
    GenericWeaponController* w = MakeArm();
    RunFrames(1);
    const Quat before = w->upperArm->rotation();
    w->ikTarget->SetPosition(SHOULDER + Vec3(0.3f, 0, 0.1f));
    RunFrames(5);
    EXPECT_EQ(w->upperArm->rotation(), before);
}

TEST_F(WeaponControllerTest, MissingPartsSkipTheirSteps) {
    GenericWeaponController* w = MakeArm();
    w->hand = nullptr;
    w->readyPosition = nullptr;
    RunFrames(1);
    EXPECT_EQ(w->lenUpperArm, 0.0f);  // not all three bones: nothing measured
    const Vec3 target = w->ikTarget->position();
    w->ToggleEquip();  // no ready marker: the target stays
    EXPECT_EQ(w->ikTarget->position(), target);
    RunFrames(20);  // the solver is skipped without a hand
    w->OnAttackToggle();
    EXPECT_TRUE(w->isAttacking);
    EXPECT_GT(RunSlash(w), 40);  // the phases keep their timing without the markers
    EXPECT_FALSE(w->isAttacking);
}

// ---- The slash -------------------------------------------------------------------------------

TEST_F(WeaponControllerTest, ASlashAtDefaultSpeedsTakesAbout860Milliseconds) {
    GenericWeaponController* w = MakeArm(true);
    RunFrames(1);
    w->OnAttackToggle();
    EXPECT_TRUE(w->isAttacking);
    std::vector<float> toAttack;
    const int frames = RunSlash(w, &toAttack);
    const float seconds = frames / 60.0f;
    const float nominal = 0.25f + 0.06f + 0.1f + 0.12f + 1.0f / 3.0f;
    EXPECT_GE(seconds, nominal - 1e-4f);
    EXPECT_LE(seconds, nominal + 5.0f / 60.0f + 1e-4f);  // up to a frame per phase
    // It passed through the attack pose and ended on the ready pose.
    EXPECT_LT(*std::min_element(toAttack.begin(), toAttack.end()), 1e-5f);
    EXPECT_NEAR(Distance(w->ikTarget->position(), w->readyPosition->position()), 0, 1e-6f);
    EXPECT_LT(QuatAngleDeg(w->ikTarget->rotation(), w->readyPosition->rotation()), 1e-2f);
}

TEST_F(WeaponControllerTest, TheSlashHoldsTheAttackPoseForItsPause) {
    GenericWeaponController* w = MakeArm(true);
    RunFrames(1);
    w->OnAttackToggle();
    std::vector<float> toAttack;
    RunSlash(w, &toAttack);
    int held = 0;
    for (float d : toAttack) held += d < 1e-5f ? 1 : 0;
    // 0.12 s at 60 frames a second: 7 or 8 frame ends at the attack pose.
    EXPECT_GE(held, 7);
    EXPECT_LE(held, 9);
}

TEST_F(WeaponControllerTest, FasterPhasesMakeAShorterSlash) {
    GenericWeaponController* w = MakeArm(true);
    w->windUpSpeed = 8;
    w->slashSpeed = 20;
    w->recoverSpeed = 6;
    RunFrames(1);
    w->OnAttackToggle();
    const float seconds = RunSlash(w) / 60.0f;
    const float nominal = 0.125f + 0.06f + 0.05f + 0.12f + 1.0f / 6.0f;
    EXPECT_GE(seconds, nominal - 1e-4f);
    EXPECT_LE(seconds, nominal + 5.0f / 60.0f + 1e-4f);
}

TEST_F(WeaponControllerTest, DuringASlashEquipAndANewSlashAreRefused) {
    GenericWeaponController* w = MakeArm(true);
    RunFrames(1);
    w->OnAttackToggle();
    RunFrames(5);
    w->ToggleEquip();
    w->OnAttackToggle();
    EXPECT_TRUE(w->isEquipped);
    EXPECT_EQ(w->targetRigWeight, 1.0f);
    EXPECT_EQ(w->RunningRoutineCount(), 1);
    RunSlash(w);
    w->ToggleEquip();  // accepted again once it is over
    EXPECT_FALSE(w->isEquipped);
}

TEST_F(WeaponControllerTest, AnUnequippedArmDoesNotSlash) {
    GenericWeaponController* w = MakeArm(false);
    RunFrames(1);
    w->OnAttackToggle();
    EXPECT_FALSE(w->isAttacking);
    EXPECT_EQ(w->RunningRoutineCount(), 0);
}

TEST_F(WeaponControllerTest, AZeroPhaseSpeedDoesNotLockTheWeapon) {
    eng::test::LogCapture log;
    GenericWeaponController* w = MakeArm(true);
    w->slashSpeed = 0;
    RunFrames(1);
    w->OnAttackToggle();
    EXPECT_LT(RunSlash(w), 120);
    EXPECT_FALSE(w->isAttacking);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "slash phase speed"), 1);
}

TEST_F(WeaponControllerTest, SwitchingTheCharacterOffMidSlashEndsIt) {
    GenericWeaponController* w = MakeArm(true);
    RunFrames(1);
    w->OnAttackToggle();
    RunFrames(3);
    character->SetActive(false);
    RunFrames(1);
    character->SetActive(true);
    EXPECT_FALSE(w->isAttacking);
    w->ToggleEquip();
    EXPECT_FALSE(w->isEquipped);
}

TEST_F(WeaponControllerTest, TheLatestControllerIsTheInstance) {
    GenericWeaponController* a = MakeArm();
    GenericWeaponController* b = MakeArm();
    EXPECT_EQ(GenericWeaponController::Instance(), b);
    eng::Destroy(b->gameObject());
    RunFrames(1);
    EXPECT_EQ(GenericWeaponController::Instance(), nullptr);
    (void)a;
}

}  // namespace
}  // namespace game
