// ragdoll_manager_test.cpp — bodies left by knife kills.
//
// A body starts in the pose the entity was showing, where it stood, tinted like it, recorded as
// a corpse and as evidence; it comes to rest and bakes (no physics left, one draw), wakes for a
// drag and bakes again after the release; a dry pool grows; the nearest-corpse search. Depends
// on the crime fixture (crowd owner, ragdoll manager, student template, floor).
#include <gtest/gtest.h>

#include "content/characters/character_looks.h"  // Required for: StudentVariantLook
#include "content/characters/humanoid.h"  // Required for: HUMANOID_BONES, HUMANOID_BONE_COUNT, Bone
#include "crime_fixture.h"                // Required for: CrimeTest, STUDENT
#include "engine/animation/animation_clip.h"  // Required for: AnimationClip, SampleClip
#include "engine/physics/joint.h"             // Required for: Joint
#include "engine/physics/rigidbody.h"         // Required for: Rigidbody
#include "engine/render/draw_list.h"
#include "engine/scene/scene.h"  // Required for: AwakeBatch

namespace game {
namespace {

using eng::Vec3;

class RagdollManagerTest : public CrimeTest {
protected:
    RagdollInstance* KillStudentAt(int32_t slot, Vec3 pos, float heading, Vec3 force = Vec3(0)) {
        Student(slot, pos, heading);
        em->KillEntity(slot, force);
        return bodies->listEntry(bodies->listCount() - 1).instance;
    }
};

TEST_F(RagdollManagerTest, BodyStartsInTheEntitysAnimatedPoseWhereItStood) {
    Student(7, Vec3(3, 0, 4), 90.0f);
    HotData& h = em->GetPool()[7];
    h.animTime = 2.3f * h.animLength;  // a third lap into its walk: phase 0.3
    h.tint = {200, 100, 50, 255};
    em->KillEntity(7, Vec3(0.0f));

    EXPECT_EQ(h.state, EntityState::Inactive);
    ASSERT_EQ(bodies->listCount(), 1);
    RagdollInstance* r = bodies->listEntry(0).instance;
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->gameObject()->activeSelf());
    EXPECT_FALSE(r->IsBaked());
    EXPECT_NEAR(glm::distance(r->transform().position(), Vec3(3, 0, 4)), 0.0f, 1e-5f);
    EXPECT_NEAR(eng::YawDeg(r->transform().rotation()), 90.0f, 1e-3f);
    EXPECT_EQ(r->packedValue(), PackTint(h.tint));

    // The same clip sampled on a bare skeleton at the same phase: every bone agrees.
    const eng::AnimationClip* walk = content::FindClip("enemy_walk");
    ASSERT_NE(walk, nullptr);
    eng::GameObject* probe = eng::CreateGameObject("probe");
    content::BuildHumanoidSkeleton(probe->transform());
    eng::SampleClip(*walk, walk->length * 0.3f, probe->transform());
    for (int b = 0; b < content::HUMANOID_BONE_COUNT; ++b) {
        const eng::Transform* got = r->skinBones[static_cast<size_t>(b)];
        const std::string name = content::Bone(content::HUMANOID_BONES[b].name);
        const eng::Transform* want = nullptr;
        std::vector<eng::Transform*> stack{&probe->transform()};
        while (!stack.empty() && !want) {
            eng::Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject()->name == name) want = t;
            for (eng::Transform* c : t->children()) stack.push_back(c);
        }
        ASSERT_NE(got, nullptr);
        ASSERT_NE(want, nullptr);
        EXPECT_GT(std::abs(glm::dot(got->localRotation(), want->localRotation())), 0.9999f) << name;
    }
    // It is recorded as a corpse by the player: power 1000, at the body.
    ASSERT_GE(r->EvidenceIndex, 0);
    const EvidenceData& e = em->evidence(r->EvidenceIndex);
    EXPECT_TRUE(e.isActive);
    EXPECT_EQ(e.typeId, EvidenceType::Corpse);
    EXPECT_EQ(e.creatorEntityId, 0);
    EXPECT_EQ(e.power, 1000);
}

