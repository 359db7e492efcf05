// The time manager: flag priorities, the scale it sets, and which manager is Instance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"          // Required for: Time
#include "engine/scene/game_object.h"  // Required for: CreateGameObject, Destroy
#include "engine/scene/scene.h"        // Required for: SceneManager
#include "game/hud/time_manager.h"     // Required for: TimeManager
#include "hud_fixture.h"               // Required for: HudTest

namespace game {
namespace {

using eng::Time;

// Each call to MakeTimeManager creates another object with its own TimeManager, so a test can hold
// two at once; the one created last is what Instance returns.
class TimeManagerTest : public HudTest {
protected:
    static TimeManager* MakeTimeManager() {
        return eng::CreateGameObject("TimeManager")->AddComponent<TimeManager>();
    }
};

enum class Op { FastOn, FastOff, Toggle, PauseOn, PauseOff, PopupOn, PopupOff };

struct Step {
    Op op;
    float scale;  // time scale right after the step
};

// The steps run in order on one manager, so each expected scale depends on the flags left set by
// the earlier steps, not on its own op alone.
struct PriorityCase {
    const char* name;
    std::vector<Step> steps;
};

void Apply(TimeManager& tm, Op op) {
    switch (op) {
        case Op::FastOn:
            tm.SetFastForward(true);
            break;
        case Op::FastOff:
            tm.SetFastForward(false);
            break;
        case Op::Toggle:
            tm.ToggleFastForward();
            break;
        case Op::PauseOn:
            tm.SetPaused(true);
            break;
        case Op::PauseOff:
            tm.SetPaused(false);
            break;
        case Op::PopupOn:
            tm.SetForgePopupActive(true);
            break;
        case Op::PopupOff:
            tm.SetForgePopupActive(false);
            break;
    }
}

// The rows pin the order pause (0), popup (0.3), fast-forward (2), then 1. In the row that pauses
// first, the popup and fast-forward flags change while the scale stays 0; the popup is closed
// again before PauseOff, so fast-forward is the flag left and the scale becomes 2.
TEST_F(TimeManagerTest, TheFirstMatchingFlagDecidesTheScale) {
    const std::vector<PriorityCase> cases = {
        {"fast-forward, pause, continue",
         {{Op::FastOn, 2}, {Op::PauseOn, 0}, {Op::PauseOff, 2}, {Op::FastOff, 1}}},
        {"popup while fast-forward", {{Op::FastOn, 2}, {Op::PopupOn, 0.3f}, {Op::PopupOff, 2}}},
        {"pause over an open popup",
         {{Op::PopupOn, 0.3f}, {Op::PauseOn, 0}, {Op::PauseOff, 0.3f}, {Op::PopupOff, 1}}},
        {"pause, then popup and fast-forward under it",
         {{Op::PauseOn, 0},
          {Op::PopupOn, 0},
          {Op::FastOn, 0},
          {Op::PopupOff, 0},
          {Op::PauseOff, 2}}},
        {"fast-forward switched off under a pause",
         {{Op::FastOn, 2}, {Op::PauseOn, 0}, {Op::FastOff, 0}, {Op::PauseOff, 1}}},
        {"toggle twice", {{Op::Toggle, 2}, {Op::Toggle, 1}}},
    };
    for (const PriorityCase& c : cases) {
        eng::test::ResetEngine();
        // The scale is static state of Time, and a row can end away from 1, as the popup row does
        // at 2, so each row sets its own starting value.
        Time::SetTimeScale(1);
        TimeManager* tm = MakeTimeManager();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Apply(*tm, c.steps[i].op);
            EXPECT_FLOAT_EQ(Time::TimeScale(), c.steps[i].scale) << c.name << ", step " << i;
        }
    }
}

TEST_F(TimeManagerTest, TheFastForwardFlagSurvivesAPauseAndAPopup) {
    TimeManager* tm = MakeTimeManager();
    EXPECT_TRUE(tm->ToggleFastForward());
    tm->SetPaused(true);
    tm->SetForgePopupActive(true);
    EXPECT_TRUE(tm->IsFastForward());
    EXPECT_TRUE(tm->IsPaused());
    EXPECT_TRUE(tm->IsForgePopupOpen());
    EXPECT_FALSE(tm->ToggleFastForward());  // the toggle reports the new flag
    EXPECT_FALSE(tm->IsFastForward());
    // Fast-forward was just switched off, yet the scale is 0 and not 1, because the pause is still
    // set and outranks the rest.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
}

TEST_F(TimeManagerTest, ASlowMotionRunsItsRealSecondsOutsidePausesThenGivesBackTheSpeed) {
    TimeManager* tm = MakeTimeManager();
    tm->SetFastForward(true);
    tm->StartSlowMotion(1.0f);  // 60 frames of 1/60 s
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
    // 0.2 s is 12 frames, so if this call replaced the first one, the slow motion would be over
    // before the check after 30 frames.
    tm->StartSlowMotion(0.2f);  // a shorter one does not cut it short
    RunFrames(30);
    EXPECT_TRUE(tm->IsSlowMotion());
    tm->SetPaused(true);  // the pause button still stops the game, and the slow motion's clock
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0);
    // 120 frames are 2 s, twice the whole slow motion. Had the pause used up its time, the scale
    // after unpausing would be 2 and not 0.3.
    RunFrames(120);
    tm->SetPaused(false);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
    tm->SetForgePopupActive(true);
    // An open popup during a slow motion gives 0.3, not 0.09: the two slowdowns do not multiply.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.3f);
    tm->SetForgePopupActive(false);
    // With the 30 frames before the pause this makes 62 unpaused frames, just past the 60 that
    // last 1 s.
    RunFrames(32);
    EXPECT_FALSE(tm->IsSlowMotion());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);  // fast-forward again, as before the slow motion
}

