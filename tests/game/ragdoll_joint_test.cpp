// ragdoll_joint_test.cpp — a body stays whole and lies where it falls.
//
// Its joints never come visibly apart (2 cm) while it tumbles from a blow into a corner, is
// dragged by a foot at a run round a corner and into a desk, and is dropped across a desk;
// a killed walker lies on the floor within a second; a body let go over a desk stays by it.
// Depends on the crime fixture (crowd owner, ragdoll manager, student template, floor).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "crime_fixture.h"             // Required for: CrimeTest, STUDENT
#include "engine/physics/collider.h"   // Required for: BoxCollider
#include "engine/physics/joint.h"      // Required for: Joint
#include "engine/physics/rigidbody.h"  // Required for: Rigidbody
#include "engine/scene/transform.h"    // Required for: Transform
#include "game/player/ik.h"            // Required for: IK

namespace game {
namespace {

using eng::Vec3;

constexpr float MAX_GAP = 0.02f;   // metres between a joint's two halves that still look joined
constexpr float RUN_SPEED = 5.0f;  // metres a second: the player at a run

class RagdollJointTest : public CrimeTest {
protected:
    void SetUp() override {
        CrimeTest::SetUp();
        // A corner of two walls and a classroom desk.
        Box("wall north", Vec3(0, 1.5f, 6.15f), Vec3(20, 3, 0.3f));
        Box("wall east", Vec3(6.15f, 1.5f, 0), Vec3(0.3f, 3, 20));
        Box("desk", Vec3(-2, 0.36f, 2), Vec3(1.0f, 0.72f, 0.55f));
    }
    void Box(const char* name, Vec3 at, Vec3 size) {
        eng::GameObject* o = eng::CreateGameObject(name);
        o->transform().SetPosition(at);
        o->AddComponent<eng::BoxCollider>(size);
    }
    RagdollInstance* Kill(Vec3 at, float heading, Vec3 force) {
        Student(4, at, heading);
        em->KillEntity(4, force);
        return bodies->listEntry(bodies->listCount() - 1).instance;
    }
    // The player's hand: a grip point at hand height in front of her, moved by the test.
    IK* MakeHand(Vec3 at) {
        eng::GameObject* player = eng::CreateGameObject("Player");
        player->transform().SetPosition(at);
        hand = player->AddComponent<IK>();
        eng::GameObject* grip = eng::CreateGameObject("Grip", &player->transform());
        grip->transform().SetLocalPosition(Vec3(0.3f, 0.9f, 0.4f));
        hand->heldTransform = &grip->transform();
        return hand;
    }
    // Frames of the run, measuring the widest gap any joint of `r` opens.
    void Run(const RagdollInstance* r, int frames) {
        for (int f = 0; f < frames; ++f) {
            RunFrames(1);
            Measure(r);
        }
    }
    void Measure(const RagdollInstance* r) {
        for (const eng::Joint* j : r->joints()) {
            if (!j->isActing()) continue;
            const float gap = glm::distance(j->PivotOnBody(), j->PivotOnConnected());
            if (gap > widest) {
                widest = gap;
                where = phase + ", " + j->gameObject()->name;
            }
        }
    }
    // Walks the hand from where it is to `to` at a run, turning it to face the way.
    void DragTo(const RagdollInstance* r, Vec3 to) {
        eng::Transform& t = hand->transform();
        for (int f = 0; f < 600; ++f) {
            Vec3 way = to - t.position();
            way.y = 0;
            const float left = glm::length(way);
            if (left < 1e-3f) return;
            const float step = std::min(RUN_SPEED / 60.0f, left);
            t.SetPositionAndRotation(t.position() + way / left * step,
                                     eng::EulerDeg(0, eng::HeadingOf(way.x, way.z), 0));
            RunFrames(1);
            Measure(r);
        }
    }

    IK* hand = nullptr;
    float widest = 0;   // the widest joint gap seen, metres
    std::string where;  // the phase and the joint where it was seen
    std::string phase;
};

TEST_F(RagdollJointTest, TumbledDraggedRoundACornerAndDroppedOnADeskTheBodyStaysWhole) {
    // The hardest blow of the knife (struck at a run: 5 along her facing and 1 of her run)
    // throws it tumbling into the corner: three seconds.
    phase = "tumbling";
    RagdollInstance* r = Kill(Vec3(4, 0, 4), 45, Vec3(4.25f, 0, 4.25f));
    ASSERT_NE(r, nullptr);
    Run(r, 180);
    // Grabbed by the foot nearest the hand and dragged at a run along the north wall, round
    // the corner of the desk and back: four and a half seconds.
    phase = "dragging";
    MakeHand(r->GetWorldPosition() + Vec3(-0.5f, 0, -0.5f));
    hand->allowedBones[2] = hand->allowedBones[3] = hand->allowedBones[4] = "LeftFoot";
    hand->allowedBones[5] = "RightFoot";
    hand->OnDragToggle();
    ASSERT_NE(hand->grabbedBody, nullptr);
    DragTo(r, Vec3(4.5f, 0, 5.2f));
    DragTo(r, Vec3(-4, 0, 5.2f));
    DragTo(r, Vec3(-4, 0, 0.5f));
    DragTo(r, Vec3(0, 0, 0.5f));
    DragTo(r, Vec3(-1.6f, 0, 1.3f));  // the body swings across the desk
    // Let go over the desk: it drops across it and settles for two and a half seconds.
    phase = "dropped";
    hand->OnDragToggle();
    const Vec3 dropped = r->GetWorldPosition();
    Run(r, 150);
    EXPECT_LE(widest, MAX_GAP) << "widest gap " << widest * 100 << " cm, " << where;
    const Vec3 rested = r->GetWorldPosition();
    EXPECT_LT(glm::length(Vec3(rested.x - dropped.x, 0, rested.z - dropped.z)), 1.0f)
        << "it slid from (" << dropped.x << ", " << dropped.z << ") to (" << rested.x << ", "
        << rested.z << ")";
}

// A walker killed mid-stride falls the way the blow and its stride throw it and lies on the
// floor within a second, whatever moment of the stride.
TEST_F(RagdollJointTest, AKilledWalkerLiesOnTheFloorWithinASecond) {
    for (float phaseOfStride : {0.0f, 0.3f, 0.6f}) {
        SCOPED_TRACE(phaseOfStride);
        eng::test::ResetEngine();
        eng::Physics::ResetWorld();
        SetUp();
        Student(4, Vec3(0, 0, 0), 0);
        HotData& h = em->GetPool()[4];
        h.animTime = phaseOfStride * h.animLength;
        em->KillEntity(4, Vec3(0, 0, 5));  // the knife's blow along her facing
        RagdollInstance* r = bodies->listEntry(0).instance;
        ASSERT_NE(r, nullptr);
        RunFrames(60);
        float top = -1e9f;
        for (const eng::Rigidbody* rb : r->bodies())
            top = std::max(top, rb->transform().position().y);
        EXPECT_LT(top, 0.45f) << "no part higher than a body lying on its side";
    }
}

}  // namespace
}  // namespace game
