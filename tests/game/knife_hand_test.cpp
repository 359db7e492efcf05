// knife_hand_test.cpp — the player's hand in the school day, and what she uses it on.
//
// The stab's timing and its strike event (the kill comes from the clip's frame, not the
// routine), dragging a body and letting it go, a closet hiding a body with its evidence and
// giving it back, the acid taking the knife.
#include <gtest/gtest.h>

#include "content/characters/humanoid.h"          // Required for: BuildHumanoidSkeleton
#include "content/characters/knife_prop.h"        // Required for: BuildKnifeProp, KnifeStabClip
#include "crime_fixture.h"                        // Required for: CrimeTest
#include "engine/animation/animator.h"            // Required for: Animator
#include "engine/physics/character_controller.h"  // Required for: CharacterController
#include "engine/physics/collider.h"              // Required for: BoxCollider
#include "engine/physics/rigidbody.h"             // Required for: Rigidbody
#include "game/interaction/acid_door.h"           // Required for: AcidDoor
#include "game/interaction/closet_door.h"         // Required for: ClosetDoor
#include "game/player/ik.h"                       // Required for: IK, DRAG_MASS, RELEASE_MASS
#include "game/player/ik_hand_rig.h"              // Required for: IKHandRig
#include "game/presentation/graybox_color.h"      // Required for: GrayboxColor
#include "manager_doubles.h"                      // Required for: SoundRecorder

