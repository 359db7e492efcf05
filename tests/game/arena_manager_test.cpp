// The arena: the dummy after the forge step, the first wave after the dummy, the clock, the
// bosses of every fifth minute, respawns at the gates and the boss body mirroring slot 1.
//
// The crowd's decision tick (which retires dead entities) is not driven here: where it would
// act, the tests do what it does, SetState(i, Inactive) followed by OnEntityDestroyed(i).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"   // Required for: Animator
#include "engine/core/random.h"          // Required for: Random, State
#include "engine/scene/game_object.h"    // Required for: GameObject, CreateGameObject, Destroy
#include "engine/ui/widgets.h"           // Required for: Text
#include "forge_test_support.h"          // Required for: ForgeTest
#include "game/arena/arena_manager.h"    // Required for: ArenaManager, LEFT_GATE_X, RIGHT_GATE_X
#include "game/arena/tutorial_quests.h"  // Required for: TutorialQuests, TutorialStep

namespace game {

// Runs an arena against a real crowd and tutorial and checks what it does to the slots, the clock
// text, the boss body, the sounds and the scene's look. The clock is set directly through this
// access class, so a boss minute takes two updates instead of minutes of frames. Most tests begin
// with StartArena, which plays the tutorial to its end and then clears the recorded sounds and
// looks, so later checks see only what the test itself caused. A death always takes two steps,
// Kill and then Retire, because the arena reacts differently to each.
class ArenaManagerTestAccess {
public:
    // Puts the clock at `seconds` and runs the clock text's update, as one frame would.
    static void ShowClockAt(ArenaManager& a, float seconds) {
        a._arenaSeconds = seconds;
        a.UpdateTimerUI();
    }
    static void SetMinute(ArenaManager& a, int32_t minute) { a._lastMinute = minute; }
    static Vec3 RandomGate(const ArenaManager& a) { return a.RandomGate(); }
};

namespace {

using Access = ArenaManagerTestAccess;
using Step = TutorialQuests::TutorialStep;

// The defaulted comparison lets a whole list of calls be checked at once, order and durations
// included.
struct EnvironmentCall {
    EnvironmentState state;
    float duration;
    bool operator==(const EnvironmentCall&) const = default;
};

// Stands in for the scene's look and only writes down the requests, so a test can also prove that
// no request was made.
struct RecordingEnvironment : StandIn<EnvironmentManager> {
    std::vector<EnvironmentCall> calls;
    void SetEnvironment(EnvironmentState state, float duration) override {
        calls.push_back({state, duration});
    }
};

// Text the arena never produces itself. As long as the clock still reads this, the arena has not
// written to it.
const char* const SCENE_CLOCK = "--:--";

class ArenaTestBase : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        crowd = MakeEntityManager();
    }
    void TearDown() override { ForgeTest::TearDown(); }

    // The arena as the level wires it: the tutorial first, the boss body hidden.
    void MakeArena(bool withTutorial) {
        {
            // Holds back the waking of the new components until the inner block closes. The arena
            // listens to its tutorial when it wakes, so the references assigned below must be in
            // place by then; the frame is run only after the block.
            eng::AwakeBatch batch;
            if (withTutorial)
                tutorial = eng::CreateGameObject("TutorialQuests")->AddComponent<TutorialQuests>();
            boss1 = eng::CreateGameObject("Boss1");
            boss1->SetActive(false);
            animator = boss1->AddComponent<eng::Animator>();
            eng::GameObject* obj = eng::CreateGameObject("ArenaManager");
            arena = obj->AddComponent<ArenaManager>();
            arena->tutorialQuests = tutorial;
            arena->timerText = eng::CreateGameObject("Timer")->AddComponent<eng::Text>(SCENE_CLOCK);
            arena->boss1 = boss1;
            arena->boss1_animator = animator;
        }
        RunFrames(1);
    }

    // A reference into the live pool: writing the state through it goes round SetState, so the
    // arena gets no notice of the change.
    HotData& Hot(int32_t i) { return crowd->GetPool()[i]; }
    EntityData& Data(int32_t i) { return crowd->GetDataPool()[i]; }
    std::string Clock() const { return arena->timerText->text(); }

