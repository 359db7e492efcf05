// player_view_test.cpp — the visible player: start, following slot 0, regeneration, the health
// bar, the "speed" blend, attack speed, footsteps and the single-instance rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"  // Required for: Animator
#include "engine/core/rotation.h"       // Required for: YawRotation
#include "engine/scene/world.h"         // Required for: FindObjectByName
#include "engine/ui/widgets.h"          // Required for: Image
#include "forge_test_support.h"         // Required for: ForgeTest, Affix, MakeItem
#include "game/player/player_view.h"    // Required for: PlayerView

namespace game {

// Runs a real PlayerView in a small scene and checks what it writes to slot 0 of the crowd, to the
// animator's parameters and to the health bar. MakeView and MakeForge build the scene. Tests that
// write health or state straight into slot 0 run one frame first, so that the view has started,
// and then let further frames of 1/60 s act on the values. The access class opens the private
// timer, blend value and regeneration step. Player() and SlotMover dereference `crowd` unchecked,
// so a test must set it before using them.
class PlayerViewTestAccess {
public:
    static float RegenTimer(const PlayerView& v) { return v._regenUiTimer; }
    static float AnimSpeed(const PlayerView& v) { return v._currentAnimSpeed; }
    // Takes the time step directly, so a test can look at the timer and the bar between two steps
    // without running a whole frame.
    static void Regen(PlayerView& v, float dt) { v.UpdatePlayerRegen(dt); }
};

namespace {

using eng::Vec3;
using Access = PlayerViewTestAccess;

// Moves slot 0 during the frame update, as the crowd's movement does.
class SlotMover : public eng::Component {
public:
    // Must be set before the next frame, because Update uses it without a null check.
    EntityManager* crowd = nullptr;
    Vec3 position{0.0f};
    float rotY = 0;

protected:
    void Update() override {
        crowd->GetPool()[0].position = position;
        crowd->GetPool()[0].rotY = rotY;
    }
};

class PlayerViewTest : public ForgeTest {
protected:
    void SetUp() override { ForgeTest::SetUp(); }

    // The player character: the view on the root, the animator on a child, a health bar.
    PlayerView* MakeView(Vec3 pos = Vec3(0.0f), float yaw = 0, bool withAnimator = true) {
        // The batch stays open until the function returns, so the animator child and the bar
        // reference are in place before it closes.
        eng::AwakeBatch batch;
        eng::GameObject* obj = eng::CreateGameObject("Player");
        obj->transform().SetPositionAndRotation(pos, eng::YawRotation(yaw));
        // Without an animator the `animator` member keeps its earlier value, which is null in a
        // fresh fixture.
        if (withAnimator)
            animator =
                eng::CreateGameObject("Model", &obj->transform())->AddComponent<eng::Animator>();
        auto* view = obj->AddComponent<PlayerView>();
        // Each call overwrites `bar`, and `animator` too when one is made, so a test that builds
        // two views has to save the first pointers itself.
        bar = eng::CreateGameObject("HealthBar")->AddComponent<eng::Image>();
        view->_image = bar;
        return view;
    }

    // A forge whose only item carries the given lines.
    AnvilManager* MakeForge(std::vector<ItemAffix> affixes, int32_t health = 0) {
        eng::AwakeBatch batch;
        AnvilManager* anvil = eng::CreateGameObject("Anvil")->AddComponent<AnvilManager>();
        slot = MakeSlot(EquipSlotType::Weapon);
        slot->SetItem(MakeItem(SwordDef(), ItemRank::F, 0, health, 0, std::move(affixes)));
        // The slot has to be in the list before the totals are computed, or the item's lines would
        // not count.
        anvil->slots = {slot};
        anvil->RecalculateTotalStats();
        return anvil;
    }

    // Health sits in the data pool, while position, yaw and state sit in the pool behind
    // GetPool(); index 0 is the player in both.
    EntityData& Player() { return crowd->GetDataPool()[0]; }