namespace game {
namespace {

using eng::Vec3;

eng::Transform* Marker(const char* name, eng::Transform& parent, Vec3 local) {
    eng::GameObject* m = eng::CreateGameObject(name, &parent);
    m->transform().SetLocalPosition(local);
    return &m->transform();
}

class KnifeHandTest : public CrimeTest {
protected:
    void SetUp() override {
        CrimeTest::SetUp();
        player = eng::CreateGameObject("Player");
        content::BuildHumanoidSkeleton(player->transform());
        eng::AwakeBatch batch;
        hand = player->AddComponent<IK>();
        hand->handRig = player->AddComponent<IKHandRig>();
        hand->ikTarget = Marker("KnifeTarget", player->transform(), Vec3(0.3f, 1.0f, 0.2f));
        hand->hidePosition = Marker("Hide", player->transform(), Vec3(0.25f, 1.0f, -0.2f));
        hand->readyPosition = Marker("Ready", player->transform(), Vec3(0.3f, 1.2f, 0.2f));
        hand->attackPosition = Marker("Attack", player->transform(), Vec3(0.1f, 1.1f, 0.6f));
        hand->dragPosition = Marker("Drag", player->transform(), Vec3(0.3f, 0.9f, 0.3f));
        hand->heldTransform = Marker("Grip", player->transform(), Vec3(0, 0.6f, 0.8f));
        hand->heldSocket = content::BuildKnifeProp(player->transform());
    }
    eng::GameObject* player = nullptr;
    IK* hand = nullptr;
};

TEST_F(KnifeHandTest, StabRunsItsMarkersInAboutThreeQuartersOfASecond) {
    ASSERT_NE(hand->heldSocket, nullptr);
    RunFrames(1);
    EXPECT_FALSE(hand->heldSocket->activeSelf());
    hand->OnAttackToggle();
    hand->OnAttackToggle();  // ignored while one runs
    float nearestToAttack = 1e9f;
    int frames = 0;
    while (hand->isAttacking && frames < 120) {
        RunFrames(1);
        ++frames;
        nearestToAttack =
            std::min(nearestToAttack,
                     glm::distance(hand->ikTarget->position(), hand->attackPosition->position()));
    }
    EXPECT_FALSE(hand->isAttacking);
    EXPECT_NEAR(frames / 60.0f, 0.73f, 0.09f);
    EXPECT_LT(nearestToAttack, 1e-4f);
    EXPECT_LT(glm::distance(hand->ikTarget->position(), hand->hidePosition->position()), 1e-5f);

    // A stab cut short by the player being deactivated does not lock the hand.
    hand->OnAttackToggle();
    RunFrames(5);
    player->SetActive(false);
    player->SetActive(true);
    EXPECT_FALSE(hand->isAttacking);
    hand->OnAttackToggle();
    EXPECT_TRUE(hand->isAttacking);
}

TEST_F(KnifeHandTest, EquippedTargetTurnsToHoldTheKnifeAcrossKeepingItsTilt) {
    hand->isEquipped = true;
    RunFrames(1);
    hand->ikTarget->SetLocalRotation(eng::EulerDeg(20, 10, -15));
    RunFrames(120);
    const eng::Quat want = eng::EulerDeg(20, -90, -15);
    EXPECT_GT(std::abs(glm::dot(hand->ikTarget->localRotation(), want)), 0.9999f);
}

TEST_F(KnifeHandTest, StrikeFrameOfTheStabClipKills) {
    auto controller = std::make_shared<eng::AnimatorController>();
    eng::AnimatorLayerDef layer;
    layer.name = "Base";
    layer.defaultState = "Stab";
    eng::AnimatorStateDef stab;
    stab.name = "Stab";
    stab.clip = &content::KnifeStabClip();
    layer.states.push_back(stab);
    controller->layers.push_back(layer);
    Student(3, Vec3(0, 0, 0.8f), 180);
    em->SetEnabled(false);  // the arena's tick would walk her into a fight and push her off
    player->AddComponent<eng::Animator>()->SetController(controller);
    RunFrames(static_cast<int>(0.3f * 60));
    EXPECT_TRUE(IsAlive(em->GetPool()[3].state));
    RunFrames(4);
    EXPECT_EQ(em->GetPool()[3].state, EntityState::Inactive);
    EXPECT_EQ(recorder->kills(), 1);
}

TEST_F(KnifeHandTest, DragPullsTheBodyAlongAndReleaseLetsItBakeAgain) {
    Student(3, Vec3(0, 0, 1.0f), 0);
    em->KillEntity(3, Vec3(0.0f));
    RagdollInstance* r = bodies->listEntry(0).instance;
    ASSERT_TRUE(RunUntilBaked(r, 10.0f));

    hand->OnDragToggle();
    ASSERT_EQ(hand->grabbedRagdoll, r);
    ASSERT_NE(hand->grabbedBody, nullptr);
    EXPECT_FALSE(r->IsBaked());
    EXPECT_TRUE(em->draggingABody);
    EXPECT_EQ(hand->grabbedBody->mass(), IK::DRAG_MASS);
    EXPECT_EQ(hand->targetRigWeight, 1.0f);

    // She walks 4 m along +x: the body follows, and so do its list entry and its evidence.
    for (int f = 0; f < 120; ++f) {
        player->transform().SetPosition(Vec3(4.0f * f / 120.0f, 0, 0));
        RunFrames(1);
    }
    RunFrames(30);
    const Vec3 grip = hand->heldTransform->position();
    EXPECT_LT(glm::distance(hand->grabbedBody->transform().position(), grip), 0.5f);
    EXPECT_GT(bodies->listEntry(0).position.x, 2.5f);
    EXPECT_NEAR(em->evidence(r->EvidenceIndex).position.x, bodies->listEntry(0).position.x, 1e-4f);
    EXPECT_FALSE(r->IsBaked());  // never baked while held

    eng::Rigidbody* held = hand->grabbedBody;
    hand->OnDragToggle();
    EXPECT_EQ(hand->grabbedRagdoll, nullptr);
    EXPECT_FALSE(em->draggingABody);
    EXPECT_EQ(held->mass(), IK::RELEASE_MASS);
    EXPECT_TRUE(RunUntilBaked(r, 10.0f));
    hand->OnDragToggle();  // grabs it again: a new search
    EXPECT_EQ(hand->grabbedRagdoll, r);
}

// Walking with a body in hand, its trailing limbs come under her feet and, when she turns, the
// whole body swings through where she stands: she walks exactly as she means to, while the body
// keeps to the floor and to the wall she drags it against.
TEST_F(KnifeHandTest, DraggedBodyNeverPushesOrStopsTheWalkingPlayer) {
    eng::GameObject* wall = eng::CreateGameObject("wall");
    wall->transform().SetPosition(Vec3(-1.2f, 1, 2));
    wall->AddComponent<eng::BoxCollider>(Vec3(0.4f, 2, 8));
    auto* cc = player->AddComponent<eng::CharacterController>(0.35f, 1.8f);
    Student(3, Vec3(0, 0, 1.0f), 0);
    em->KillEntity(3, Vec3(0.0f));
    RagdollInstance* r = bodies->listEntry(0).instance;
    ASSERT_TRUE(RunUntilBaked(r, 10.0f));
    hand->OnDragToggle();
    ASSERT_NE(hand->grabbedBody, nullptr);

    Vec3 expected = player->transform().position();
    float lowest = 1e9f, leftmost = 1e9f;
    // Forward 3 m, a half turn on the spot, then 3 m back through where the body trails.
    auto walk = [&](Vec3 step, int frames) {
        for (int f = 0; f < frames; ++f) {
            cc->Move(step + Vec3(0, -0.02f, 0));
            expected += step;
            RunFrames(1);
            for (const eng::Rigidbody* rb : r->bodies()) {
                lowest = std::min(lowest, rb->transform().position().y);
                leftmost = std::min(leftmost, rb->transform().position().x);
            }
        }
    };
    walk(Vec3(0, 0, 0.025f), 120);
    for (int f = 1; f <= 30; ++f) {
        player->transform().SetRotation(eng::Quat(eng::Vec3(0, eng::PI * f / 30, 0)));
        walk(Vec3(-0.005f, 0, 0), 1);  // edging towards the wall while turning
    }
    walk(Vec3(0, 0, -0.025f), 120);
    const Vec3 at = player->transform().position();
    EXPECT_NEAR(at.x, expected.x, 0.01f);
    EXPECT_NEAR(at.z, expected.z, 0.01f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_GT(lowest, -0.05f) << "a part sank through the floor";
    EXPECT_GT(leftmost, -1.0f) << "a part went into the wall";
    EXPECT_LT(
        glm::distance(hand->grabbedBody->transform().position(), hand->heldTransform->position()),
        0.5f);
}

TEST_F(KnifeHandTest, BodyWithNothingToHoldByLeavesTheHandFreeAndBakesAgain) {
    Student(3, Vec3(0, 0, 1.0f), 0);
    em->KillEntity(3, Vec3(0.0f));
    RagdollInstance* r = bodies->listEntry(0).instance;
    ASSERT_TRUE(RunUntilBaked(r, 10.0f));
    for (const char*& word : hand->allowedBones) word = "Tail";  // no such part
    hand->OnDragToggle();
    EXPECT_EQ(hand->grabbedRagdoll, nullptr);
    EXPECT_FALSE(em->draggingABody);
    EXPECT_TRUE(RunUntilBaked(r, 10.0f));
    hand->allowedBones[0] = "Neck";
    hand->OnDragToggle();  // the next toggle is a grab again, not a stuck release
    EXPECT_EQ(hand->grabbedRagdoll, r);
    EXPECT_TRUE(em->draggingABody);
}

TEST_F(KnifeHandTest, ClosetHidesABodyWithItsEvidenceAndGivesItBack) {
    em->_hideRoomPosition = Vec3(50, 0, 50);
    eng::GameObject* closetObj = eng::CreateGameObject("Closet");
    closetObj->transform().SetPosition(Vec3(0, 0, 2));
    auto* closet = closetObj->AddComponent<ClosetDoor>();
    closet->color = closetObj->AddComponent<GrayboxColor>();
    eng::GameObject* drop = eng::CreateGameObject("DropZone");  // beside the swinging door
    drop->transform().SetPosition(Vec3(0, 0.5f, 1.5f));
    closet->trDropZone = &drop->transform();

    Student(3, Vec3(0, 0, 1.0f), 0);
    em->KillEntity(3, Vec3(0.0f));
    RagdollInstance* r = bodies->listEntry(0).instance;
    RunFrames(20);

    // Shut and not dragging: it only opens. Used again while it swings: ignored.
    closet->Interact();
    EXPECT_FALSE(closet->isClosed);
    closet->Interact();
    EXPECT_FALSE(closet->isClosed);
    RunFrames(90);
    EXPECT_FALSE(closet->isMoving);

    hand->OnDragToggle();
    ASSERT_TRUE(em->draggingABody);
    closet->Interact();  // open while dragging: takes the body and shuts
    EXPECT_TRUE(closet->isClosed);
    EXPECT_TRUE(closet->isContainingCorpse);
    EXPECT_EQ(closet->storedRagdoll(), r);
    EXPECT_FALSE(em->draggingABody);
    EXPECT_EQ(hand->grabbedRagdoll, nullptr);
    EXPECT_FALSE(r->gameObject()->activeSelf());
    EXPECT_LT(glm::distance(r->GetWorldPosition(), Vec3(50, 0, 50)), 1e-4f);
    EXPECT_LT(glm::distance(em->evidence(r->EvidenceIndex).position, Vec3(50, 0, 50)), 1e-4f);
    EXPECT_FLOAT_EQ(closet->color->color.r, 235 / 255.0f);

    // A student standing where the body lay, looking at the spot, notices nothing now.
    Student(4, Vec3(0, 0, -1), 0);
    em->GetColdPool()[4].currentWaypointIndex = em->evidence(r->EvidenceIndex).waypointIndex;
    em->CheckEvidenceForEntity(4);
    EXPECT_EQ(em->GetColdPool()[4].panicDesire, 0);
    EXPECT_EQ(recorder->panic(), 0);
    RunFrames(90);  // the door shuts; the hidden body is never baked
    EXPECT_FALSE(r->IsBaked());

    closet->Interact();  // shut with a corpse: drops it and opens
    EXPECT_FALSE(closet->isClosed);
    EXPECT_FALSE(closet->isContainingCorpse);
    EXPECT_TRUE(r->gameObject()->activeSelf());
    EXPECT_LT(glm::distance(r->GetWorldPosition(), closet->trDropZone->position()), 1e-4f);
    EXPECT_FLOAT_EQ(closet->color->color.r, 135 / 255.0f);
    EXPECT_TRUE(RunUntilBaked(r, 10.0f));  // back on the floor it settles like any body
}

TEST_F(KnifeHandTest, AcidDestroysTheKnifeForGood) {
    RunFrames(1);
    hand->heldSocket->SetActive(true);
    auto* acid = eng::CreateGameObject("Acid")->AddComponent<AcidDoor>();
    EXPECT_EQ(acid->GetOffset(), Vec3(0, 1, 0));
    EXPECT_STREQ(acid->GetInteractionName(), "CONSUME KNIFE");
    acid->Interact();
    acid->Interact();
    EXPECT_TRUE(hand->isKnifeDestroyed);
    EXPECT_FALSE(hand->heldSocket->activeSelf());
    hand->OnAttackToggle();  // the stab still runs, with an empty hand
    RunFrames(10);
    EXPECT_TRUE(hand->isAttacking);
    EXPECT_FALSE(hand->heldSocket->activeSelf());
}

TEST_F(KnifeHandTest, KnifeShowsWhileItStabsAndFootstepsSoundAtThePlayer) {
    SoundRecorder sounds;
    RunFrames(1);
    hand->OnAttackToggle();
    RunFrames(10);
    EXPECT_TRUE(hand->heldSocket->activeSelf());
    RunFrames(60);
    EXPECT_FALSE(hand->isAttacking);
    EXPECT_FALSE(hand->heldSocket->activeSelf());

    em->GetPool()[0].position = Vec3(2, 0, 3);
    EXPECT_TRUE(hand->OnAnimationEvent("OnFootstep"));
    EXPECT_EQ(sounds.sounds.back(), "SchoolLoafersProtagonist");
    EXPECT_EQ(sounds.lastPosition, Vec3(2, 0, 3));
    EXPECT_FALSE(hand->OnAnimationEvent("OnSomethingElse"));
}

}  // namespace
}  // namespace game