    CountingLinks links;
    RecordingEnvironment environment;
    EntityManager* crowd = nullptr;
    // Stays null when the arena is made without a tutorial.
    TutorialQuests* tutorial = nullptr;
    ArenaManager* arena = nullptr;
    eng::GameObject* boss1 = nullptr;
    eng::Animator* animator = nullptr;
};

class ArenaManagerTest : public ArenaTestBase {
protected:
    void SetUp() override {
        ArenaTestBase::SetUp();
        MakeArena(true);
    }

    // Four uses do nothing; the fifth finishes the forge step and puts the training dummy into
    // slot 1.
    void UseForgeFiveTimes() {
        for (int i = 0; i < 5; ++i) tutorial->RegisterForgeUse();
    }
    // A strike's kill: no health left, the death animation starts.
    void Kill(int32_t i) {
        // Leaves the slot in its death animation. The arena still counts a boss in slot 1 as
        // present, and nothing is refilled until Retire.
        Data(i).health = 0;
        crowd->SetState(i, EntityState::Death);
    }
    // What the decision tick does when the death animation has played.
    void Retire(int32_t i) {
        // The order matters: the notice refills a wave slot at once, so setting Inactive
        // afterwards would wipe out the enemy that has just been placed.
        crowd->SetState(i, EntityState::Inactive);
        arena->OnEntityDestroyed(i);
    }
    // The tutorial done, the first wave standing, the records of it cleared.
    void StartArena() {
        // The dummy's end completes the tutorial and fills slots 2 to 29. The god roll charge it
        // gives is not cleared here, which is why later tests count 2 after a boss and not 1.
        UseForgeFiveTimes();
        Kill(1);
        Retire(1);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test's own
        // checks still run after it.
        ASSERT_EQ(tutorial->CurrentStep(), Step::Completed);
        links.sounds.clear();
        environment.calls.clear();
    }
    // A boss at 5:00, with the clock landing on it from 4:59.5.
    void SpawnBossAtFive() {
        Access::ShowClockAt(*arena, 299.5f);
        Access::ShowClockAt(*arena, 300.0f);
        ASSERT_TRUE(arena->isBossSpawned());
    }
    // The x and y are compared exactly because a gate uses the constants unchanged; only the depth
    // is random, anywhere between the two limits.
    void ExpectAtAGate(int32_t i) {
        const Vec3 p = Hot(i).position;
        EXPECT_TRUE(p.x == ArenaManager::LEFT_GATE_X || p.x == ArenaManager::RIGHT_GATE_X)
            << "slot " << i << " x " << p.x;
        EXPECT_EQ(p.y, ArenaManager::GATE_Y);
        EXPECT_GE(p.z, ArenaManager::GATE_Z_MIN);
        EXPECT_LE(p.z, ArenaManager::GATE_Z_MAX);
    }
};

TEST_F(ArenaManagerTest, WakeRegistersTheArenaListensToTheTutorialAndSetsTheDefaultLook) {
    EXPECT_EQ(ArenaManager::Instance(), arena);
    EXPECT_EQ(tutorial->onForgeQuestCompleted.listenerCount(), 1);
    EXPECT_EQ(tutorial->onTutorialCompleted.listenerCount(), 1);
    // One call in the whole list: waking asks for the default look once, and the frame run by
    // MakeArena adds nothing.
    EXPECT_EQ(environment.calls, (std::vector<EnvironmentCall>{{EnvironmentState::Default, 0.1f}}));
}

TEST_F(ArenaManagerTest, FourForgeUsesPlaceNothing) {
    for (int i = 0; i < 4; ++i) tutorial->RegisterForgeUse();
    EXPECT_EQ(Hot(1).state, EntityState::Inactive);
    EXPECT_FALSE(arena->isBossSpawned());
    EXPECT_FALSE(boss1->activeSelf());
    EXPECT_TRUE(links.sounds.empty());
}

