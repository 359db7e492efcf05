// The arena tutorial: its steps, their events, the quest panel's texts in both languages.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"    // Required for: GameObject, CreateGameObject
#include "engine/ui/widgets.h"           // Required for: Text
#include "forge_test_support.h"          // Required for: ForgeTest
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep

namespace game {
namespace {

using Step = TutorialQuests::TutorialStep;

// Records every raise of an event and the step the tutorial showed at that moment.
struct StepRecorder {
    // Must be set before the first raise, since OnRaised reads through it without a check; Listen
    // does this before it subscribes.
    const TutorialQuests* tutorial = nullptr;
    std::vector<Step> seen;
    void OnRaised() { seen.push_back(tutorial->CurrentStep()); }
};

// The title and progress pointers are filled even when MakeTutorial leaves a widget unwired, so a
// test can check that its text stayed untouched.
struct QuestPanel {
    TutorialQuests* quests = nullptr;
    eng::GameObject* panel = nullptr;
    eng::Text* title = nullptr;
    eng::Text* progress = nullptr;
};

class TutorialQuestsTest : public ForgeTest {
protected:
    // A tutorial wired as the arena's HUD wires it, its panel hidden as the scene leaves it.
    // Each widget can be left out. Runs its Start.
    QuestPanel MakeTutorial(bool withTitle = true, bool withProgress = true,
                            int32_t requiredUses = 5) {
        QuestPanel q;
        {
            // The batch's scope closes after the fields are wired and before the frame runs, so
            // the tutorial's Start finds its panel and texts in place.
            eng::AwakeBatch batch;
            eng::GameObject* obj = eng::CreateGameObject("TutorialQuests");
            q.quests = obj->AddComponent<TutorialQuests>();
            q.panel = eng::CreateGameObject("QuestPanel");
            q.panel->SetActive(false);
            // The placeholder texts match no quest text, so finding one later proves that the
            // tutorial never wrote to that widget.
            q.title = eng::CreateGameObject("Title")->AddComponent<eng::Text>("scene title");
            q.progress =
                eng::CreateGameObject("Progress")->AddComponent<eng::Text>("scene progress");
            q.quests->questPanel = q.panel;
            if (withTitle) q.quests->questTitleText = q.title;
            if (withProgress) q.quests->questProgressText = q.progress;
            q.quests->requiredForgeUses = requiredUses;
        }
        RunFrames(1);
        return q;
    }

    // Call it after MakeTutorial and before the uses or kills to be recorded, since earlier raises
    // are not seen. The events get the addresses of the fixture's two recorders.
    void Listen(const QuestPanel& q) {
        forgeDone.tutorial = tutorialDone.tutorial = q.quests;
        q.quests->onForgeQuestCompleted.Subscribe<&StepRecorder::OnRaised>(&forgeDone);
        q.quests->onTutorialCompleted.Subscribe<&StepRecorder::OnRaised>(&tutorialDone);
    }

    static void UseForge(TutorialQuests* t, int times) {
        for (int i = 0; i < times; ++i) t->RegisterForgeUse();
    }