TEST_F(TimeManagerTest, TheSceneSetMultipliersAreTheOnesApplied) {
    TimeManager* tm = MakeTimeManager();
    // Both values differ from the 2 and 0.3 that the other tests see, so the defaults cannot pass
    // here. They are assigned before the flags are set, so the setters work with them.
    tm->fastSpeedMultiplier = 3.5f;
    tm->forgeSlowMultiplier = 0.5f;
    tm->SetFastForward(true);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 3.5f);
    tm->SetForgePopupActive(true);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.5f);
}

TEST_F(TimeManagerTest, ALaterManagerTakesInstanceAndResetsTheScale) {
    TimeManager* first = MakeTimeManager();
    EXPECT_EQ(TimeManager::Instance(), first);
    first->SetFastForward(true);
    ASSERT_FLOAT_EQ(Time::TimeScale(), 2);

    TimeManager* second = MakeTimeManager();
    EXPECT_EQ(TimeManager::Instance(), second);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_FALSE(second->IsFastForward());

    eng::Destroy(first->gameObject());  // the replaced one leaving does not clear Instance
    RunFrames(1);
    EXPECT_EQ(TimeManager::Instance(), second);
    // Only the manager that currently holds Instance clears it when destroyed.
    eng::Destroy(second->gameObject());
    RunFrames(1);
    EXPECT_EQ(TimeManager::Instance(), nullptr);
}

TEST_F(TimeManagerTest, FastForwardOutlivesALevelUntilTheNextLevelsManagerStarts) {
    eng::SceneManager::Register("fast", [] { MakeTimeManager()->SetFastForward(true); });
    eng::SceneManager::Register("bare", [] { eng::CreateGameObject("Ground"); });
    eng::SceneManager::Register("next", [] { MakeTimeManager(); });
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("fast"));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);

    eng::SceneManager::LoadScene("bare");
    RunFrames(1);
    // With no manager left, the 2 checked next is what the old level left in Time; the bare scene
    // has nothing that resets it.
    EXPECT_EQ(TimeManager::Instance(), nullptr);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 2);

    eng::SceneManager::LoadScene("next");
    RunFrames(1);
    ASSERT_NE(TimeManager::Instance(), nullptr);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

}  // namespace
}  // namespace game
