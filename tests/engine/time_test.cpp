/*
 * Runs the engine headless for a set number of frames and compares the clocks, deltas and fixed
 * step that Time reports with values worked out by hand. A default headless frame lasts 1/60 s, so
 * 60 frames make one second of real time. Time is static state shared by the whole process, so the
 * table cases reset the engine, install a new platform, set the scale and then run frames, in that
 * order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"             // Required for: Time, MAX_DELTA_TIME
#include "engine/scene/game_object.h"     // Required for: CreateGameObject
#include "tests/engine/engine_fixture.h"  // Required for: EngineTest, ResetEngine, RunFrames

namespace eng {
namespace {

using TimeTest = test::EngineTest;

TEST_F(TimeTest, ScaledClockFollowsTheScaleAndRealClockDoesNot) {
    struct Case {
        float scale;
        int frames;
        double wantNow, wantReal;
    };
    // For scale 2, 30 frames give 30/60 = 0.5 s of real time and 1.0 s of scaled time.
    const Case cases[] = {
        {1, 60, 1.0, 1.0}, {0.5f, 60, 0.5, 1.0}, {2, 30, 1.0, 0.5}, {0, 60, 0.0, 1.0}};
    for (const Case& c : cases) {
        test::ResetEngine();
        platform = HeadlessPlatform();
        Time::SetTimeScale(c.scale);
        RunFrames(c.frames);
        EXPECT_NEAR(Time::NowPrecise(), c.wantNow, 1e-5) << "scale " << c.scale;
        EXPECT_NEAR(Time::RealtimePrecise(), c.wantReal, 1e-5) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(Time::DeltaTime(), c.scale / 60.0f) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60.0f) << "scale " << c.scale;
        EXPECT_EQ(Time::FrameCount(), static_cast<uint64_t>(c.frames));
    }
}

TEST_F(TimeTest, ZeroScaleHoldsTheScaledClockWhereItWas) {
    RunFrames(30);
    const double before = Time::NowPrecise();
    Time::SetTimeScale(0);
    RunFrames(30);
    // Exact comparison is intended: a zero delta adds nothing, so not even rounding may change the
    // clock.
    EXPECT_EQ(Time::NowPrecise(), before);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_NEAR(Time::RealtimePrecise(), 1.0, 1e-6);
    Time::SetTimeScale(1);
    RunFrames(30);
    // 30 frames before the stop and 30 after it make 1.0 s; the stopped frames are not caught up
    // later.
    EXPECT_NEAR(Time::NowPrecise(), 1.0, 1e-5);
}

TEST_F(TimeTest, LongFramesAreClampedBeforeScaling) {
    struct Case {
        float frameTime, scale;
        float wantDelta, wantUnscaled;
    };
    const float M = Time::MAX_DELTA_TIME;
    // The second row fixes the order: a 1 s frame is cut to M and then doubled, so the scaled
    // delta is 2 * M. Scaling before the clamp would give M.
    const Case cases[] = {
        {1.0f, 1, M, M}, {1.0f, 2, 2 * M, M}, {0.1f, 1, 0.1f, 0.1f}, {M, 0.5f, 0.5f * M, M}};
    for (const Case& c : cases) {
        test::ResetEngine();
        platform = HeadlessPlatform(1080, 1920, c.frameTime);
        Time::SetTimeScale(c.scale);
        RunFrames(3);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), c.wantDelta) << c.frameTime << " x" << c.scale;
        EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), c.wantUnscaled) << c.frameTime;
        EXPECT_NEAR(Time::NowPrecise(), 3.0 * c.wantDelta, 1e-5) << c.frameTime;
    }
}

TEST_F(TimeTest, RefusesNegativeScaleAndNonPositiveStep) {
    Time::SetTimeScale(-2);
    // A negative scale is stored as 0, whereas a refused fixed step leaves the earlier 0.01 in
    // place.
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    Time::SetFixedDeltaTime(0.01f);
    Time::SetFixedDeltaTime(0);
    Time::SetFixedDeltaTime(-1);
    EXPECT_EQ(Time::FixedDeltaTime(), 0.01f);
}

// Records what Time reports inside FixedUpdate and Update.
struct DeltaProbe : Component {
    std::vector<float> fixed, update;
    std::vector<bool> fixedFlag, updateFlag;
    void FixedUpdate() override {
        fixed.push_back(Time::DeltaTime());
        fixedFlag.push_back(Time::InFixedStep());
    }
    void Update() override {
        update.push_back(Time::DeltaTime());
        updateFlag.push_back(Time::InFixedStep());
    }
};

TEST_F(TimeTest, DeltaTimeIsTheFixedStepInsideFixedUpdate) {
    platform = HeadlessPlatform(1080, 1920, 0.05f);
    Time::SetFixedDeltaTime(0.02f);
    auto* probe = CreateGameObject("probe")->AddComponent<DeltaProbe>();
    RunFrames(4);  // 0.2 s of frames: 10 steps
    // Each 0.05 s frame holds two 0.02 s steps and leaves 0.01 s over, so the remainder must carry
    // between frames to reach ten. The assert also keeps the loops below from passing on empty
    // lists.
    ASSERT_EQ(probe->fixed.size(), 10u);
    for (float d : probe->fixed) EXPECT_EQ(d, 0.02f);
    for (bool in : probe->fixedFlag) EXPECT_TRUE(in);
    ASSERT_EQ(probe->update.size(), 4u);
    for (float d : probe->update) EXPECT_EQ(d, 0.05f);
    for (bool in : probe->updateFlag) EXPECT_FALSE(in);
}

}  // namespace
}  // namespace eng
