// attack_state_test.cpp — the hook on the attack states: entering freezes the joystick, plays
// the swing and starts the trail; the strike lands once per entry at its time with the sounds
// its result asks for; leaving always frees the joystick and sets the player idle.
// The animator's callbacks are driven directly with the playback information they would get.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/characters/clip_library.h"       // Required for: FindClip
#include "engine/animation/animator.h"             // Required for: Animator
#include "engine/animation/animator_controller.h"  // Required for: AnimatorStateInfo
#include "engine/render/trail.h"                   // Required for: TrailRenderer
#include "forge_test_support.h"                    // Required for: ForgeTest, Affix, MakeItem
#include "game/player/attack_state_behaviour.h"    // Required for: AttackStateBehaviour
#include "game/player/input_manager.h"             // Required for: InputManager

namespace game {
namespace {

using eng::Vec3;
using Sounds = std::vector<std::string>;

eng::AnimatorStateInfo At(float normalizedTime) {
    eng::AnimatorStateInfo info;
    info.normalizedTime = normalizedTime;
    info.length = 0.8f;
    return info;
}

class AttackStateTest : public ForgeTest {
protected:
    void SetUp() override {
        ForgeTest::SetUp();
        InputManager::CanMove = true;
        crowd = MakeEntityManager();
        eng::GameObject* player = eng::CreateGameObject("Player");
        animator = player->AddComponent<eng::Animator>();
        // The blade is switched off between swings; the hook must find its trail anyway.
        eng::GameObject* hand = eng::CreateGameObject("Hand", &player->transform());
        eng::GameObject* blade = eng::CreateGameObject("Blade", &hand->transform());
        trail = blade->AddComponent<eng::TrailRenderer>();
        hand->SetActive(false);
    }
    void TearDown() override {
        InputManager::CanMove = true;
        ForgeTest::TearDown();
    }

    // One pass through the state: enter, updates at the given times, optionally exit.
    void Pass(const std::vector<float>& times, bool exit = true) {
        hook.OnStateEnter(*animator, At(0), 0);
        for (float t : times) hook.OnStateUpdate(*animator, At(t), 0);
        if (exit) hook.OnStateExit(*animator, At(times.empty() ? 0 : times.back()), 0);
    }

    // A forge whose crit line makes every strike critical (95 % + the base 5 %) or none.
    void ForceCriticals(bool always) {
        eng::AwakeBatch batch;
        AnvilManager* anvil = eng::CreateGameObject("Anvil")->AddComponent<AnvilManager>();
        UISlotView* slot = MakeSlot(EquipSlotType::Weapon);
        slot->SetItem(MakeItem(SwordDef(), ItemRank::F, 0, 0, 0,
                               {Affix(StatType::CritChance, always ? 95.0f : -5.0f)}));
        anvil->slots = {slot};
        anvil->RecalculateTotalStats();
    }
    // An enemy standing at `pos` with a lot of health, so a strike hurts without killing.
    void PlaceEnemy(int32_t slot, Vec3 pos) {
        crowd->SpawnEntity(slot, 1, 1, pos, EntityState::Idle);
        crowd->GetDataPool()[slot].health = crowd->GetDataPool()[slot].healthMax = 1e6f;
    }

