// The school day's rules: the period clock, the police countdown, the verdict and the grades.
#include <gtest/gtest.h>

#include "engine/core/time.h"             // Required for: Time
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject
#include "engine/scene/scene.h"           // Required for: SceneManager, AwakeBatch
#include "engine/ui/widgets.h"            // Required for: Text
#include "game/player/ik.h"               // Required for: IK
#include "game/school/end_screen.h"       // Required for: Verdict, EndScreen, DecideVerdict
#include "game/school/police_manager.h"   // Required for: PoliceManager, FormatPoliceTime
#include "game/school/school_schedule.h"  // Required for: SchoolSchedule, SchoolPeriod
#include "game_fixture.h"                 // Required for: GameTest

namespace game {
namespace {

// Steps the school's components through simulated frames and checks their public state, while the
// pure functions for the verdict, the grades and the countdown text are checked from tables
// without a fixture. Tests that need widgets assign them inside an AwakeBatch, so the component
// wakes with its references set. The countdown feeds the end screen: when its time is used up, the
// next frame shows the screen. The end screen then turns its counters, the play time and the
// knife's state into a verdict and letters.
class SchoolRulesTest : public GameTest {
protected:
    void TearDown() override {
        // The time scale is global and some tests set it to 0; left there, it would freeze the
        // clock of whatever test runs next.
        eng::Time::SetTimeScale(1);
        GameTest::TearDown();
    }
    // Runs whole seconds at 60 frames each.
    void RunSeconds(int s) { RunFrames(60 * s); }
};

TEST_F(SchoolRulesTest, TheDayAlternatesLessonsAndBreaksAfterTheOpening) {
    auto* schedule = eng::CreateGameObject("Schedule")->AddComponent<SchoolSchedule>();
    struct Check {
        int atSecond;  // a second off each change, so the frame clock's rounding cannot matter
        SchoolPeriod period;
    };
    // The limits follow from the durations: the Opening lasts 120 s, a lesson 180 s and a break
    // 120 s, so the changes fall at 120, 300, 420 and 600 s.
    const Check checks[] = {
        {119, SchoolPeriod::Opening},   {121, SchoolPeriod::ClassTime},
        {299, SchoolPeriod::ClassTime}, {301, SchoolPeriod::BreakTime},
        {419, SchoolPeriod::BreakTime}, {421, SchoolPeriod::ClassTime},
        {599, SchoolPeriod::ClassTime}, {601, SchoolPeriod::BreakTime},
    };
    int at = 0;
    for (const Check& c : checks) {
        // Only the difference from the previous check is run (119 s, then 2 s, then 178 s), so one
        // schedule lives through the whole table.
        RunSeconds(c.atSecond - at);
        at = c.atSecond;
        EXPECT_EQ(schedule->CurrentPeriod(), c.period) << "at " << at << " s";
    }
    EXPECT_EQ(SchoolSchedule::Instance(), schedule);
}

TEST_F(SchoolRulesTest, AChangeRestartsTheTimerAndDropsTheOvershoot) {
    // With this frame length RunSeconds would no longer mean seconds, so the loop below steps
    // single frames until the period changes.
    platform = eng::HeadlessPlatform(1080, 1920, 0.7f);  // long frames overshoot the limits
    auto* schedule = eng::CreateGameObject("Schedule")->AddComponent<SchoolSchedule>();
    while (schedule->CurrentPeriod() == SchoolPeriod::Opening) RunFrames(1);
    // Exactly zero, not the remainder past the limit: the lesson starts with its full duration
    // however late the frame came.
    EXPECT_EQ(schedule->periodTimer(), 0.0f);
    EXPECT_FLOAT_EQ(schedule->TimeLeftInPeriod(), SchoolSchedule::CLASS_DURATION);
}

TEST_F(SchoolRulesTest, SetPeriodKeepsTheTimeSpentAndPauseHoldsTheClock) {
    auto* schedule = eng::CreateGameObject("Schedule")->AddComponent<SchoolSchedule>();
    RunSeconds(100);  // 100 s of the Opening count against the lesson: it ends 80 s later
    // SetPeriod leaves the timer at 100 s, so 79 s more make 179 s, one short of the lesson's 180
    // s.
    schedule->SetPeriod(SchoolPeriod::ClassTime);
    RunSeconds(79);
    EXPECT_EQ(schedule->CurrentPeriod(), SchoolPeriod::ClassTime);
    // If the five paused seconds counted, the timer would reach 184 s and the break would already
    // have begun.
    eng::Time::SetTimeScale(0);
    RunSeconds(5);
    EXPECT_EQ(schedule->CurrentPeriod(), SchoolPeriod::ClassTime);
    eng::Time::SetTimeScale(1);
    RunSeconds(2);
    EXPECT_EQ(schedule->CurrentPeriod(), SchoolPeriod::BreakTime);
    // Closing has no successor: it outlasts ten minutes, and its time left reads 0 instead of
    // going negative.
    schedule->SetPeriod(SchoolPeriod::Closing);
    RunSeconds(600);
    EXPECT_EQ(schedule->CurrentPeriod(), SchoolPeriod::Closing);
    EXPECT_EQ(schedule->TimeLeftInPeriod(), 0.0f);
}

TEST_F(SchoolRulesTest, ALaterScheduleGoesAway) {
    auto* first = eng::CreateGameObject("Schedule")->AddComponent<SchoolSchedule>();
    eng::GameObject* second = eng::CreateGameObject("Schedule 2");
    second->AddComponent<SchoolSchedule>();
    // The duplicate is looked for after a full frame, so its removal may be deferred until then;
    // the first instance must stay registered.
    RunFrames(1);
    EXPECT_EQ(SchoolSchedule::Instance(), first);
    EXPECT_EQ(eng::FindObjectByName("Schedule 2"), nullptr);
}

class PoliceTest : public SchoolRulesTest {
protected:
    // The end screen and the text exist before the batch opens, and the batch closes when SetUp
    // returns, so the countdown wakes last with both widgets assigned. The text is a child of the
    // panel and is hidden and shown with it.
    void SetUp() override {
        SchoolRulesTest::SetUp();
        eng::GameObject* end = eng::CreateGameObject("End");
        screen = end->AddComponent<EndScreen>();
        panel = eng::CreateGameObject("Panel");
        text = eng::CreateGameObject("Text", &panel->transform())->AddComponent<eng::Text>();
        eng::AwakeBatch batch;  // the scene sets the widgets before the countdown wakes
        police = eng::CreateGameObject("Police")->AddComponent<PoliceManager>();
        police->canvas = panel;
        police->text = text;
    }