TEST_F(ArenaManagerTest, TheFifthForgeUsePlacesTheTrainingDummy) {
    // A tint no fresh entity has, so the check for the default tint proves that placing the dummy
    // resets it.
    Hot(1).tint = {9, 9, 9, 9};
    UseForgeFiveTimes();

    EXPECT_TRUE(arena->isBossSpawned());
    EXPECT_EQ(Hot(1).state, EntityState::Dummy);
    EXPECT_EQ(Hot(1).typeId, 1);
    EXPECT_EQ(Hot(1).position, ArenaManager::BOSS_SPAWN);
    EXPECT_EQ(Hot(1).tint, Tint{});
    EXPECT_EQ(Data(1).level, 5);
    EXPECT_EQ(Data(1).health, 650.0f);
    EXPECT_EQ(Data(1).healthMax, 650.0f);
    EXPECT_EQ(Data(1).baseGold, 1);
    EXPECT_EQ(Data(1).baseExp, 1);
    EXPECT_EQ(Data(1).baseSp, 1);
    EXPECT_TRUE(boss1->activeSelf());
    EXPECT_EQ(boss1->transform().position(), ArenaManager::BOSS_SPAWN);
    EXPECT_EQ(links.sounds, std::vector<std::string>{"GhostSpawn"});
    EXPECT_EQ(environment.calls.size(), 1u);  // only the wake's: no boss look for the dummy
    EXPECT_EQ(ItemGenerator::GodRollCharges, 0);
}

// Frames pass both before and after the dummy appears. Slot 1 is moved by hand, yet the body stays
// at the spawn point, since mirroring starts only after the tutorial.
TEST_F(ArenaManagerTest, DuringTheTutorialTheClockStaysAtZeroAndTheBodyStays) {
    RunFrames(120);
    EXPECT_EQ(arena->arenaSeconds(), 0.0f);
    UseForgeFiveTimes();
    Hot(1).position = Vec3(-5.0f, 0.0f, -40.0f);
    RunFrames(120);
    EXPECT_EQ(arena->arenaSeconds(), 0.0f);
    EXPECT_EQ(Clock(), SCENE_CLOCK);
    EXPECT_EQ(boss1->transform().position(), ArenaManager::BOSS_SPAWN);
}

// The strike alone must not advance the tutorial: the step, the boss flag and the empty wave slots
// all wait until the slot is retired.
TEST_F(ArenaManagerTest, AStrikeOnTheDummyWaitsForItsDeathAnimation) {
    UseForgeFiveTimes();
    Kill(1);
    EXPECT_EQ(tutorial->CurrentStep(), Step::KillDummy);
    EXPECT_TRUE(arena->isBossSpawned());
    EXPECT_EQ(Hot(2).state, EntityState::Inactive);
    EXPECT_FALSE(animator->GetBool(ArenaManager::IsAttacking));
    EXPECT_FALSE(animator->GetBool(ArenaManager::IsWalking));
}

TEST_F(ArenaManagerTest, TheDummysEndCompletesTheTutorialAndBringsTheFirstWave) {
    UseForgeFiveTimes();
    Kill(1);
    Retire(1);

    EXPECT_EQ(tutorial->CurrentStep(), Step::Completed);
    EXPECT_FALSE(arena->isBossSpawned());
    EXPECT_FALSE(boss1->activeSelf());
    EXPECT_EQ(Hot(1).state, EntityState::Inactive);  // never refilled by the respawn rule
    EXPECT_EQ(ItemGenerator::GodRollCharges, 1);
    EXPECT_EQ(links.sounds, (std::vector<std::string>{"GhostSpawn", "GhostDeath"}));
    EXPECT_EQ(environment.calls.back(), (EnvironmentCall{EnvironmentState::Default, 3.5f}));
    EXPECT_EQ(environment.calls.size(), 2u);

    // With 28 enemies choosing between two gates, the chance that all pick the same one is about 1
    // in 134 million, so both sides can be demanded.
    bool left = false, right = false;
    for (int32_t i = 2; i < 30; ++i) {
        EXPECT_EQ(Hot(i).state, EntityState::Idle) << "slot " << i;
        EXPECT_EQ(Hot(i).typeId, 1);
        EXPECT_EQ(Data(i).level, 1);
        ExpectAtAGate(i);
        left |= Hot(i).position.x == ArenaManager::LEFT_GATE_X;
        right |= Hot(i).position.x == ArenaManager::RIGHT_GATE_X;
    }
    EXPECT_TRUE(left && right);
    // The first wave ends at slot 29, although the respawn rule also accepts slot 30.
    EXPECT_EQ(Hot(30).state, EntityState::Inactive);
    // Both subscriptions are dropped once the tutorial is over, so it cannot trigger the arena a
    // second time.
    EXPECT_EQ(tutorial->onForgeQuestCompleted.listenerCount(), 0);
    EXPECT_EQ(tutorial->onTutorialCompleted.listenerCount(), 0);
}