    CountingLinks links;
    EntityManager* crowd = nullptr;
    eng::Animator* animator = nullptr;
    eng::TrailRenderer* trail = nullptr;
    AttackStateBehaviour hook;
};

TEST_F(AttackStateTest, DefaultsAreTheTunedValues) {
    EXPECT_EQ(hook.hitTimeNormalized, 0.35f);
    EXPECT_EQ(hook.hitRadius, 2.5f);
    EXPECT_EQ(hook.hitDistance, 1.2f);
}

TEST_F(AttackStateTest, EnteringFreezesTheStickSwingsAndStartsAClearedTrail) {
    // A stale point from an earlier swing.
    trail->gameObject()->transform().parent()->gameObject()->SetActive(true);
    RunFrames(1);
    ASSERT_GT(trail->pointCount(), 0);
    trail->emitting = false;

    hook.OnStateEnter(*animator, At(0), 0);
    EXPECT_FALSE(InputManager::CanMove);
    EXPECT_EQ(links.sounds, Sounds{"BladeWhoosh"});
    EXPECT_EQ(hook.trail(), trail);
    EXPECT_TRUE(trail->emitting);
    EXPECT_EQ(trail->pointCount(), 0);
    EXPECT_FALSE(hook.damageApplied());
}

TEST_F(AttackStateTest, TheTrailIsFoundOnAnInactiveChild) {
    hook.OnStateEnter(*animator, At(0), 0);
    EXPECT_EQ(hook.trail(), trail);
    EXPECT_TRUE(trail->emitting);
}

TEST_F(AttackStateTest, LeavingAlwaysFreesTheStickStopsTheTrailAndSetsIdle) {
    struct Case {
        const char* what;
        std::vector<float> times;
        EntityState before;
    };
    const Case cases[] = {
        {"after the hit", {0.2f, 0.5f, 0.9f}, EntityState::Attack},
        {"interrupted before the hit time", {0.1f}, EntityState::Attack},
        {"at once", {}, EntityState::Run},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        crowd->GetPool()[0].state = c.before;
        Pass(c.times, false);
        EXPECT_FALSE(InputManager::CanMove);
        hook.OnStateExit(*animator, At(0.5f), 0);
        EXPECT_TRUE(InputManager::CanMove);
        EXPECT_FALSE(trail->emitting);
        EXPECT_EQ(crowd->GetPool()[0].state, EntityState::Idle);
    }
}

TEST_F(AttackStateTest, TheHitSoundsFollowTheStrikesResult) {
    struct Case {
        int32_t result;
        Sounds expected;
    };
    const Case cases[] = {
        {0, {}},
        {1, {"BladeAttack", "BladeRing"}},
        {2, {"BladeCritProc", "BladeAttack", "BladeRing"}},
    };
    for (const Case& c : cases) {
        links.sounds.clear();
        AttackStateBehaviour::PlayHitSounds(c.result);
        EXPECT_EQ(links.sounds, c.expected) << c.result;
    }
    SoundManager::Instance = nullptr;
    AttackStateBehaviour::PlayHitSounds(2);  // no sound manager: nothing, no crash
}

TEST_F(AttackStateTest, TheStrikeLandsOncePerEntryAtItsTime) {
    ForceCriticals(false);
    PlaceEnemy(2, Vec3(0, 0, 1.5f));
    EntityData& enemy = crowd->GetDataPool()[2];
    struct Case {
        const char* what;
        std::vector<float> times;
        int strikes;
    };
    const Case cases[] = {
        {"before the hit time", {0.0f, 0.2f, 0.349f}, 0},
        {"at the hit time exactly", {0.35f}, 1},
        {"every update after it", {0.3f, 0.4f, 0.6f, 0.9f}, 1},
        {"a looping state passes the time again", {0.5f, 1.2f, 1.5f, 2.4f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float before = enemy.health;
        links.sounds.clear();
        Pass(c.times);
        const int hits = static_cast<int>(
            std::count(links.sounds.begin(), links.sounds.end(), std::string("BladeAttack")));
        EXPECT_EQ(hits, c.strikes);
        EXPECT_EQ(enemy.health<before, c.strikes> 0);
        EXPECT_EQ(hook.damageApplied(), c.strikes > 0);
    }
}

TEST_F(AttackStateTest, ReenteringTheStateStrikesAgain) {
    ForceCriticals(false);
    PlaceEnemy(2, Vec3(0.3f, 0, 1.0f));
    hook.OnStateEnter(*animator, At(0), 0);
    hook.OnStateUpdate(*animator, At(0.4f), 0);
    // A transition from the state into itself: exit, then enter again.
    hook.OnStateExit(*animator, At(1.0f), 0);
    hook.OnStateEnter(*animator, At(0), 0);
    hook.OnStateUpdate(*animator, At(0.4f), 0);
    hook.OnStateUpdate(*animator, At(0.8f), 0);
    EXPECT_EQ(links.sounds, (Sounds{"BladeWhoosh", "BladeAttack", "BladeRing", "BladeWhoosh",
                                    "BladeAttack", "BladeRing"}));
}

TEST_F(AttackStateTest, TheStrikesResultPicksTheSounds) {
    struct Case {
        const char* what;
        bool enemyInFront, criticals;
        Sounds expected;
    };
    const Case cases[] = {
        {"nobody in reach", false, false, {"BladeWhoosh"}},
        {"an ordinary hit", true, false, {"BladeWhoosh", "BladeAttack", "BladeRing"}},
        {"a critical hit",
         true,
         true,
         {"BladeWhoosh", "BladeCritProc", "BladeAttack", "BladeRing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::test::ResetEngine();
        crowd = MakeEntityManager();
        animator = eng::CreateGameObject("Player")->AddComponent<eng::Animator>();
        ForceCriticals(c.criticals);
        // Slot 0 faces +z; an enemy behind the player is never hit.
        PlaceEnemy(2, c.enemyInFront ? Vec3(0, 0, 2) : Vec3(0, 0, -2));
        links.sounds.clear();
        AttackStateBehaviour fresh;
        fresh.OnStateEnter(*animator, At(0), 0);
        fresh.OnStateUpdate(*animator, At(0.5f), 0);
        EXPECT_EQ(links.sounds, c.expected);
    }
}

TEST_F(AttackStateTest, WithoutACrowdOwnerTheHitIsSpentQuietly) {
    eng::Destroy(crowd->gameObject());
    RunFrames(1);
    ASSERT_EQ(EntityManager::Instance(), nullptr);
    Pass({0.5f, 0.7f}, false);
    EXPECT_TRUE(hook.damageApplied());
    EXPECT_EQ(links.sounds, Sounds{"BladeWhoosh"});
    hook.OnStateExit(*animator, At(0.7f), 0);
    EXPECT_TRUE(InputManager::CanMove);
    EXPECT_FALSE(trail->emitting);
}

TEST_F(AttackStateTest, AStateWithAnEarlierHitTimeStrikesEarlier) {
    ForceCriticals(false);
    PlaceEnemy(2, Vec3(0, 0, 1));
    hook.hitTimeNormalized = 0.1f;
    Pass({0.15f}, false);
    EXPECT_TRUE(hook.damageApplied());
    EXPECT_EQ(links.sounds, (Sounds{"BladeWhoosh", "BladeAttack", "BladeRing"}));
}

// Through the real animator and the real punch clip (0.6 s): the strike lands in the update
// whose advance reaches 35 % of the clip, 13 frames of 1/60 s after the trigger (0.217 s >=
// 0.21 s), not one frame later.
TEST_F(AttackStateTest, WithTheRealPunchClipTheHitLandsInTheFrameThatReachesItsTime) {
    const eng::AnimationClip* idle = content::FindClip("idle");
    const eng::AnimationClip* punch = content::FindClip("punch");
    ASSERT_TRUE(idle && punch);
    ASSERT_FLOAT_EQ(punch->length, 0.6f);
    ForceCriticals(false);
    PlaceEnemy(2, Vec3(0, 0, 1.2f));
    auto c = std::make_shared<eng::AnimatorController>();
    c->parameters = {{"Punch", eng::AnimatorParameterType::Trigger, 0}};
    eng::AnimatorLayerDef layer;
    layer.name = "Base";
    layer.defaultState = "Ready";
    eng::AnimatorStateDef ready;
    ready.name = "Ready";
    ready.clip = idle;
    eng::AnimatorTransition toPunch;
    toPunch.destination = "Punch";
    toPunch.conditions.push_back({eng::ConditionMode::If, "Punch", 0});
    toPunch.duration = 0.05f;
    ready.transitions.push_back(toPunch);
    eng::AnimatorStateDef attack;
    attack.name = "Punch";
    attack.clip = punch;
    attack.behaviours.push_back([] { return std::make_unique<AttackStateBehaviour>(); });
    layer.states = {ready, attack};
    c->layers.push_back(layer);
    animator->SetController(c);
    RunFrames(2);
    links.sounds.clear();
    animator->SetTrigger(eng::Animator::StringToHash("Punch"));
    int hitFrame = 0;
    for (int f = 1; f <= 40 && !hitFrame; ++f) {
        RunFrames(1);
        if (std::count(links.sounds.begin(), links.sounds.end(), std::string("BladeAttack")))
            hitFrame = f;
    }
    EXPECT_EQ(hitFrame, 13);
}

}  // namespace
}  // namespace game
