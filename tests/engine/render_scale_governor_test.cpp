#include <gtest/gtest.h>

#include <algorithm>  // Required for: std::max

#include "engine/render/render_scale_governor.h"  // Required for: RenderScaleGovernor

namespace eng {
namespace {

using G = RenderScaleGovernor;
constexpr int CEILING = 1'500'000;

// Feeds `seconds` of frames of `ms` each; true when any changed the budget.
bool Feed(G& g, double ms, double seconds) {
    bool changed = false;
    for (double t = 0; t < seconds * 1000.0; t += ms) changed |= g.OnFrame(ms);
    return changed;
}

// A page whose frame time grows with the pixels drawn: `fixedMs` plus `msPerMegapixel`, never
// faster than the display's 60 Hz.
double FrameMs(const G& g, double fixedMs, double msPerMegapixel) {
    return std::max(fixedMs + msPerMegapixel * g.pixels() / 1e6, 1000.0 / 60.0);
}

TEST(RenderScaleGovernorTest, StartsAtTheCeilingAndStaysThereWhileFramesAreFast) {
    G g;
    g.SetCeiling(CEILING);
    EXPECT_EQ(g.pixels(), CEILING);
    EXPECT_FALSE(Feed(g, 1000.0 / 60.0, 30));
    EXPECT_EQ(g.pixels(), CEILING);
}

TEST(RenderScaleGovernorTest, LongFramesLowerTheBudgetDownToTheFloorAndNoFurther) {
    struct Case {
        double ms;
        double wantMaxShare;  // of the ceiling after one judged window
    };
    // A slightly long frame takes the smallest step; a very long one the largest.
    const Case cases[] = {
        {40, G::MAX_LOWER_STEP}, {60, G::ROOM_FRAME_MS / 60 + 1e-6}, {200, G::MIN_LOWER_STEP}};
    for (const Case& c : cases) {
        G g;
        g.SetCeiling(CEILING);
        EXPECT_TRUE(Feed(g, c.ms, 1.0)) << c.ms << " ms";
        EXPECT_LE(g.pixels(), CEILING * c.wantMaxShare) << c.ms << " ms";
        EXPECT_GE(g.pixels(), CEILING * G::MIN_LOWER_STEP - 1) << c.ms << " ms";
        Feed(g, c.ms, 60);
        EXPECT_EQ(g.pixels(), g.floor()) << c.ms << " ms";
        EXPECT_EQ(g.floor(), static_cast<int>(CEILING * G::FLOOR_FRACTION));
    }
}

TEST(RenderScaleGovernorTest, TheWindowAfterAChangeIsNotJudged) {
    G g;
    g.SetCeiling(CEILING);
    Feed(g, 100, 0.5);  // one window: lowered
    const int lowered = g.pixels();
    ASSERT_LT(lowered, CEILING);
    EXPECT_FALSE(Feed(g, 100, 0.45));  // frames still in flight at the old size
    EXPECT_EQ(g.pixels(), lowered);
    EXPECT_TRUE(Feed(g, 100, 0.6));
    EXPECT_LT(g.pixels(), lowered);
}

TEST(RenderScaleGovernorTest, RoomRaisesTheBudgetStepByStepBackToTheCeiling) {
    G g;
    g.SetCeiling(CEILING);
    Feed(g, 200, 10);
    ASSERT_EQ(g.pixels(), g.floor());
    // One window with room is not enough; two in a row are.
    EXPECT_FALSE(Feed(g, 16, 0.5));  // the settling window after the last lowering...
    EXPECT_FALSE(Feed(g, 16, 0.5));  // ...and the first with room
    const int before = g.pixels();
    EXPECT_TRUE(Feed(g, 16, 0.5));
    EXPECT_LE(g.pixels(), static_cast<int>(before * G::RAISE_STEP) + 1);
    Feed(g, 16, 30);
    EXPECT_EQ(g.pixels(), CEILING);
}

TEST(RenderScaleGovernorTest, FramesNearTheTargetNeitherRaiseNorLower) {
    // 30 frames a second on a 60 Hz display alternate with the odd 60 Hz frame: the rate is
    // held, and a raise would be expected to lose it.
    G g;
    g.SetCeiling(CEILING);
    bool changed = false;
    for (int i = 0; i < 2000; ++i) changed |= g.OnFrame(i % 5 == 0 ? 1000.0 / 60 : 1000.0 / 30);
    EXPECT_FALSE(changed);
    EXPECT_EQ(g.pixels(), CEILING);
}

TEST(RenderScaleGovernorTest, SettlesWithoutGoingUpAndDownOnAPageWhoseFramesGrowWithPixels) {
    struct Case {
        double fixedMs, msPerMegapixel;
    };
    // Fill-bound, mostly fixed cost, and in between; each can hold 30 fps somewhere above the
    // floor.
    const Case cases[] = {{5, 40}, {20, 12}, {10, 25}};
    for (const Case& c : cases) {
        G g;
        g.SetCeiling(CEILING);
        int changes = 0;
        for (double t = 0; t < 60'000;) {
            const double ms = FrameMs(g, c.fixedMs, c.msPerMegapixel);
            changes += g.OnFrame(ms) ? 1 : 0;
            t += ms;
        }
        // Settled: the last half minute changes nothing and holds the rate.
        int lateChanges = 0;
        double frames = 0, total = 0;
        for (; total < 30'000; ++frames) {
            const double ms = FrameMs(g, c.fixedMs, c.msPerMegapixel);
            lateChanges += g.OnFrame(ms) ? 1 : 0;
            total += ms;
        }
        const double fps = frames * 1000.0 / total;
        EXPECT_LE(lateChanges, 3) << c.fixedMs << " + " << c.msPerMegapixel << " ms/Mpx";
        EXPECT_GE(fps, 1000.0 / G::LONG_FRAME_MS) << c.fixedMs << " + " << c.msPerMegapixel;
        EXPECT_LE(changes, 12) << c.fixedMs << " + " << c.msPerMegapixel;
    }
}

TEST(RenderScaleGovernorTest, ARaiseThatRunsLongIsNotRetriedForAWhile) {
    G g;
    g.SetCeiling(CEILING);
    Feed(g, 60, 3);  // lowered a few times
    const int lowered = g.pixels();
    for (int i = 0; i < 1000 && g.pixels() == lowered; ++i) g.OnFrame(16);  // room: a raise
    const int raised = g.pixels();
    ASSERT_GT(raised, lowered);
    Feed(g, 16, 0.5);                // its settling window
    ASSERT_TRUE(Feed(g, 40, 0.55));  // judged: too long, lowered again
    const int after = g.pixels();
    Feed(g, 16, 0.5 * G::FAILED_RAISE_HOLD_MS / 1000.0);  // room, but within the hold
    EXPECT_LT(g.pixels(), raised);
    EXPECT_GE(g.pixels(), after);
    Feed(g, 16, G::FAILED_RAISE_HOLD_MS / 1000.0);  // the hold has passed
    EXPECT_GE(g.pixels(), raised);
}

TEST(RenderScaleGovernorTest, PausedOrLoadingIntervalsAreLeftOut) {
    G g;
    g.SetCeiling(CEILING);
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(g.OnFrame(5000));  // a hidden page, a load
    EXPECT_FALSE(g.OnFrame(-1));
    EXPECT_EQ(g.pixels(), CEILING);
}

TEST(RenderScaleGovernorTest, ACeilingChangeKeepsALoweredBudgetBelowIt) {
    struct Case {
        bool lowered;  // frames ran long before the change
        int newCeiling;
        int want;  // -1: the budget as it was
    };
    const Case cases[] = {
        {false, 800'000, 800'000},      // the low-quality setting, on a fast page
        {false, 2'000'000, 2'000'000},  // and back: an unlowered budget follows
        {true, 2'000'000, -1},          // a lowered one climbs back on its own
        {true, 100'000, 100'000},       // a ceiling below the lowered budget
    };
    for (const Case& c : cases) {
        G g;
        g.SetCeiling(CEILING);
        if (c.lowered) Feed(g, 60, 0.6);
        const int before = g.pixels();
        g.SetCeiling(c.newCeiling);
        EXPECT_EQ(g.pixels(), c.want < 0 ? before : c.want) << c.newCeiling;
        EXPECT_EQ(g.ceiling(), c.newCeiling);
    }
}

}  // namespace
}  // namespace eng