    // GoogleTest builds a new fixture object for each test, so both recorders start empty.
    StepRecorder forgeDone;
    StepRecorder tutorialDone;
};

TEST_F(TutorialQuestsTest, StartShowsThePanelWithTheForgeQuest) {
    QuestPanel q = MakeTutorial();
    // MakeTutorial hid the panel before the frame ran, so an active panel here is the work of
    // Start.
    EXPECT_TRUE(q.panel->activeSelf());
    EXPECT_EQ(q.quests->CurrentStep(), Step::ForgeFiveTimes);
    EXPECT_TRUE(q.quests->IsTutorialActive());
    EXPECT_EQ(q.title->text(), "Use the Forge");
    EXPECT_EQ(q.progress->text(), "0 / 5");
}

struct ForgeUseCase {
    int uses;
    Step step;
    const char* title;
    const char* progress;
    // Total raises of the forge event over all the uses, not per use.
    size_t forgeEvents;
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter; without it
// the struct would print as raw bytes.
void PrintTo(const ForgeUseCase& c, std::ostream* os) {
    *os << c.uses << " forge uses";
}

// WithParamInterface is used and not TestWithParam, because the fixture already has testing::Test
// as a base and TestWithParam would bring in a second one.
class TutorialForgeUseTest : public TutorialQuestsTest,
                             public ::testing::WithParamInterface<ForgeUseCase> {};

TEST_P(TutorialForgeUseTest, ForgeUsesCountUntilTheFifthThenTheDummyQuestStays) {
    const ForgeUseCase& c = GetParam();
    QuestPanel q = MakeTutorial();
    Listen(q);
    UseForge(q.quests, c.uses);
    EXPECT_EQ(q.quests->CurrentStep(), c.step);
    EXPECT_EQ(q.title->text(), c.title);
    EXPECT_EQ(q.progress->text(), c.progress);
    EXPECT_EQ(forgeDone.seen.size(), c.forgeEvents);
    for (Step seen : forgeDone.seen) EXPECT_EQ(seen, Step::KillDummy);  // set before the raise
    EXPECT_TRUE(tutorialDone.seen.empty());
}

// 4 and 5 sit on either side of the threshold. With 9, the four extra uses neither raise the event
// again nor move the dummy quest's "0 / 1".
INSTANTIATE_TEST_SUITE_P(
    Uses, TutorialForgeUseTest,
    ::testing::Values(ForgeUseCase{1, Step::ForgeFiveTimes, "Use the Forge", "1 / 5", 0},
                      ForgeUseCase{4, Step::ForgeFiveTimes, "Use the Forge", "4 / 5", 0},
                      ForgeUseCase{5, Step::KillDummy, "Defeat the Target", "0 / 1", 1},
                      ForgeUseCase{9, Step::KillDummy, "Defeat the Target", "0 / 1", 1}));

TEST_F(TutorialQuestsTest, TheRequiredUsesComeFromTheScene) {
    // With 2 in place of 5, the first use only changes the counter and the second already moves on
    // to the dummy quest.
    QuestPanel q = MakeTutorial(true, true, 2);
    UseForge(q.quests, 1);
    EXPECT_EQ(q.progress->text(), "1 / 2");
    UseForge(q.quests, 1);
    EXPECT_EQ(q.quests->CurrentStep(), Step::KillDummy);
}

TEST_F(TutorialQuestsTest, AKillBeforeTheDummyStepCountsForNothing) {
    QuestPanel q = MakeTutorial();
    Listen(q);
    q.quests->RegisterDummyKilled();
    EXPECT_EQ(q.quests->CurrentStep(), Step::ForgeFiveTimes);
    EXPECT_TRUE(tutorialDone.seen.empty());
    EXPECT_TRUE(q.panel->activeSelf());
}

TEST_F(TutorialQuestsTest, TheDummyKillCompletesOnceAndHidesThePanel) {
    QuestPanel q = MakeTutorial();
    Listen(q);
    UseForge(q.quests, 5);

    q.quests->RegisterDummyKilled();
    EXPECT_EQ(q.quests->CurrentStep(), Step::Completed);
    EXPECT_FALSE(q.quests->IsTutorialActive());
    EXPECT_FALSE(q.panel->activeSelf());
    // Comparing the whole list checks two things at once: there was a single raise, and the step
    // was already Completed when it came.
    EXPECT_EQ(tutorialDone.seen, std::vector<Step>{Step::Completed});

    q.quests->RegisterDummyKilled();
    // Five more uses would be enough to finish the forge quest again if they still counted, so the
    // unchanged event count shows that they are ignored.
    UseForge(q.quests, 5);
    EXPECT_EQ(tutorialDone.seen.size(), 1u);
    EXPECT_EQ(forgeDone.seen.size(), 1u);
    EXPECT_EQ(q.title->text(), "Defeat the Target");  // nothing written once completed
}

TEST_F(TutorialQuestsTest, TheStoredLanguageChoosesTheTexts) {
    // Set before the tutorial exists, so the first texts written at Start are already Russian,
    // with no language switch involved.
    Loc::SetLanguage(Lang::RU);
    QuestPanel q = MakeTutorial();
    EXPECT_EQ(q.title->text(), "Используйте кузницу");
    EXPECT_EQ(q.progress->text(), "0 / 5");
    UseForge(q.quests, 5);
    EXPECT_EQ(q.title->text(), "Убейте цель");
    EXPECT_EQ(q.progress->text(), "0 / 1");
}

struct LanguageSwitchCase {
    int forgeUses;
    bool killDummy;
    const char* titleAfterSwitch;  // after switching to Russian
};

void PrintTo(const LanguageSwitchCase& c, std::ostream* os) {
    *os << c.forgeUses << " forge uses" << (c.killDummy ? ", dummy killed" : "");
}

class TutorialLanguageTest : public TutorialQuestsTest,
                             public ::testing::WithParamInterface<LanguageSwitchCase> {};

TEST_P(TutorialLanguageTest, ASwitchRewritesTheTitleWhileTheTutorialRuns) {
    const LanguageSwitchCase& c = GetParam();
    QuestPanel q = MakeTutorial();
    UseForge(q.quests, c.forgeUses);
    if (c.killDummy) q.quests->RegisterDummyKilled();
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(q.title->text(), c.titleAfterSwitch);
}

// Two uses leave the forge quest showing and five the dummy quest, so each row expects that
// quest's Russian title. In the last row the tutorial is completed, and the switch leaves the
// English title as it was.
INSTANTIATE_TEST_SUITE_P(Steps, TutorialLanguageTest,
                         ::testing::Values(LanguageSwitchCase{2, false, "Используйте кузницу"},
                                           LanguageSwitchCase{5, false, "Убейте цель"},
                                           LanguageSwitchCase{5, true, "Defeat the Target"}));

TEST_F(TutorialQuestsTest, ADisabledTutorialDoesNotListenToTheLanguage) {
    QuestPanel q = MakeTutorial();
    // Counted relative to the total, so the test does not depend on how many other listeners the
    // event has; the one subtracted is the tutorial's.
    const int others = Loc::OnLanguageChanged.listenerCount() - 1;
    q.quests->SetEnabled(false);
    EXPECT_EQ(Loc::OnLanguageChanged.listenerCount(), others);
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(q.title->text(), "Use the Forge");

    q.quests->SetEnabled(true);  // listens again, once
    EXPECT_EQ(Loc::OnLanguageChanged.listenerCount(), others + 1);
    // The language is already Russian at this point, so going through English first makes the next
    // call a real change.
    Loc::SetLanguage(Lang::EN);
    Loc::SetLanguage(Lang::RU);
    EXPECT_EQ(q.title->text(), "Используйте кузницу");
}

// The title governs both texts: without it the progress text is not written either, even though it
// is wired. The steps and the forge event do not depend on the widgets.
TEST_F(TutorialQuestsTest, WithoutATitleNothingIsWrittenButTheStepsAdvance) {
    QuestPanel q = MakeTutorial(false, true);
    Listen(q);
    UseForge(q.quests, 5);
    EXPECT_EQ(q.quests->CurrentStep(), Step::KillDummy);
    EXPECT_EQ(forgeDone.seen.size(), 1u);
    EXPECT_EQ(q.progress->text(), "scene progress");
    EXPECT_EQ(q.title->text(), "scene title");
}

// The reverse does not hold: a missing progress text leaves the title working.
TEST_F(TutorialQuestsTest, WithoutAProgressTextTheTitleIsStillWritten) {
    QuestPanel q = MakeTutorial(true, false);
    UseForge(q.quests, 5);
    EXPECT_EQ(q.title->text(), "Defeat the Target");
    EXPECT_EQ(q.progress->text(), "scene progress");
}

TEST_F(TutorialQuestsTest, WithoutAPanelTheTutorialStillCompletes) {
    auto* quests = eng::CreateGameObject("TutorialQuests")->AddComponent<TutorialQuests>();
    RunFrames(1);  // nothing wired at all
    // requiredForgeUses keeps the component's own default here. Five uses must reach the dummy
    // step, or the kill below would be ignored and Completed never reached.
    UseForge(quests, 5);
    quests->RegisterDummyKilled();
    EXPECT_EQ(quests->CurrentStep(), Step::Completed);
}

}  // namespace
}  // namespace game
