// animation_clip_test.cpp — SampleClip posing a two-bone skeleton.
//
// A "Rig" root with Hip under it and Knee under Hip; the clip turns the hip from 0 to 90 degrees
// about y over one second and moves the knee through three position keys. Checks exact keys,
// interpolation between them, holding before the first key, wrapping for a looping clip and
// clamping otherwise, blending by weight, tracks that key no position, and a bone the skeleton
// lacks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/animation/animation_clip.h"  // Required for: BoneTrack, AnimationClip, SampleClip
#include "engine/core/rotation.h"             // Required for: YawRotation
#include "engine/scene/game_object.h"         // Required for: GameObject, CreateGameObject
#include "tests/engine/engine_fixture.h"      // Required for: LogCapture, EngineTest

namespace eng {
namespace {

// How far apart two rotations are, in degrees.
float DegreesBetween(const Quat& a, const Quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return 2.0f * std::acos(d) * RAD2DEG;
}

class AnimationClipTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rig = CreateGameObject("Rig");
        hip = &CreateGameObject("Hip", &rig->transform())->transform();
        knee = &CreateGameObject("Knee", hip)->transform();
        clip.name = "Kick";
        clip.length = 1.0f;
        BoneTrack hipTrack{"Hip", false, {}};
        hipTrack.keys = {{0.0f, YawRotation(0), Vec3(0.0f)}, {1.0f, YawRotation(90), Vec3(0.0f)}};
        BoneTrack kneeTrack{"Knee", true, {}};
        kneeTrack.keys = {{0.2f, Quat(1, 0, 0, 0), Vec3(0, 0, 0)},
                          {0.6f, Quat(1, 0, 0, 0), Vec3(0, 2, 0)},
                          {1.0f, Quat(1, 0, 0, 0), Vec3(0, 2, 4)}};
        clip.tracks = {hipTrack, kneeTrack};
    }

    GameObject* rig = nullptr;
    Transform* hip = nullptr;
    Transform* knee = nullptr;
    AnimationClip clip;
};

struct PoseCase {
    bool loop;
    float time;
    float hipDegrees;  // yaw of the hip
    Vec3 knee;         // local position of the knee
};

TEST_F(AnimationClipTest, PosesKeysInterpolatesWrapsAndClamps) {
    const PoseCase cases[] = {
        {false, 0.0f, 0, Vec3(0, 0, 0)},     // first key
        {false, 0.1f, 9, Vec3(0, 0, 0)},     // before the knee's first key: held
        {false, 0.4f, 36, Vec3(0, 1, 0)},    // halfway between knee keys
        {false, 0.6f, 54, Vec3(0, 2, 0)},    // exactly on the middle key
        {false, 0.8f, 72, Vec3(0, 2, 2)},    // halfway in the last segment
        {false, 1.0f, 90, Vec3(0, 2, 4)},    // last key
        {false, 1.5f, 90, Vec3(0, 2, 4)},    // past the end: clamped
        {false, -1.0f, 0, Vec3(0, 0, 0)},    // before the start: clamped
        {true, 1.4f, 36, Vec3(0, 1, 0)},     // wraps to 0.4
        {true, -0.2f, 72, Vec3(0, 2, 2)},    // wraps to 0.8
        {true, 1.0f, 0, Vec3(0, 0, 0)},      // the end of a loop is its start
        {true, 0.5f, 45, Vec3(0, 1.5f, 0)},  // the interpolation itself
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " time " << c.time);
        clip.loop = c.loop;
        hip->SetLocalRotation(YawRotation(-30));  // anything else: the sample must replace it
        knee->SetLocalPosition(Vec3(9, 9, 9));
        SampleClip(clip, c.time, rig->transform());
        EXPECT_NEAR(DegreesBetween(hip->localRotation(), YawRotation(c.hipDegrees)), 0.0f, 0.05f);
        EXPECT_NEAR(knee->localPosition().x, c.knee.x, 1e-4f);
        EXPECT_NEAR(knee->localPosition().y, c.knee.y, 1e-4f);
        EXPECT_NEAR(knee->localPosition().z, c.knee.z, 1e-4f);
    }
}

struct WeightCase {
    float weight;
    float hipDegrees;  // from a pose at 0 degrees toward the sample at 90
    float kneeZ;       // from 0 toward 4
};

TEST_F(AnimationClipTest, BlendsOverTheCurrentPoseByWeight) {
    const WeightCase cases[] = {{1.0f, 90, 4}, {0.5f, 45, 2}, {0.25f, 22.5f, 1},
                                {0.0f, 0, 0},  {-1.0f, 0, 0}, {3.0f, 90, 4}};
    clip.loop = false;
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "weight " << c.weight);
        hip->SetLocalRotation(YawRotation(0));
        knee->SetLocalPosition(Vec3(0, 2, 0));
        SampleClip(clip, 1.0f, rig->transform(), c.weight);
        EXPECT_NEAR(DegreesBetween(hip->localRotation(), YawRotation(c.hipDegrees)), 0.0f, 0.05f);
        EXPECT_NEAR(knee->localPosition().z, c.kneeZ, 1e-4f);
        EXPECT_NEAR(knee->localPosition().y, 2.0f, 1e-4f);
    }
}

TEST_F(AnimationClipTest, RotationOnlyTracksLeavePositionsAlone) {
    hip->SetLocalPosition(Vec3(5, 0, 0));
    SampleClip(clip, 0.5f, rig->transform());
    EXPECT_EQ(hip->localPosition(), Vec3(5, 0, 0));
}

TEST_F(AnimationClipTest, ABoneTheSkeletonLacksIsReportedOnceAndTheRestIsPosed) {
    test::LogCapture log;
    BoneTrack tail{"Tail", false, {{0.0f, YawRotation(10), Vec3(0.0f)}}};
    clip.tracks.insert(clip.tracks.begin(), tail);
    clip.loop = false;
    for (int i = 0; i < 3; ++i) SampleClip(clip, 1.0f, rig->transform());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "'Tail'"), 1);
    EXPECT_NEAR(knee->localPosition().z, 4.0f, 1e-4f);
}

}  // namespace
}  // namespace eng