    // Being a SoundRecorder, this is SoundManager::Instance from the fixture's construction on.
    // Its `view` double takes no part: no test here calls its StandIn(), so the instance is left
    // to the view from MakeView.
    CountingLinks links;
    EntityManager* crowd = nullptr;
    eng::Animator* animator = nullptr;
    eng::Image* bar = nullptr;
    UISlotView* slot = nullptr;
};

// ---- Start and following ---------------------------------------------------------------------

TEST_F(PlayerViewTest, StartHandsTheScenePlacementToSlotZero) {
    crowd = MakeEntityManager();
    MakeView(Vec3(3, 0.5f, -4), 30);
    RunFrames(1);
    const HotData& h = crowd->GetPool()[0];
    EXPECT_NEAR(glm::length(h.position - Vec3(3, 0.5f, -4)), 0.0f, 1e-5f);
    // The yaw went in as a rotation and comes back in degrees, hence a wider tolerance than for
    // the position.
    EXPECT_NEAR(h.rotY, 30.0f, 1e-3f);
}

TEST_F(PlayerViewTest, WithoutACrowdOwnerItLogsOnceAndStaysPut) {
    // Capturing starts before the view exists, so an error from any stage of its life is counted.
    eng::test::LogCapture log;
    PlayerView* view = MakeView(Vec3(1, 2, 3));
    RunFrames(5);
    // Five frames ran, so an error repeated in each of them would count 5.
    EXPECT_EQ(log.Count(eng::LogLevel::Error, "PlayerView: EntityManager missing!"), 1);
    EXPECT_EQ(view->transform().position(), Vec3(1, 2, 3));
}

TEST_F(PlayerViewTest, FollowsSlotZeroInTheSameFrameWithAPureYaw) {
    crowd = MakeEntityManager();
    PlayerView* view = MakeView();
    // Created after the view, so a view that followed in its frame update would lag a frame.
    auto* mover = eng::CreateGameObject("Mover")->AddComponent<SlotMover>();
    mover->crowd = crowd;
    RunFrames(1);
    // Someone tilted the character; the follow takes pitch and roll away again.
    view->transform().SetRotation(eng::EulerDeg(20, 0, 10));
    mover->position = Vec3(5, 1, -2);
    mover->rotY = 135;
    // Exactly one frame: a view that lags by a frame would still be at the old place here, and a
    // second frame would hide that.
    RunFrames(1);
    const eng::Transform& t = view->transform();
    EXPECT_NEAR(glm::length(t.position() - Vec3(5, 1, -2)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(t.forward() - eng::FacingOf(135)), 0.0f, 1e-5f);
    // The forward check alone would miss a leftover roll, which turns the character about that
    // very axis; the up vector shows it.
    EXPECT_NEAR(glm::length(t.up() - Vec3(0, 1, 0)), 0.0f, 1e-5f);
}

// ---- Regeneration ----------------------------------------------------------------------------

TEST_F(PlayerViewTest, RegeneratesFlatPlusPercentOfTheTotalMaximumPerSecond) {
    struct Case {
        const char* what;
        float flat, percent;  // percent units, as items roll them
        int32_t itemHealth;   // added to the base maximum
        float health, healthMax, expected;
    };
    // In the second case 100 base plus 100 from the item make 200, so the rate is 2 + 1 % of 200 =
    // 4 and 150 becomes 154. The capped case would reach 202 without the limit. In the last case
    // -5 + 2 = -3 per second counts as no regeneration, not as a loss.
    const Case cases[] = {
        {"2 + 1 % of 200 is 4 per second", 2, 1, 0, 100, 200, 104},
        {"the maximum includes the equipment", 2, 1, 100, 150, 100, 154},
        {"percent alone", 0, 2, 0, 50, 100, 52},
        {"capped at the total maximum", 2, 1, 0, 198, 200, 200},
        {"none at the maximum", 2, 1, 0, 200, 200, 200},
        {"none for the dead", 2, 1, 0, 0, 200, 0},
        {"none without regeneration lines", 0, 0, 0, 100, 200, 100},
        {"a negative line never drains", -5, 1, 0, 100, 200, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine is reset for each case because a view made while another is alive is
        // destroyed as a duplicate.
        eng::test::ResetEngine();
        crowd = MakeEntityManager();
        MakeForge({Affix(StatType::HealthRegenFlat, c.flat),
                   Affix(StatType::HealthRegenPercent, c.percent)},
                  c.itemHealth);
        MakeView();
        RunFrames(1);
        // Health is set after the view's first frame, so exactly the 60 frames below count towards
        // the expected value.
        Player().health = c.health;
        Player().healthMax = c.healthMax;
        RunFrames(60);  // one second of game time
        EXPECT_NEAR(Player().health, c.expected, 1e-3f);
    }
}

TEST_F(PlayerViewTest, PausedTimeAndAMissingForgeStopRegeneration) {
    crowd = MakeEntityManager();
    MakeView();
    RunFrames(1);
    Player().health = 100;
    Player().healthMax = 200;
    RunFrames(30);  // no forge yet
    EXPECT_EQ(Player().health, 100.0f);
    // The forge appears after the view has started, so regeneration has to find it later and not
    // just at the start.
    MakeForge({Affix(StatType::HealthRegenFlat, 2), Affix(StatType::HealthRegenPercent, 1)});
    eng::Time::SetTimeScale(0);
    RunFrames(30);
    EXPECT_EQ(Player().health, 100.0f);
    eng::Time::SetTimeScale(1);
    RunFrames(30);
    // 30 frames are half a second, and 2 + 1 % of 200 is 4 per second, so 2 points are added. Any
    // healing during the pause would show up here as well.
    EXPECT_NEAR(Player().health, 102.0f, 1e-3f);
}

TEST_F(PlayerViewTest, TheBarFollowsRegenerationEveryFifthOfASecond) {
    crowd = MakeEntityManager();
    MakeForge({Affix(StatType::HealthRegenFlat, 2), Affix(StatType::HealthRegenPercent, 1)});
    PlayerView* view = MakeView();
    RunFrames(1);
    Player().health = 100;
    Player().healthMax = 200;
    // An arbitrary fill that matches no health value used here, so any write to the bar is
    // noticed.
    bar->fillAmount = 0.123f;

    Access::Regen(*view, 0.1f);
    EXPECT_FLOAT_EQ(Access::RegenTimer(*view), 0.1f);
    EXPECT_EQ(bar->fillAmount, 0.123f);
    Access::Regen(*view, 0.1f);  // 0.2 s: shown, the timer starts over
    EXPECT_EQ(Access::RegenTimer(*view), 0.0f);
    // Two steps of 0.1 s at 4 per second add 0.8 to 100, and the bar shows the health after the
    // second step.
    EXPECT_NEAR(bar->fillAmount, 100.8f / 200.0f, 1e-5f);
    Access::Regen(*view, 0.1f);
    EXPECT_FLOAT_EQ(Access::RegenTimer(*view), 0.1f);

    // At the maximum (and when dead) nothing is added and the timer stands still.
    for (float health : {200.0f, 0.0f}) {
        Player().health = health;
        Access::Regen(*view, 0.1f);
        // The 0.1 is left from the step before the loop. A step that counted would bring the timer
        // to 0.2 and start it over at 0.
        EXPECT_FLOAT_EQ(Access::RegenTimer(*view), 0.1f) << health;
        EXPECT_EQ(Player().health, health);
    }
}

// ---- Health bar ------------------------------------------------------------------------------

TEST_F(PlayerViewTest, TheBarShowsOnlyChangesAboveHalfAPercent) {
    struct Call {
        float health, max, fillAfter;
    };
    struct Case {
        const char* what;
        std::vector<Call> calls;
    };
    // The comparison is with the fill on show, not with the last value passed in. In the small
    // steps case 99.7 differs by 0.003 and is skipped; 99.4 is again just 0.003 below that, but
    // 0.006 below the shown 1.0, so it is drawn.
    const Case cases[] = {
        {"the first update always shows, even full", {{100, 100, 1.0f}}},
        {"99.6 of 100 is too small a change", {{100, 100, 1.0f}, {99.6f, 100, 1.0f}}},
        {"99.4 of 100 shows", {{100, 100, 1.0f}, {99.4f, 100, 0.994f}}},
        {"small steps add up against what is shown",
         {{100, 100, 1.0f}, {99.7f, 100, 1.0f}, {99.4f, 100, 0.994f}}},
        {"clamped to 0..1", {{150, 100, 1.0f}, {-20, 100, 0.0f}}},
        {"a maximum of 0 or less is ignored", {{50, 0, 0.3f}, {50, -10, 0.3f}, {50, 100, 0.5f}}},
    };
    PlayerView* view = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::ResetEngine();
        view = MakeView();
        // Starting away from 1.0 proves that a full first update is really written, and gives the
        // ignored calls a value to leave untouched.
        bar->fillAmount = 0.3f;
        for (const Call& call : c.calls) {
            view->OnPlayerDamage(call.health, call.max);
            EXPECT_NEAR(bar->fillAmount, call.fillAfter, 1e-6f) << call.health << "/" << call.max;
        }
    }
    view->_image = nullptr;
    view->OnPlayerDamage(10, 100);  // no bar: nothing to do
}

// ---- Locomotion blend ------------------------------------------------------------------------

TEST_F(PlayerViewTest, SpeedEasesToTheStateInAFifthOfASecond) {
    crowd = MakeEntityManager();
    PlayerView* view = MakeView();
    RunFrames(1);
    HotData& h = crowd->GetPool()[0];
    const auto speed = [&] { return animator->GetFloat(PlayerView::SpeedHash); };

    // The blend moves in a straight line at 5 per second: six frames give 0.5, and three frames of
    // Attack take 0.25 off again. Run aims at 1, Walk at 0.5, Attack and Dead at 0.
    h.state = EntityState::Run;
    RunFrames(6);  // 0.1 s
    EXPECT_NEAR(speed(), 0.5f, 1e-4f);
    RunFrames(7);  // 0.2 s and a frame: there, to within the approximate compare
    EXPECT_NEAR(speed(), 1.0f, 1e-6f);

    h.state = EntityState::Attack;  // attacking drives the blend back toward idle
    RunFrames(3);
    EXPECT_NEAR(speed(), 0.75f, 1e-4f);
    h.state = EntityState::Walk;
    RunFrames(13);
    EXPECT_NEAR(speed(), 0.5f, 1e-6f);
    // The view's own copy must match the parameter, because that copy decides whether it writes
    // again.
    EXPECT_EQ(Access::AnimSpeed(*view), speed());
    h.state = EntityState::Dead;
    RunFrames(13);
    EXPECT_EQ(speed(), 0.0f);
}

TEST_F(PlayerViewTest, SpeedIsNotRewrittenOnceItArrived) {
    crowd = MakeEntityManager();
    MakeView();
    RunFrames(1);
    // The view believes it wrote 0 already; whatever else set the parameter stays.
    animator->SetFloat(PlayerView::SpeedHash, 0.7f);
    RunFrames(3);
    EXPECT_EQ(animator->GetFloat(PlayerView::SpeedHash), 0.7f);
}

TEST_F(PlayerViewTest, WithoutAnAnimatorItStillFollowsAndRegenerates) {
    crowd = MakeEntityManager();
    MakeForge({Affix(StatType::HealthRegenFlat, 6)});
    PlayerView* view = MakeView(Vec3(0.0f), 0, false);
    RunFrames(1);
    Player().health = 50;
    crowd->GetPool()[0].position = Vec3(2, 0, 2);
    crowd->GetPool()[0].state = EntityState::Run;
    RunFrames(10);
    EXPECT_EQ(view->transform().position(), Vec3(2, 0, 2));
    // Ten frames are a sixth of a second, so 6 per second adds 1 to the 50.
    EXPECT_NEAR(Player().health, 51.0f, 1e-3f);
}

// ---- Attack speed, footsteps ------------------------------------------------------------------

TEST_F(PlayerViewTest, AttackSpeedComesFromTheEquipmentAndFollowsTheForge) {
    crowd = MakeEntityManager();
    AnvilManager* anvil = MakeForge(
        {Affix(StatType::AttackSpeedFlat, 0.5f), Affix(StatType::AttackSpeedPercent, 20)});
    MakeView();
    RunFrames(1);
    // Flat lines add to a base of 1 before the percentage multiplies: (1 + 0.5) * 1.2 = 1.8.
    EXPECT_NEAR(animator->GetFloat(PlayerView::AttackSpeedHash), 1.5f * 1.2f, 1e-5f);

    slot->SetItem(
        MakeItem(SwordDef(), ItemRank::F, 0, 0, 0, {Affix(StatType::AttackSpeedPercent, 50)}));
    // No frame runs after this, so the new value must reach the animator within the call: 1 * 1.5
    // with the flat line gone.
    anvil->RecalculateTotalStats();  // tells the registered player view
    EXPECT_NEAR(animator->GetFloat(PlayerView::AttackSpeedHash), 1.5f, 1e-5f);
}

TEST_F(PlayerViewTest, WithoutAForgeAttackSpeedIsLeftAlone) {
    crowd = MakeEntityManager();
    MakeView();
    RunFrames(1);
    // Asking whether the parameter exists tells "never written" apart from "written as 0".
    EXPECT_FALSE(animator->HasParameter(PlayerView::AttackSpeedHash));
}

TEST_F(PlayerViewTest, TheFootstepEventPlaysAtTheCharacter) {
    crowd = MakeEntityManager();
    PlayerView* view = MakeView(Vec3(4, 0, 1));
    RunFrames(1);
    EXPECT_FALSE(view->OnAnimationEvent("OnKnifeStrike"));
    EXPECT_TRUE(links.sounds.empty());
    EXPECT_TRUE(view->OnAnimationEvent("OnFootstep"));
    EXPECT_EQ(links.sounds, std::vector<std::string>{"SchoolLoafersProtagonist"});
    // The recorder's destructor clears Instance only if it still points to the recorder, so
    // nulling it early does no harm.
    SoundManager::Instance = nullptr;
    EXPECT_TRUE(view->OnAnimationEvent("OnFootstep"));  // no sound manager: silently nothing
}

// ---- One player view -------------------------------------------------------------------------

TEST_F(PlayerViewTest, ALaterViewDestroysItsWholeObject) {
    crowd = MakeEntityManager();
    PlayerView* first = MakeView();
    // Saved now because the next MakeView overwrites `animator`.
    eng::Animator* firstAnimator = animator;
    PlayerView* second = MakeView(Vec3(9, 0, 9));
    eng::GameObject* secondObj = second->gameObject();
    // Checked before any frame runs: the duplicate is turned away while it is being built, though
    // its object goes later.
    EXPECT_EQ(PlayerView::Instance(), first);
    EXPECT_TRUE(secondObj->isDestroyPending());
    RunFrames(1);
    // Both characters had a child named "Model", so finding the first one's animator shows that
    // the duplicate's child went with its root.
    EXPECT_EQ(eng::FindObjectByName("Model")->GetComponent<eng::Animator>(), firstAnimator);
    // The duplicate never handed its placement to slot 0.
    EXPECT_EQ(crowd->GetPool()[0].position, Vec3(0.0f));

    eng::Destroy(first->gameObject());
    RunFrames(1);
    EXPECT_EQ(PlayerView::Instance(), nullptr);
    PlayerView* third = MakeView();
    EXPECT_EQ(PlayerView::Instance(), third);
}

}  // namespace
}  // namespace game
