// animation_bake_test.cpp — AnimationBaker on a two-bone skeleton.
//
// A "Rig" root, Arm under it at (1, 0, 0), Hand under Arm at (0, 2, 0); the clip turns the arm
// 90° about z over one second. Checks the matrices of the rows (a bind-pose point of each bone
// lands where the posed bone carries it), the windows of two clips sharing a texture, the row
// the shader reads for a phase never leaving its clip, that the bind pose is restored, and the
// refusals.
#include "engine/animation/animation_bake.h"  // Required for: BakedClipWindow, AnimationBaker

#include <gtest/gtest.h>

#include "engine/core/rotation.h"         // Required for: AngleAxisDeg
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, EngineTest

namespace eng {
namespace {

Vec3 Apply(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1.0f));
}

class AnimationBakeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rig = CreateGameObject("Rig");
        rig->transform().SetPosition(Vec3(5, 0, 5));  // the root's own place does not matter
        arm = &CreateGameObject("Arm", &rig->transform())->transform();
        arm->SetLocalPosition(Vec3(1, 0, 0));
        hand = &CreateGameObject("Hand", arm)->transform();
        hand->SetLocalPosition(Vec3(0, 2, 0));
        turn.name = "turn";
        turn.length = 1.0f;
        BoneTrack t{"Arm", false, {}};
        t.keys = {{0.0f, Quat(1, 0, 0, 0), Vec3(0.0f)},
                  {1.0f, AngleAxisDeg(90, Vec3(0, 0, 1)), Vec3(0.0f)}};
        turn.tracks = {t};
        turn.loop = false;
        hold = turn;
        hold.name = "hold";
        hold.length = 0.5f;
        hold.tracks[0].keys = {{0.0f, AngleAxisDeg(45, Vec3(0, 0, 1)), Vec3(0.0f)}};
    }

    GameObject* rig = nullptr;
    Transform* arm = nullptr;
    Transform* hand = nullptr;
    AnimationClip turn, hold;
};

TEST_F(AnimationBakeTest, RowsCarryBindPosePointsToTheirPosedPlaces) {
    AnimationBaker baker(4, 10.0f);
    const int a = baker.Bake(rig->transform(), {arm, hand}, turn);
    const int b = baker.Bake(rig->transform(), {arm, hand}, hold);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    AnimationTexture tex;
    baker.WriteTexture(tex);
    EXPECT_EQ(tex.width, 12);
    EXPECT_EQ(tex.height, 11 + 6);  // 1 s and 0.5 s at 10 rows a second, both ends included
    EXPECT_EQ(tex.texels.size(), static_cast<size_t>(12 * 17 * 4));

    const BakedClipWindow wa = baker.Window(a), wb = baker.Window(b);
    EXPECT_EQ(wa.firstRow, 0);
    EXPECT_EQ(wa.rowCount, 11);
    EXPECT_EQ(wb.firstRow, 11);
    EXPECT_EQ(wb.rowCount, 6);
    EXPECT_FLOAT_EQ(wa.animLength, 1.0f);
    EXPECT_FLOAT_EQ(wb.animLength, 0.5f);

    // Half-way through "turn" the arm has turned 45°: the hand (2 m above the shoulder at
    // (1, 0, 0)) stands at (1 − √2, √2, 0) in the root's space.
    const int mid = AtlasRow(wa.atlasOffset, wa.atlasScale, 0.5f, tex.height);
    EXPECT_EQ(mid, 5);
    const Vec3 handAt = Apply(BakedBoneMatrix(tex, mid, 1), Vec3(1, 2, 0));
    EXPECT_NEAR(handAt.x, 1.0f - std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(handAt.y, std::sqrt(2.0f), 1e-4f);
    const Vec3 shoulder = Apply(BakedBoneMatrix(tex, mid, 0), Vec3(1, 0, 0));
    EXPECT_NEAR(glm::length(shoulder - Vec3(1, 0, 0)), 0.0f, 1e-4f) << "the pivot stays put";
    // The first row is the bind pose: identity.
    const Mat4 first = BakedBoneMatrix(tex, AtlasRow(wa.atlasOffset, wa.atlasScale, 0, 17), 1);
    EXPECT_NEAR(glm::length(Apply(first, Vec3(3, 4, 5)) - Vec3(3, 4, 5)), 0.0f, 1e-5f);
    // Unused bone slots hold the identity, so a stray index does not throw vertices away.
    EXPECT_NEAR(glm::length(Apply(BakedBoneMatrix(tex, mid, 3), Vec3(1, 2, 3)) - Vec3(1, 2, 3)),
                0.0f, 1e-6f);

    // The skeleton is back in its bind pose.
    EXPECT_NEAR(glm::length(hand->position() - Vec3(6, 2, 5)), 0.0f, 1e-5f);
}

TEST_F(AnimationBakeTest, EveryPhaseReadsARowOfItsOwnClip) {
    AnimationBaker baker(2, 30.0f);
    for (const AnimationClip* c : {&turn, &hold, &turn})
        baker.Bake(rig->transform(), {arm, hand}, *c);
    const int height = baker.rows();
    for (int i = 0; i < baker.clipCount(); ++i) {
        const BakedClipWindow w = baker.Window(i);
        int last = -1;
        for (float phase = 0.0f; phase < 1.0f; phase += 0.001f) {
            const int row = AtlasRow(w.atlasOffset, w.atlasScale, phase, height);
            ASSERT_GE(row, w.firstRow) << "clip " << i << " phase " << phase;
            ASSERT_LT(row, w.firstRow + w.rowCount) << "clip " << i << " phase " << phase;
            ASSERT_GE(row, last) << "rows advance with the phase";
            last = row;
        }
        EXPECT_EQ(AtlasRow(w.atlasOffset, w.atlasScale, 0.0f, height), w.firstRow);
        EXPECT_EQ(AtlasRow(w.atlasOffset, w.atlasScale, 0.9999f, height),
                  w.firstRow + w.rowCount - 1);
    }
}

TEST_F(AnimationBakeTest, RefusesWhatCannotBeBaked) {
    test::LogCapture log;
    AnimationBaker baker(1, 30.0f);
    EXPECT_EQ(baker.Bake(rig->transform(), {arm, hand}, turn), -1) << "two bones, room for one";
    AnimationBaker roomy(4, 30.0f);
    EXPECT_EQ(roomy.Bake(rig->transform(), {arm, nullptr}, turn), -1);
    AnimationClip empty = turn;
    empty.length = 0;
    EXPECT_EQ(roomy.Bake(rig->transform(), {arm, hand}, empty), -1);
    EXPECT_EQ(roomy.rows(), 0);
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(roomy.Window(0).rowCount, 0) << "no such clip: an empty window";
}

}  // namespace
}  // namespace eng