TEST_F(RagdollManagerTest, BodyComesToRestAndBakesWakesForADragAndBakesAgain) {
    RagdollInstance* r = KillStudentAt(5, Vec3(0, 0, 0), 0.0f, Vec3(0, 0, 5));
    ASSERT_NE(r, nullptr);
    for (const eng::Joint* j : r->joints()) EXPECT_TRUE(j->isActing());
    RunFrames(60);  // the rest check waits 2 s whatever the body does
    EXPECT_FALSE(r->IsBaked());
    ASSERT_TRUE(RunUntilBaked(r, 10.0f));

    // Baked: nothing of it is left in the physics step, and the manager draws its frozen pose,
    // lying on the floor a little way along the blow.
    for (const eng::Rigidbody* rb : r->bodies()) EXPECT_FALSE(rb->isActiveAndEnabled());
    for (const eng::Joint* j : r->joints()) EXPECT_FALSE(j->isActing());
    const eng::Mesh& baked = r->bakedMesh();
    ASSERT_FALSE(baked.positions.empty());
    float top = -1e9f, bottom = 1e9f;
    for (const Vec3& p : baked.positions) {
        const Vec3 w = r->transform().TransformPoint(p);
        top = std::max(top, w.y);
        bottom = std::min(bottom, w.y);
    }
    EXPECT_LT(top, 0.7f);       // lying, not standing (a standing body reaches 1.7 m)
    EXPECT_GT(bottom, -0.05f);  // not sunk into the floor
    RunFrames(1);
    EXPECT_EQ(bodies->bakedDrawCount(), 1);
    const Vec3 restedAt = bodies->listEntry(0).position;
    EXPECT_NEAR(glm::distance(em->evidence(r->EvidenceIndex).position, restedAt), 0.0f, 1e-5f);

    // Woken for a drag: physics again; let go, it settles and bakes again.
    r->Unbake();
    EXPECT_FALSE(r->IsBaked());
    for (const eng::Rigidbody* rb : r->bodies()) EXPECT_TRUE(rb->isActiveAndEnabled());
    for (const eng::Joint* j : r->joints()) EXPECT_TRUE(j->isActing());
    for (eng::Rigidbody* rb : r->bodies()) rb->SetVelocity(Vec3(3, 1, 0));  // a light throw
    bodies->ReleaseRagdollForBaking(r);
    ASSERT_TRUE(RunUntilBaked(r, 10.0f));
    RunFrames(1);
    EXPECT_EQ(bodies->bakedDrawCount(), 1);
    EXPECT_GT(bodies->listEntry(0).position.x, restedAt.x + 0.1f);  // the list followed it
}

TEST_F(RagdollManagerTest, DryPoolGrowsAndEveryBodyIsItsOwn) {
    EXPECT_EQ(bodies->createdCount(), 1);
    EXPECT_EQ(bodies->pooledCount(STUDENT), 1);
    RagdollInstance* a = KillStudentAt(3, Vec3(0, 0, 0), 0);
    EXPECT_EQ(bodies->pooledCount(STUDENT), 0);
    RagdollInstance* b = KillStudentAt(4, Vec3(5, 0, 0), 0);
    EXPECT_EQ(bodies->createdCount(), 2);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(b->gameObject()->activeSelf());
    EXPECT_NE(a->EvidenceIndex, b->EvidenceIndex);
}

TEST_F(RagdollManagerTest, ABodyWearsItsLookAndALookWithoutAPoolFallsBackToTheFirst) {
    RagdollManager* looks = nullptr;
    {
        eng::AwakeBatch batch;  // the pools are read when it wakes
        looks = eng::CreateGameObject("Looks")->AddComponent<RagdollManager>();
        looks->configs.push_back(
            {STUDENT, content::RagdollTemplateOf(content::StudentVariantLook(0)), 1, 0});
        looks->configs.push_back(
            {STUDENT, content::RagdollTemplateOf(content::StudentVariantLook(1)), 1, 1});
    }
    ASSERT_EQ(looks->pooledCount(STUDENT, 0), 1);
    ASSERT_EQ(looks->pooledCount(STUDENT, 1), 1);

    looks->RequestRagdoll(STUDENT, Vec3(0, 0, 0), 0, nullptr, 0, 0, Vec3(0), 1);
    EXPECT_EQ(looks->pooledCount(STUDENT, 1), 0);  // from its own look's queue
    EXPECT_EQ(looks->pooledCount(STUDENT, 0), 1);

    looks->RequestRagdoll(STUDENT, Vec3(3, 0, 0), 0, nullptr, 0, 0, Vec3(0), 5);
    EXPECT_EQ(looks->pooledCount(STUDENT, 0), 0);  // no pool of look 5: the first look's
    EXPECT_EQ(looks->listCount(), 2);
    EXPECT_EQ(looks->createdCount(), 2);
}

TEST_F(RagdollManagerTest, NearestCorpseSearchIsStrictAndTheEarlierWinsATie) {
    RagdollInstance* left = KillStudentAt(3, Vec3(-2, 0, 0), 0);
    RagdollInstance* right = KillStudentAt(4, Vec3(2, 0, 0), 0);
    struct Case {
        Vec3 from;
        float range;
        RagdollInstance* want;
    };
    const Case cases[] = {
        {Vec3(0, 0, 0), 2.5f, left},  // equal distances: the earlier request
        {Vec3(1.9f, 0, 0), 2.5f, right},
        {Vec3(4.5f, 0, 0), 2.5f, nullptr},  // exactly 2.5 m away is out of range
        {Vec3(4.4f, 0, 0), 2.5f, right},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bodies->GetClosestToPoint(c.from, c.range), c.want) << c.from.x;
}

TEST_F(RagdollManagerTest, KillOfATypeWithoutAPoolLeavesNoBodyAndSaysSo) {
    eng::test::LogCapture log;
    em->SpawnEntity(6, 1, 1, Vec3(0.0f), EntityState::Walk);
    em->KillEntity(6, Vec3(0.0f));
    EXPECT_EQ(em->GetPool()[6].state, EntityState::Inactive);
    EXPECT_EQ(bodies->listCount(), 0);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "no ragdoll pool"), 1);
}

}  // namespace
}  // namespace game