    EndScreen* screen = nullptr;
    eng::GameObject* panel = nullptr;
    eng::Text* text = nullptr;
    PoliceManager* police = nullptr;
};

// The shown second is rounded up: one frame after the trigger 119.98 s are left and the text still
// says 02:00. The second trigger leaves about 109.97 s after its frame, shown as 01:50, and 49 s
// later 60.97 s show as 01:01.
TEST_F(PoliceTest, TheFirstTriggerShowsTwoMinutesAndEachLaterOneTakesTenSeconds) {
    EXPECT_FALSE(panel->activeSelf());
    RunSeconds(5);
    EXPECT_FALSE(police->isTriggered());
    police->Trigger();
    EXPECT_TRUE(panel->activeSelf());
    RunFrames(1);
    EXPECT_EQ(text->text(), "Police arrive in 02:00");
    police->Trigger();
    RunFrames(1);
    EXPECT_EQ(text->text(), "Police arrive in 01:50");
    RunSeconds(49);
    EXPECT_EQ(text->text(), "Police arrive in 01:01");
    EXPECT_FALSE(screen->IsShown());
}

TEST_F(PoliceTest, ThirteenTriggersBringThePoliceAtOnce) {
    // The first trigger sets 120 s and the twelve after it take 10 s each, which leaves exactly 0.
    for (int k = 0; k < 13; ++k) police->Trigger();
    EXPECT_FLOAT_EQ(police->timeToArrive(), 0.0f);
    EXPECT_FALSE(screen->IsShown());
    // Trigger only changes the time; the arrival is noticed in the frame update, so the screen is
    // still hidden before this frame.
    RunFrames(1);
    EXPECT_TRUE(screen->IsShown());
    EXPECT_EQ(text->text(), "Police arrive in 00:00");
}

TEST_F(PoliceTest, TheTextIsWrittenOncePerShownSecond) {
    police->Trigger();
    RunFrames(1);
    // Overwriting the text from outside reveals a write: the marker survives until the countdown
    // next sets the text.
    text->SetText("marker");
    RunFrames(30);  // 119.48 s: still shows 02:00, so nothing is written
    EXPECT_EQ(text->text(), "marker");
    // That makes 62 frames since the trigger, so 118.97 s are left and the shown second has
    // changed to 119.
    RunFrames(31);
    EXPECT_EQ(text->text(), "Police arrive in 01:59");
}

TEST_F(PoliceTest, PauseHoldsTheCountdown) {
    police->Trigger();
    eng::Time::SetTimeScale(0);
    // The 600 frames still run, but each has a scaled length of 0, so nothing is taken from the
    // 120 s.
    RunSeconds(10);
    EXPECT_FLOAT_EQ(police->timeToArrive(), 120.0f);
}

TEST(PoliceTimeText, FormatsMinutesAndSecondsWithTwoDigits) {
    struct Case {
        int seconds;
        const char* text;
    };
    // The values cover a whole minute, a carry into minutes (61 is 01:01), zero padding, and a
    // negative time, which is clamped to 00:00.
    for (const Case c : {Case{120, "Police arrive in 02:00"}, Case{61, "Police arrive in 01:01"},
                         Case{5, "Police arrive in 00:05"}, Case{0, "Police arrive in 00:00"},
                         Case{-3, "Police arrive in 00:00"}}) {
        char line[48];
        FormatPoliceTime(c.seconds, line, sizeof line);
        EXPECT_STREQ(line, c.text) << c.seconds;
    }
}

TEST(Verdict, TheFirstRowThatHoldsDecides) {
    const char* witness = "Witness remembered you and successfully escaped. You were arrested.";
    const char* weapon = "A weapon of murder found, you were arrested";
    const char* rivalFree =
        "The rival is too close to your Sempai. She escaped the destiny so do you.\nIt is a "
        "failure.";
    struct Case {
        int kills, rival, witnesses;
        bool knifeDestroyed;
        const char* title;
        const char* message;
    };
    // Order matters where several rows could apply. Three escaped witnesses with nobody killed
    // still give the rival's message, while after a kill one witness outweighs a dead rival and a
    // destroyed knife. A living rival is also named ahead of the knife when both count against the
    // player.
    const Case cases[] = {
        {0, 0, 0, false, "Defeat", rivalFree},  // nobody killed
        {0, 0, 3, false, "Defeat", rivalFree},  // witnesses of nothing
        {1, 1, 0, true, "Victory", ""},         // the rival, the knife gone
        {1, 1, 0, false, "Defeat", weapon},     // the rival, the knife found
        {1, 1, 1, true, "Defeat", witness},     // a witness escaped: whatever else
        {2, 0, 0, true, "Defeat", rivalFree},   // others killed, the rival lives
        {3, 1, 0, true, "Victory", ""},
    };
    for (const Case& c : cases) {
        const Verdict v = DecideVerdict(c.kills, c.rival, c.witnesses, c.knifeDestroyed);
        EXPECT_STREQ(v.title, c.title) << c.kills << c.rival << c.witnesses << c.knifeDestroyed;
        EXPECT_STREQ(v.message, c.message) << c.kills << c.rival << c.witnesses;
    }
}

TEST(Grades, EachKindIsALadderOfUpperBounds) {
    struct Case {
        int kind;
        float measure;
        const char* letter;
    };
    // Bounds are inclusive: for kind 0, 60 is still S and 60.01 is A, and past the last bound,
    // 140, comes F. Negative measures fall under the first bound and get S; a kind outside 0 to 2
    // gets F whatever the measure.
    const Case cases[] = {
        {0, 60.0f, "S"},   {0, 60.01f, "A"}, {0, 100.0f, "B"}, {0, 120.0f, "C"}, {0, 140.0f, "D"},
        {0, 140.01f, "F"}, {1, 0, "S"},      {1, -2, "S"},     {1, 1, "S"},      {1, 2, "A"},
        {1, 5, "D"},       {1, 6, "F"},      {2, 100, "S"},    {2, 101, "A"},    {2, 500, "D"},
        {2, 501, "F"},     {2, -50, "S"},    {3, 0, "F"},      {-1, 0, "F"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GradeFor(c.kind, c.measure), c.letter) << c.kind << " " << c.measure;
}

TEST_F(SchoolRulesTest, TheEndScreenShowsTheVerdictAndGradesFromItsCounters) {
    eng::GameObject* panel = eng::CreateGameObject("Panel");
    auto text = [panel](const char* n) {
        return eng::CreateGameObject(n, &panel->transform())->AddComponent<eng::Text>();
    };
    eng::Text *title = text("Title"), *message = text("Message"), *time = text("Time"),
              *accuracy = text("Accuracy"), *panic = text("Panic");
    EntityManager* em = MakeEntityManager();
    EndScreen* end = nullptr;
    {
        // The end screen hides its panel when it wakes, so the canvas must be assigned before this
        // batch closes.
        eng::AwakeBatch batch;
        end = eng::CreateGameObject("End")->AddComponent<EndScreen>();
        end->canvas = panel;
        end->titleText = title;
        end->defeatText = message;
        end->timeGradeText = time;
        end->accuracyGradeText = accuracy;
        end->panicGradeText = panic;
    }
    EXPECT_FALSE(panel->activeSelf());

    // Created after the end screen has woken, so the knife's state has to be read when the game
    // ends, not cached at wake.
    IK* knife = eng::CreateGameObject("Knife")->AddComponent<IK>();
    // One kill, of the rival, and an escape by someone who is no witness: only the undestroyed
    // knife stands between this and a victory.
    end->OnKill(true);
    end->OnPanic(150);
    end->OnEscape(false);
    // 85 s lies above the A bound and within the 100 s of B; the panic of 150 is past the 100 of S
    // and gets A.
    em->playTime = 85;
    end->OnGameEnd();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(title->text(), "Defeat");
    EXPECT_EQ(message->text(), "A weapon of murder found, you were arrested");
    EXPECT_EQ(time->text(), "B");
    EXPECT_EQ(accuracy->text(), "S");
    EXPECT_EQ(panic->text(), "A");

    knife->isKnifeDestroyed = true;
    end->OnGameEnd();
    EXPECT_EQ(title->text(), "Victory");
    EXPECT_EQ(message->text(), "");
    // Ending the game reads the counters without changing them, so a repeated call neither adds a
    // kill nor alters the verdict.
    end->OnGameEnd();  // again: the same
    EXPECT_EQ(title->text(), "Victory");
    EXPECT_EQ(end->kills(), 1);

    // A witness's escape turns the victory back into a defeat; the count of 1 also shows that the
    // earlier OnEscape(false) was not counted.
    end->OnEscape(true);
    end->OnGameEnd();
    EXPECT_EQ(title->text(), "Defeat");
    EXPECT_EQ(end->witnesses(), 1);
}

TEST_F(SchoolRulesTest, ContinueGoesBackToTheMainMenu) {
    bool homeBuilt = false;
    // The builder captures the local flag by reference, so the scene must be built while this test
    // is still running; the single frame after the click gives the load time to happen.
    eng::SceneManager::Register("home", [&homeBuilt] { homeBuilt = true; });
    auto* end = eng::CreateGameObject("End")->AddComponent<EndScreen>();
    end->OnContinueClick();
    RunFrames(1);
    EXPECT_TRUE(homeBuilt);
}

}  // namespace
}  // namespace game