TEST_F(ArenaManagerTest, AGateIsOneForTheLeftAndZeroForTheRightWithARandomDepth) {
    for (int k = 0; k < 32; ++k) {
        // Rewinding the generator lets the test repeat the draws by hand: first the gate, then the
        // depth. Swapping the two draws in the arena would change the results and fail here.
        const eng::Random::State before = eng::Random::GetState();
        const Vec3 gate = Access::RandomGate(*arena);
        eng::Random::SetState(before);
        const int32_t pick = eng::Random::IntInclusive(0, 1);
        const float z = eng::Random::Range(ArenaManager::GATE_Z_MIN, ArenaManager::GATE_Z_MAX);
        EXPECT_EQ(gate.x, pick == 1 ? ArenaManager::LEFT_GATE_X : ArenaManager::RIGHT_GATE_X);
        EXPECT_EQ(gate.y, ArenaManager::GATE_Y);
        EXPECT_EQ(gate.z, z);
    }
    EXPECT_FLOAT_EQ(ArenaManager::RIGHT_GATE_X, -3.2799988f);
}

TEST_F(ArenaManagerTest, TheClockRunsOnlyAfterTheTutorialAndFirstShowsOneSecond) {
    StartArena();
    // 59 frames of 1/60 second come to about 0.983, still second zero, which is never written to
    // the text.
    RunFrames(59);
    EXPECT_NEAR(arena->arenaSeconds(), 59.0f / 60.0f, 1e-4f);
    EXPECT_EQ(Clock(), SCENE_CLOCK);
    // Two frames and not one: the sum of 60 rounded steps may fall just short of 1.0, while 61 are
    // clearly past it.
    RunFrames(2);
    EXPECT_EQ(Clock(), "00:01");
    EXPECT_EQ(arena->GetCurrentMinute(), 0);
}

// Fractions are cut off, not rounded: 61.9 is second 61, shown as 01:01. 754 is 12 × 60 + 34.
TEST_F(ArenaManagerTest, TheClockShowsMinutesAndSecondsWithTwoDigits) {
    StartArena();
    Access::ShowClockAt(*arena, 61.9f);
    EXPECT_EQ(Clock(), "01:01");
    Access::ShowClockAt(*arena, 754.0f);
    EXPECT_EQ(Clock(), "12:34");
    EXPECT_EQ(arena->GetCurrentMinute(), 12);
}

struct ClockCase {
    const char* name;
    std::vector<float> seconds;  // successive clock readings, one update each
    int bossLevel;               // 0: no boss
    const char* clock;
};

// GoogleTest finds this by the type's namespace and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class ArenaBossClockTest : public ArenaManagerTest,
                           public ::testing::WithParamInterface<ClockCase> {};

// StartArena has emptied the records, so a case without a boss can demand that no sound and no
// look was requested at all.
TEST_P(ArenaBossClockTest, ABossComesOnlyWhenTheClockLandsOnSecondZeroOfABossMinute) {
    const ClockCase& c = GetParam();
    StartArena();
    // Each reading is one update, so a jump between two of them acts like a long frame.
    for (float s : c.seconds) Access::ShowClockAt(*arena, s);

    EXPECT_EQ(Clock(), c.clock);
    EXPECT_EQ(arena->isBossSpawned(), c.bossLevel > 0);
    if (c.bossLevel == 0) {
        EXPECT_EQ(Hot(1).state, EntityState::Inactive);
        EXPECT_TRUE(links.sounds.empty());
        EXPECT_TRUE(environment.calls.empty());
        return;
    }
    EXPECT_EQ(Data(1).level, c.bossLevel);
    EXPECT_EQ(Data(1).enemyType, 10);
    EXPECT_EQ(Hot(1).state, EntityState::Idle);
    EXPECT_EQ(Hot(1).position, ArenaManager::BOSS_SPAWN);
    EXPECT_EQ(Hot(1).tint, Tint{});
    EXPECT_TRUE(boss1->activeSelf());
    EXPECT_EQ(links.sounds, std::vector<std::string>{"GhostSpawn"});
    EXPECT_EQ(environment.calls,
              (std::vector<EnvironmentCall>{{EnvironmentState::BossFight, 1.5f}}));
}

// Going from 299.5 to 301.0 skips second zero, and the boss of that minute never comes, whereas
// 300.2 still counts as second 300. The first boss has the level of its minute, 5; the later ones
// are one below it, 9 at ten minutes and 29 at thirty. Minute 35 is a multiple of five too but
// lies past the last boss.
INSTANTIATE_TEST_SUITE_P(
    Minutes, ArenaBossClockTest,
    ::testing::Values(ClockCase{"CrossingFiveWithoutSecondZero", {299.5f, 301.0f}, 0, "05:01"},
                      ClockCase{"LandingOnFive", {299.5f, 300.2f}, 5, "05:00"},
                      ClockCase{"FiveStraightFromTheStart", {300.0f}, 5, "05:00"},
                      ClockCase{"Ten", {599.5f, 600.0f}, 9, "10:00"},
                      ClockCase{"Fifteen", {899.5f, 900.0f}, 14, "15:00"},
                      ClockCase{"Thirty", {1799.5f, 1800.0f}, 29, "30:00"},
                      ClockCase{"SixIsNoBossMinute", {359.5f, 360.0f}, 0, "06:00"},
                      ClockCase{"NoneAfterThirty", {2099.5f, 2100.0f}, 0, "35:00"},
                      ClockCase{"NoneAtTheFirstMinute", {59.5f, 60.0f}, 0, "01:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArenaManagerTest, TheClockStandsStillWhileTheBossLivesAndTheBodyFollowsSlotOne) {
    StartArena();
    SpawnBossAtFive();
    // Far from the spawn point, so a body that was never updated cannot pass; the distance check
    // below guards this choice.
    Hot(1).position = Vec3(-10.0f, 0.5f, -40.0f);
    Hot(1).rotY = 90.0f;

    // Half a second of frames: a running clock would have passed 300 visibly.
    RunFrames(30);

    EXPECT_EQ(arena->arenaSeconds(), 300.0f);
    EXPECT_EQ(Clock(), "05:00");
    const eng::Transform& body = boss1->transform();
    EXPECT_EQ(body.position(), Hot(1).position);
    EXPECT_GT(glm::distance(body.position(), ArenaManager::BOSS_SPAWN), 5.0f);  // it moved
    const Vec3 forward = body.forward();
    const Vec3 facing = eng::FacingOf(Hot(1).rotY);
    EXPECT_NEAR(forward.x, facing.x, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, facing.z, 1e-5f);
    EXPECT_NEAR(body.up().y, 1.0f, 1e-5f);  // a pure yaw
}

// The hero's death ends the run: the clock stops at the time she fell (boss or not) and the
// scene fades back to its default look once, so the boss fog never covers the overlay.
TEST_F(ArenaManagerTest, TheHerosDeathStopsTheClockForGoodAndFadesToTheDefaultLookOnce) {
    StartArena();
    // Half a second before a boss minute. The 120 frames after the death would carry a running
    // clock past 5:00 and bring the boss.
    Access::ShowClockAt(*arena, 299.5f);
    RunFrames(1);
    const std::string shown = Clock();
    const float seconds = arena->arenaSeconds();
    crowd->SetState(0, EntityState::Dead);
    RunFrames(120);
    EXPECT_EQ(arena->arenaSeconds(), seconds);
    EXPECT_EQ(Clock(), shown);
    EXPECT_FALSE(arena->isBossSpawned()) << "no boss comes for a fallen hero";
    // Exactly one fade in 120 frames: the arena has to remember that it has already reacted to the
    // death.
    EXPECT_EQ(environment.calls, (std::vector<EnvironmentCall>{{EnvironmentState::Default, 0.5f}}));
}

TEST_F(ArenaManagerTest, ASecondBossRequestWhileOneLivesIsIgnored) {
    StartArena();
    SpawnBossAtFive();
    // Nearly dead, so a second spawn would show by restoring the health.
    Data(1).health = 1;
    arena->SpawnBoss();
    EXPECT_EQ(Data(1).health, 1.0f);
    EXPECT_EQ(links.sounds.size(), 1u);
}

TEST_F(ArenaManagerTest, TheBossesEndGivesAGodRollTheDefaultLookAndRestartsTheClock) {
    StartArena();
    SpawnBossAtFive();
    Kill(1);
    EXPECT_TRUE(arena->isBossSpawned());  // its death animation still plays
    Retire(1);

    EXPECT_FALSE(arena->isBossSpawned());
    EXPECT_FALSE(boss1->activeSelf());
    EXPECT_EQ(ItemGenerator::GodRollCharges, 2);  // the dummy's and this one
    EXPECT_EQ(links.sounds, (std::vector<std::string>{"GhostSpawn", "GhostDeath"}));
    EXPECT_EQ(environment.calls.back(), (EnvironmentCall{EnvironmentState::Default, 3.5f}));
    EXPECT_EQ(Hot(1).state, EntityState::Inactive);

    // One frame is enough to see the clock move on from the value it was held at.
    RunFrames(1);
    EXPECT_GT(arena->arenaSeconds(), 300.0f);
}

// The frame update looks at slot 1 itself and ends the fight when it is empty, so the arena does
// not hang with a stopped clock if the notice never arrives. The rewards are the same as after a
// normal end.
TEST_F(ArenaManagerTest, ABossSlotFoundEmptyByTheFrameEndsTheBossFight) {
    StartArena();
    SpawnBossAtFive();
    Hot(1).state = EntityState::Inactive;  // written without a notice
    RunFrames(1);
    EXPECT_FALSE(arena->isBossSpawned());
    EXPECT_EQ(ItemGenerator::GodRollCharges, 2);
    EXPECT_EQ(links.sounds.back(), "GhostDeath");
}

struct AnimationCase {
    EntityState state;
    bool attack;
    bool walk;
};

void PrintTo(const AnimationCase& c, std::ostream* os) {
    *os << EntityStateName(c.state);
}

class ArenaBossAnimationTest : public ArenaManagerTest,
                               public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(ArenaBossAnimationTest, TheBodysAnimatorFollowsSlotOnesState) {
    const AnimationCase& c = GetParam();
    StartArena();
    SpawnBossAtFive();
    // Run is none of the tested states, so the SetState below is a real change in each case,
    // including Idle, in which the boss was spawned.
    crowd->SetState(1, EntityState::Run);
    // Both flags start at the opposite of what is expected, so the arena must write each of them,
    // also the ones that end up false. No frame runs in between: the update comes with the state
    // change itself.
    animator->SetBool(ArenaManager::IsAttacking, !c.attack);
    animator->SetBool(ArenaManager::IsWalking, !c.walk);

    crowd->SetState(1, c.state);

    EXPECT_EQ(animator->GetBool(ArenaManager::IsAttacking), c.attack);
    EXPECT_EQ(animator->GetBool(ArenaManager::IsWalking), c.walk);
}

INSTANTIATE_TEST_SUITE_P(States, ArenaBossAnimationTest,
                         ::testing::Values(AnimationCase{EntityState::Attack, true, false},
                                           AnimationCase{EntityState::Walk, false, true},
                                           AnimationCase{EntityState::Idle, false, false},
                                           AnimationCase{EntityState::Death, false, false}));

// The constants are named differently from the animator's parameters, which are "Attack" and
// "Walk".
TEST_F(ArenaManagerTest, TheAnimatorIdsAreTheNamesHashes) {
    EXPECT_EQ(ArenaManager::IsAttacking, eng::Animator::StringToHash("Attack"));
    EXPECT_EQ(ArenaManager::IsWalking, eng::Animator::StringToHash("Walk"));
}

struct RespawnCase {
    int32_t slot;
    int32_t minute;
    int level;  // 0: not refilled
};

void PrintTo(const RespawnCase& c, std::ostream* os) {
    *os << "slot " << c.slot << " in minute " << c.minute;
}

class ArenaRespawnTest : public ArenaManagerTest,
                         public ::testing::WithParamInterface<RespawnCase> {};

// The level is the current minute but at least 1, so minute 0 and minute 1 both give level 1. A
// refilled slot is alive again as soon as Retire returns.
TEST_P(ArenaRespawnTest, AFreedWaveSlotIsRefilledAtAGateWithTheMinutesLevel) {
    const RespawnCase& c = GetParam();
    StartArena();
    Access::SetMinute(*arena, c.minute);
    // Slots 1, 30 and 31 are empty after the first wave, so for them only the notice is sent.
    if (IsAlive(Hot(c.slot).state)) Kill(c.slot);
    Retire(c.slot);

    if (c.level == 0) {
        EXPECT_EQ(Hot(c.slot).state, EntityState::Inactive);
        EXPECT_TRUE(links.sounds.empty());
        return;
    }
    EXPECT_EQ(Hot(c.slot).state, EntityState::Idle);
    EXPECT_EQ(Hot(c.slot).typeId, 1);
    EXPECT_EQ(Data(c.slot).level, c.level);
    ExpectAtAGate(c.slot);
}

// The slots sit at the edges of the rule: 2 and 30 are refilled, 1 and 31 are not. Slot 1 belongs
// to the boss.
INSTANTIATE_TEST_SUITE_P(Slots, ArenaRespawnTest,
                         ::testing::Values(RespawnCase{2, 0, 1}, RespawnCase{17, 1, 1},
                                           RespawnCase{29, 3, 3}, RespawnCase{30, 7, 7},
                                           RespawnCase{31, 7, 0}, RespawnCase{1, 7, 0}));

// At ten minutes the boss has level 9, one below the minute, while an enemy that returns during
// the fight gets level 10.
TEST_F(ArenaManagerTest, RespawnsDuringABossTakeTheCurrentMinuteNotTheBosses) {
    StartArena();
    Access::ShowClockAt(*arena, 599.5f);
    Access::ShowClockAt(*arena, 600.0f);
    ASSERT_EQ(Data(1).level, 9);
    Kill(5);
    Retire(5);
    EXPECT_EQ(Data(5).level, 10);
    EXPECT_EQ(Hot(5).state, EntityState::Idle);
}

TEST_F(ArenaManagerTest, TeardownUnregistersTheArenaAndStopsListening) {
    eng::Destroy(arena->gameObject());
    // Destroying takes effect with the next frame, so the checks have to wait for it.
    RunFrames(1);
    EXPECT_EQ(ArenaManager::Instance(), nullptr);
    EXPECT_EQ(tutorial->onForgeQuestCompleted.listenerCount(), 0);
    EXPECT_EQ(tutorial->onTutorialCompleted.listenerCount(), 0);
    // The tutorial outlives the arena here and finishes its forge step with nobody listening, so
    // no dummy may appear.
    UseForgeFiveTimes();
    EXPECT_EQ(Hot(1).state, EntityState::Inactive);
}

TEST_F(ArenaManagerTest, ATutorialGoneFirstLeavesTheArenaInertAndItsTeardownSafe) {
    eng::Destroy(tutorial->gameObject());
    RunFrames(1);
    eng::test::LogCapture log;
    RunFrames(3);
    // Three frames but one message: the missing tutorial is reported once and not on each frame.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "ArenaManager: TutorialQuests missing!"), 1);
    eng::Destroy(arena->gameObject());  // must not reach into the freed tutorial
    RunFrames(1);
    EXPECT_EQ(ArenaManager::Instance(), nullptr);
}

// Builds on the base fixture directly, because the other one makes an arena with a tutorial during
// SetUp.
class ArenaWithoutTutorialTest : public ArenaTestBase {};

TEST_F(ArenaWithoutTutorialTest, OneErrorAndTheArenaStaysInert) {
    // Must exist before MakeArena, as the error is already logged while the arena is being made.
    eng::test::LogCapture log;
    MakeArena(false);
    RunFrames(120);

    // The wider search counts each error that mentions the arena, so together with the next line
    // it proves that this is the only one.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "ArenaManager"), 1);
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "ArenaManager: TutorialQuests missing!"), 1);
    EXPECT_EQ(ArenaManager::Instance(), nullptr);
    EXPECT_TRUE(environment.calls.empty());
    EXPECT_EQ(arena->arenaSeconds(), 0.0f);
    EXPECT_EQ(Clock(), SCENE_CLOCK);
    EXPECT_EQ(Hot(1).state, EntityState::Inactive);
}

}  // namespace
}  // namespace game
