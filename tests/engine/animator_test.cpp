// animator_test.cpp — the Animator playing small controllers through the real player loop.
//
// Each test builds a controller in place: a "Hero" object with a "Bone" child that every clip
// holds at its own x, so the bone's position shows which clips play and by how much. Frames are
// 1/60 s (EngineTest). Covers entering the default state, trigger/bool/float conditions, exit
// times, normalised time and speed parameters, state hooks (including hooks that set triggers,
// call Play or swap the controller), animation events, the 1D blend tree, cross-fades, time
// scale 0, refused controllers, misuse, destroyed bones and steady-state allocations.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animator.h"    // Required for: AnimationEventReceiver, Animator
#include "engine/core/time.h"             // Required for: Time
#include "engine/scene/game_object.h"     // Required for: GameObject, CreateGameObject, Destroy
#include "tests/engine/engine_fixture.h"  // Required for: LogCapture, EngineTest, RunFrames

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a predefined macro, while Clang is asked through __has_feature,
// so both routes lead to the one macro that the allocation test checks.
#define MF_ANIMATOR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The query sits in a nested #if because a compiler without __has_feature could not parse the
// call, even behind a defined() test on the same line.
#define MF_ANIMATOR_TEST_ASAN 1
#endif
#endif

#ifdef MF_ANIMATOR_TEST_ASAN
// The sanitizer runtime's allocation hook, declared here as its header is not always installed.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace eng {
namespace {

using ::testing::ElementsAre;

// Expected times are written as frames x DT / clip length, so DT must equal the step that
// RunFrames plays. The allocation test also hands it straight to Animator::UpdateAll.
constexpr float DT = 1.0f / 60.0f;

// State names and parameter names go through the same hash, so a result of Current() can be
// compared with H("Attack") directly.
int32_t H(std::string_view name) {
    return Animator::StringToHash(name);
}

// ---- hooks that write down what the animator called ----

struct Hook {
    enum Kind { Enter, Update, Exit } kind;
    // The label handed to Recording(), not something read back from the animator, so it is right
    // only if the test attaches the recorder to the state of that name.
    std::string state;
    // Copied from the state info at the moment of the call: 0 in an enter hook, the time just
    // reached in an update hook, the time where play ended in an exit hook.
    float normalizedTime;
    // Lets a test tell calls made in the same frame from calls in consecutive frames.
    uint64_t frame;
};

// Recorders of several states append to one log, so the order of calls across states can be
// checked, such as whether "exit Locomotion" comes before "enter Attack".
struct HookLog {
    std::vector<Hook> calls;

    // Gives strings like "enter Attack", which ElementsAre can compare as a whole sequence.
    // Updates are left out because their number depends on how many frames were run.
    std::vector<std::string> EntersAndExits() const {
        std::vector<std::string> out;
        for (const Hook& h : calls)
            if (h.kind != Hook::Update)
                out.push_back((h.kind == Hook::Enter ? "enter " : "exit ") + h.state);
        return out;
    }
    // The enter and exit calls only, in order.
    std::vector<const Hook*> EnterExitCalls() const {
        // The pointers lead into `calls`, so they hold until the next recorded hook or a clear().
        // Fetch them after the last RunFrames they are meant to cover, and again after running
        // more.
        std::vector<const Hook*> out;
        for (const Hook& h : calls)
            if (h.kind != Hook::Update) out.push_back(&h);
        return out;
    }
    // The same lifetime applies here: the result points into `calls` and goes stale as soon as
    // another hook is recorded.
    std::vector<const Hook*> Updates(std::string_view state) const {
        std::vector<const Hook*> out;
        for (const Hook& h : calls)
            if (h.kind == Hook::Update && h.state == state) out.push_back(&h);
        return out;
    }
};

// Holds the log by raw pointer, so the log must outlive the last update that can reach this hook.
// The fixture's `hooks` member serves for that.
class RecordingHooks : public StateMachineBehaviour {
public:
    RecordingHooks(HookLog* log, std::string state) : log_(log), state_(std::move(state)) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& i, int) override { Add(Hook::Enter, i); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& i, int) override {
        Add(Hook::Update, i);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& i, int) override { Add(Hook::Exit, i); }

private:
    // Reads the frame counter during the call, so the entry carries the frame in which the
    // animator really ran the hook.
    void Add(Hook::Kind k, const AnimatorStateInfo& i) {
        log_->calls.push_back({k, state_, i.normalizedTime, Time::FrameCount()});
    }
    HookLog* log_;
    std::string state_;
};

// The factory captures its arguments by value and builds a new recorder at each call. Animators
// sharing a controller therefore get separate instances that still write to the same log.
BehaviourFactory Recording(HookLog* log, std::string state) {
    return [log, state] { return std::make_unique<RecordingHooks>(log, state); };
}

// Any hook, given as a function of the animator and the state info.
class LambdaHooks : public StateMachineBehaviour {
public:
    using Fn = std::function<void(Animator&, const AnimatorStateInfo&)>;
    // Either function may be empty: OnEnter passes nullptr for the update and OnUpdate passes
    // nullptr for the enter. There is no exit function, so the base class's behaviour applies
    // there.
    LambdaHooks(Fn enter, Fn update) : enter_(std::move(enter)), update_(std::move(update)) {}
    void OnStateEnter(Animator& a, const AnimatorStateInfo& i, int) override {
        // Calling an empty std::function throws std::bad_function_call, hence the test before the
        // call here and in OnStateUpdate.
        if (enter_) enter_(a, i);
    }
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& i, int) override {
        if (update_) update_(a, i);
    }

private:
    Fn enter_, update_;
};

// The function is copied into each instance the factory makes, so whatever it captures by pointer
// or reference is shared between animators and must outlive them.
BehaviourFactory OnEnter(LambdaHooks::Fn fn) {
    return [fn] { return std::make_unique<LambdaHooks>(fn, nullptr); };
}
BehaviourFactory OnUpdate(LambdaHooks::Fn fn) {
    return [fn] { return std::make_unique<LambdaHooks>(nullptr, fn); };
}

// ---- an event receiver on the animator's object ----

class EventRecorder : public Component, public AnimationEventReceiver {
public:
    // The names this receiver claims. An event with another name is answered with false, which is
    // how the tests produce an event that nobody handled.
    explicit EventRecorder(std::vector<std::string> handles) : handles_(std::move(handles)) {}
    // A refused name is not recorded. For the looping clip in
    // EventsFireWhenThePlayHeadCrossesThem, "End" is missing from the list, so it shows up in the
    // error log and not in `calls`.
    bool OnAnimationEvent(std::string_view name) override {
        if (std::find(handles_.begin(), handles_.end(), name) == handles_.end()) return false;
        calls.push_back({std::string(name), Time::FrameCount()});
        return true;
    }
    struct Call {
        std::string name;
        uint64_t frame;
        // Compares name and frame together, so a whole vector of calls can be checked against the
        // expected one with a single EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

private:
    std::vector<std::string> handles_;
};

// ---- controller building ----

AnimatorCondition If(std::string p) {
    // Serves bools and triggers alike. Naming a float parameter here gets the controller refused,
    // which one of the refusal cases relies on.
    return {ConditionMode::If, std::move(p), 0};
}
AnimatorCondition IfNot(std::string p) {
    return {ConditionMode::IfNot, std::move(p), 0};
}
AnimatorCondition Greater(std::string p, float t) {
    // The comparison is strict: with a threshold of 0.5, a speed of 0.5 does not pass and 0.51
    // does.
    return {ConditionMode::Greater, std::move(p), t};
}
AnimatorCondition Less(std::string p, float t) {
    // Strict as well: with a threshold of -0.5, a speed of -0.5 does not pass and -0.51 does.
    return {ConditionMode::Less, std::move(p), t};
}

// A duration of 0 switches within one update; above 0 it is a cross-fade in seconds, so 0.09 spans
// 5.4 frames. The exit-time fields keep their defaults and are filled in by AtExitTime.
AnimatorTransition To(std::string destination, std::vector<AnimatorCondition> conditions = {},
                      float duration = 0) {
    AnimatorTransition t;
    t.destination = std::move(destination);
    t.conditions = std::move(conditions);
    t.duration = duration;
    return t;
}

// `exitTime` is in normalised time, not seconds: 1.0 is the end of the clip and 0.5 its middle, so
// 0.5 on a 0.61 s clip is reached after 0.305 s.
AnimatorTransition AtExitTime(std::string destination, float exitTime,
                              std::vector<AnimatorCondition> conditions = {}) {
    AnimatorTransition t = To(std::move(destination), std::move(conditions));
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

AnimatorStateDef StateOf(std::string name, const AnimationClip* clip,
                         std::vector<AnimatorTransition> transitions = {}) {
    AnimatorStateDef s;
    s.name = std::move(name);
    // A borrowed pointer. The clip has to live as long as a controller plays it, which is why the
    // fixture keeps its clips in a member.
    s.clip = clip;
    s.transitions = std::move(transitions);
    return s;
}

// Returns a shared, still editable controller. Tests change durations, hooks or layers through the
// pointer before giving it to an animator, and several animators may be given the same one.
std::shared_ptr<AnimatorController> OneLayer(std::vector<AnimatorParameter> params,
                                             std::vector<AnimatorStateDef> states,
                                             std::string defaultState,
                                             std::vector<AnimatorTransition> any = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = std::move(params);
    AnimatorLayerDef layer;
    layer.name = "Base";
    layer.states = std::move(states);
    layer.defaultState = std::move(defaultState);
    // Considered whatever state the layer is in, and even during a fade, as
    // AnAnyStateTransitionMayInterruptAFade shows.
    layer.anyStateTransitions = std::move(any);
    c->layers.push_back(std::move(layer));
    return c;
}

AnimatorParameter FloatParam(std::string n, float v = 0) {
    // `v` is the declared default, the value the parameter has again after each SetController.
    return {std::move(n), AnimatorParameterType::Float, v};
}
AnimatorParameter BoolParam(std::string n, bool v = false) {
    // Defaults are stored as floats for all types, so a bool is written as 1 or 0.
    return {std::move(n), AnimatorParameterType::Bool, v ? 1.0f : 0.0f};
}
AnimatorParameter TriggerParam(std::string n) {
    return {std::move(n), AnimatorParameterType::Trigger, 0};
}

// The animator starts without a controller. A test builds one, calls SetController and then runs
// frames; parameters must be set after SetController, since that call puts them back to their
// defaults.
class AnimatorTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hero = CreateGameObject("Hero");
        bone = CreateGameObject("Bone", &hero->transform());
        animator = hero->AddComponent<Animator>();
    }

    // A clip that holds "Bone" at x = `x`.
    const AnimationClip* Clip(std::string name, float length, bool loop = true, float x = 0,
                              std::vector<AnimationEvent> events = {}) {
        // Clips live on the heap behind unique_ptr, so their addresses stay the same when `clips`
        // grows. States keep these raw pointers, and storing clips by value would leave them
        // dangling.
        auto c = std::make_unique<AnimationClip>();
        c->name = std::move(name);
        c->length = length;
        c->loop = loop;
        // A single key at time 0 holds for the whole clip, so the bone's x does not depend on the
        // play position and shows blend weights alone. The `true` makes the track key positions.
        c->tracks.push_back({"Bone", true, {{0.0f, Quat(1, 0, 0, 0), Vec3(x, 0, 0)}}});
        c->events = std::move(events);
        clips.push_back(std::move(c));
        return clips.back().get();
    }

    // The hero's controller: a locomotion blend tree (idle, walk, run), a non-looping attack that
    // returns at its end or when cancelled, and death from any state.
    std::shared_ptr<AnimatorController> Hero() {
        AnimatorStateDef loco;
        loco.name = "Locomotion";
        // The three thresholds below are 0, 0.5 and 1. A Speed of 0.25 lies halfway between Idle
        // and Walk, which gives a bone x of 0.5 and a length of 0.75 s.
        loco.blendParameter = "Speed";
        loco.blendTree = {{Clip("Idle", 1.0f, true, 0), 0.0f},
                          {Clip("Walk", 0.5f, true, 1), 0.5f},
                          {Clip("Run", 0.25f, true, 3), 1.0f}};
        // Tests reach this transition as states[0].transitions[0] to give it a fade, so its
        // position in the list matters.
        loco.transitions = {To("Attack", {If("Attack")})};
        loco.behaviours = {Recording(&hooks, "Locomotion")};
        AnimatorStateDef attack =
            StateOf("Attack", Clip("Slash", 0.61f, false, 10),
                    {AtExitTime("Locomotion", 1.0f), To("Locomotion", {If("Cancel")})});
        // The parameter is declared below with a default of 1. With a default of 0 the attack
        // would stand still and not reach its exit time.
        attack.speedParameter = "AttackSpeed";
        attack.behaviours = {Recording(&hooks, "Attack")};
        // Has no way out: no transitions of its own, and a non-looping clip. Its x of -5 lies
        // outside the 0 to 10 of the other clips, so a pose that is fully Dead is easy to
        // recognise.
        AnimatorStateDef dead = StateOf("Dead", Clip("Fall", 1.0f, false, -5));
        dead.behaviours = {Recording(&hooks, "Dead")};
        // The order of the states is part of the contract with the tests, which index them: 0 is
        // Locomotion, 1 is Attack, 2 is Dead.
        return OneLayer({FloatParam("Speed"), TriggerParam("Attack"), TriggerParam("Cancel"),
                         BoolParam("Dead"), FloatParam("AttackSpeed", 1)},
                        {loco, attack, dead}, "Locomotion", {To("Dead", {If("Dead")})});
    }

    int32_t Current(int layer = 0) const {
        // While a cross-fade runs this is the state being left, so it changes when the fade ends
        // and not when the transition fires. Without a controller it is 0.
        return animator->GetCurrentAnimatorStateInfo(layer).shortNameHash;
    }
    float Norm(int layer = 0) const {
        // Not wrapped for looping clips: one and a half loops read as 1.5, which the looping
        // exit-time test depends on.
        return animator->GetCurrentAnimatorStateInfo(layer).normalizedTime;
    }
    float BoneX() const { return bone->transform().localPosition().x; }

    // Runs frames one by one until the current state is `state`; the frames it took, or -1.
    int RunUntil(std::string_view state, int limit = 200) {
        // A frame is run before the first check, so the result is at least 1 even if the state is
        // already current. A state entered through a fade counts as reached when the fade is over.
        for (int i = 1; i <= limit; ++i) {
            RunFrames(1);
            if (Current() == H(state)) return i;
        }
        return -1;
    }

    // Owns the clips that controllers point to. Clips from earlier cases of a loop stay here too,
    // so a controller that is being replaced still has its own.
    std::vector<std::unique_ptr<AnimationClip>> clips;
    GameObject* hero = nullptr;
    GameObject* bone = nullptr;
    Animator* animator = nullptr;
    // Shared by every recorder that Hero() attaches. Tests that run several cases clear it at the
    // start of each, or counts from the previous case would be added in.
    HookLog hooks;
};

// ---- the default state, conditions, triggers ----

TEST_F(AnimatorTest, EntersTheDefaultStateOnTheFirstUpdate) {
    animator->SetController(Hero());
    // SetController alone runs no hooks; the enter hook waits for the first update.
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(Current(), H("Locomotion"));  // what is about to play, at its start
    EXPECT_EQ(Norm(), 0.0f);
    RunFrames(1);
    EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Locomotion"));
    ASSERT_EQ(hooks.Updates("Locomotion").size(), 1u);
    // The update hook sees the time this update reached (idle: one second long).
    EXPECT_NEAR(hooks.Updates("Locomotion")[0]->normalizedTime, DT / 1.0f, 1e-6f);
    // The enter hook runs before time is advanced, so it sees 0, while the update hook of the same
    // frame already sees one step.
    EXPECT_EQ(hooks.EnterExitCalls()[0]->normalizedTime, 0.0f);
    EXPECT_NEAR(Norm(), DT / 1.0f, 1e-6f);
    RunFrames(2);
    EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Locomotion"));
    // One update in the first frame and two in the next two make 3, with the single enter
    // unchanged.
    EXPECT_EQ(hooks.Updates("Locomotion").size(), 3u);
    EXPECT_EQ(animator->layerCount(), 1);
}

TEST_F(AnimatorTest, ATriggerFiresOnceAndIsConsumed) {
    animator->SetController(Hero());
    RunFrames(2);
    animator->SetTrigger(H("Attack"));
    RunFrames(1);
    EXPECT_EQ(Current(), H("Attack"));
    // Locomotion is the state that listens to this trigger, so a trigger left set would stay
    // hidden until the attack ended and then start another. Asking for it directly shows it was
    // used up.
    EXPECT_FALSE(animator->IsTriggerSet(H("Attack")));
    RunFrames(5);
    EXPECT_THAT(hooks.EntersAndExits(),
                ElementsAre("enter Locomotion", "exit Locomotion", "enter Attack"));
}

TEST_F(AnimatorTest, ATriggerNoTransitionWantsStaysSetUntilUsedOrReset) {
    animator->SetController(Hero());
    animator->SetTrigger(H("Cancel"));  // only the attack listens to it
    RunFrames(10);
    // Ten updates in a state that ignores the trigger neither consume it nor let it expire.
    EXPECT_EQ(Current(), H("Locomotion"));
    EXPECT_TRUE(animator->IsTriggerSet(H("Cancel")));
    animator->SetTrigger(H("Attack"));
    // One transition is taken per update: this frame enters the attack, although Cancel is already
    // set and would lead straight out again.
    RunFrames(1);
    EXPECT_EQ(Current(), H("Attack"));
    RunFrames(1);  // the waiting trigger cancels the attack at the next update
    EXPECT_EQ(Current(), H("Locomotion"));
    EXPECT_FALSE(animator->IsTriggerSet(H("Cancel")));

    animator->SetTrigger(H("Cancel"));
    // Undoes the set before an update sees it. If it were still waiting, the attack would be
    // cancelled within the 3 frames below, as happened above.
    animator->ResetTrigger(H("Cancel"));
    animator->SetTrigger(H("Attack"));
    RunFrames(3);
    EXPECT_EQ(Current(), H("Attack"));
}

struct ConditionCase {
    const char* what;
    float speed;
    bool flag;
    bool enabled;
    const char* expected;
};

// The transitions out of Idle are tried in the order they are listed. In the last case Speed 0.6,
// Flag and a false Enabled satisfy three of them, and Above wins because it comes first.
TEST_F(AnimatorTest, BoolAndFloatConditions) {
    const ConditionCase cases[] = {
        {"nothing holds", 0.0f, false, true, "Idle"},
        {"Greater is strict", 0.5f, false, true, "Idle"},
        {"Greater", 0.51f, false, true, "Above"},
        {"Less is strict", -0.5f, false, true, "Idle"},
        {"Less", -0.51f, false, true, "Below"},
        {"If on a bool", 0.0f, true, true, "Flagged"},
        {"IfNot on a bool", 0.0f, false, false, "Disabled"},
        {"the first that holds wins", 0.6f, true, false, "Above"},
    };
    const AnimationClip* clip = Clip("Still", 1.0f);
    auto c = OneLayer(
        {FloatParam("Speed"), BoolParam("Flag"), BoolParam("Enabled", true)},
        {StateOf("Idle", clip,
                 {To("Above", {Greater("Speed", 0.5f)}), To("Below", {Less("Speed", -0.5f)}),
                  To("Flagged", {If("Flag")}), To("Disabled", {IfNot("Enabled")})}),
         StateOf("Above", clip), StateOf("Below", clip), StateOf("Flagged", clip),
         StateOf("Disabled", clip)},
        "Idle");
    for (const ConditionCase& k : cases) {
        SCOPED_TRACE(k.what);
        // Setting the same controller again returns the animator to Idle and the parameters to
        // their declared defaults. The check on Enabled proves that in the last case, since the
        // case before it left the bool false.
        animator->SetController(c);
        EXPECT_TRUE(animator->GetBool(H("Enabled")));  // the declared default
        animator->SetFloat(H("Speed"), k.speed);
        animator->SetBool(H("Flag"), k.flag);
        animator->SetBool(H("Enabled"), k.enabled);
        // The four target states have no transitions, so the spare frame cannot move the animator
        // on from the state it reached.
        RunFrames(2);
        EXPECT_EQ(Current(), H(k.expected));
    }
}

TEST_F(AnimatorTest, ABoolAnyStateTransitionEntersItsStateOnceWhileTheBoolHolds) {
    animator->SetController(Hero());
    RunFrames(1);
    animator->SetBool(H("Dead"), true);
    RunFrames(10);
    EXPECT_EQ(Current(), H("Dead"));
    // The bool stays true for all ten frames, yet there is one "enter Dead" and no "exit Dead":
    // the any-state transition does not fire into the state that is already playing.
    EXPECT_THAT(hooks.EntersAndExits(),
                ElementsAre("enter Locomotion", "exit Locomotion", "enter Dead"));
    EXPECT_NEAR(Norm(), 10 * DT / 1.0f, 1e-4f);  // not restarted
    EXPECT_EQ(hooks.Updates("Dead").size(), 10u);
}

// ---- exit time and normalised time ----

TEST_F(AnimatorTest, ANonLoopingAttackReturnsToTheBlendTreeAtItsEnd) {
    animator->SetController(Hero());
    RunFrames(1);
    animator->SetTrigger(H("Attack"));
    RunFrames(1);
    ASSERT_EQ(Current(), H("Attack"));
    float lastAttackTime = 0;
    int frames = 0;
    // The frame limit ends the loop if the attack fails to return, so a broken exit time fails the
    // test and does not hang it.
    while (Current() == H("Attack") && frames < 200) {
        // Read before the frame is run, so after the loop it holds the time that the leaving
        // update found. At 0.61 s the end lies at 36.6 frames; the 37th update reaches about 1.011
        // and the one after it leaves.
        lastAttackTime = Norm();
        RunFrames(1);
        ++frames;
    }
    EXPECT_EQ(Current(), H("Locomotion"));
    // It leaves at the first update that sees the end reached, not earlier and not later.
    EXPECT_GE(lastAttackTime, 1.0f);
    EXPECT_LT(lastAttackTime, 1.0f + DT / 0.61f);
    EXPECT_THAT(hooks.EntersAndExits(),
                ElementsAre("enter Locomotion", "exit Locomotion", "enter Attack", "exit Attack",
                            "enter Locomotion"));
    EXPECT_GE(hooks.EnterExitCalls()[3]->normalizedTime, 1.0f);  // the exit reports where it ended
}

TEST_F(AnimatorTest, ALoopingExitTimeWaitsForItsPlaceInTheNextLoop) {
    // Spin loops every 0.61 s and may stop at half a loop once "Stop" is set.
    const AnimationClip* clip = Clip("Spin", 0.61f);
    // One frame is about 0.0273 of a loop. The loop below stops after 22 frames at about 0.601,
    // past the exit time of 0.5 for this round.
    animator->SetController(OneLayer(
        {TriggerParam("Stop")},
        {StateOf("Spin", clip, {AtExitTime("Still", 0.5f, {If("Stop")})}), StateOf("Still", clip)},
        "Spin"));
    while (Norm() < 0.6f) RunFrames(1);  // past the first loop's half
    animator->SetTrigger(H("Stop"));
    RunFrames(1);
    // The condition holds now but 0.5 was crossed earlier, so the transition must wait for 1.5 and
    // not leave at once.
    EXPECT_EQ(Current(), H("Spin"));
    float before = Norm();
    int frames = 0;
    while (Current() == H("Spin") && frames++ < 200) {
        before = Norm();
        RunFrames(1);
    }
    EXPECT_EQ(Current(), H("Still"));
    EXPECT_LT(before - DT / 0.61f, 1.5f);  // the advance before leaving crossed 1.5
    // 1.5 lies at 54.9 frames, so the 55th update reaches about 1.503 and the next one leaves. The
    // check above it shows that the step before was still short of 1.5.
    EXPECT_GE(before, 1.5f);
}

struct SpeedCase {
    float attackSpeed;
    // Speed 1 needs 0.28 s, or 16.8 frames, hence 17. Speed 2 needs 8.4 frames, hence 9, and speed
    // 0.5 needs 33.6, hence 34.
    int framesToReach035;  // ceil(0.35 x 0.8 / speed / DT)
};

TEST_F(AnimatorTest, NormalisedTimeFollowsLengthAndTheSpeedParameter) {
    const SpeedCase cases[] = {{1.0f, 17}, {2.0f, 9}, {0.5f, 34}};
    for (const SpeedCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "AttackSpeed " << k.attackSpeed);
        hooks.calls.clear();
        AnimatorStateDef attack = StateOf("Attack", Clip("Slash", 0.8f, false));
        attack.speedParameter = "AttackSpeed";
        attack.behaviours = {Recording(&hooks, "Attack")};
        animator->SetController(OneLayer({FloatParam("AttackSpeed", 1)}, {attack}, "Attack"));
        // Has to follow SetController, which resets the parameter to its default of 1.
        animator->SetFloat(H("AttackSpeed"), k.attackSpeed);
        int reached = 0;
        // Stops at the first frame that reaches 0.35, so the last recorded update below is the one
        // that got there. A speed of 2 gives 9 x DT x 2 / 0.8 = 0.375.
        for (int f = 1; f <= 60 && !reached; ++f) {
            RunFrames(1);
            EXPECT_NEAR(Norm(), f * DT * k.attackSpeed / 0.8f, 1e-4f);
            if (Norm() >= 0.35f) reached = f;
        }
        EXPECT_EQ(reached, k.framesToReach035);
        const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.speed, k.attackSpeed);
        EXPECT_EQ(info.length, 0.8f);
        EXPECT_FALSE(info.loop);
        // The hook sees the time its update reached: one step, two, ... so a hit at 35 % lands
        // in the very update that gets there.
        const std::vector<const Hook*> updates = hooks.Updates("Attack");
        // One update per frame from the first, entry frame included, so the number of updates
        // equals the number of frames played.
        ASSERT_EQ(updates.size(), static_cast<size_t>(reached));
        for (size_t i = 0; i < updates.size(); ++i)
            EXPECT_NEAR(updates[i]->normalizedTime, (i + 1) * DT * k.attackSpeed / 0.8f, 1e-4f);
        EXPECT_GE(updates.back()->normalizedTime, 0.35f);
    }
}

// ---- hooks ----

TEST_F(AnimatorTest, HooksUpdateEveryFrameOfTheStateTheyBelongTo) {
    animator->SetController(Hero());
    RunFrames(3);
    animator->SetTrigger(H("Attack"));
    ASSERT_GT(RunUntil("Attack"), 0);
    ASSERT_GT(RunUntil("Locomotion"), 0);
    // One update per frame played, on consecutive frames, from the entry frame on.
    const std::vector<const Hook*> attack = hooks.Updates("Attack");
    // A loose lower bound, as the attack lasts about 37 updates; the exact spacing is what the
    // loop below checks.
    ASSERT_GE(attack.size(), 30u);
    // Only a starting value so the pointer is not null; the loop replaces it with the recorded
    // entry into Attack.
    const Hook* enter = &hooks.calls[0];
    for (const Hook& h : hooks.calls)
        if (h.kind == Hook::Enter && h.state == "Attack") enter = &h;
    EXPECT_EQ(attack.front()->frame, enter->frame);
    for (size_t i = 1; i < attack.size(); ++i)
        EXPECT_EQ(attack[i]->frame, attack[i - 1]->frame + 1);
    // The frame that enters the attack updates Attack and not Locomotion, and the frame that
    // returns updates Locomotion again, so 3 + 1.
    EXPECT_EQ(hooks.Updates("Locomotion").size(), 4u);  // three frames before, one after
}

struct ReentryCase {
    float duration;  // of the state's transition into itself
};

// Runs the self-transition once as a cut and once as a fade of 0.1 s, or 6 frames. The order of
// hooks must be the same in both: exit, then enter. A fade between two different states enters
// first and exits at its end.
TEST_F(AnimatorTest, ReTriggeringALoopingAttackExitsAndEntersItAgain) {
    for (const ReentryCase k : {ReentryCase{0.0f}, ReentryCase{0.1f}}) {
        SCOPED_TRACE(testing::Message() << "fade " << k.duration);
        hooks.calls.clear();
        AnimatorStateDef combo =
            StateOf("Combo", Clip("Combo", 0.4f), {To("Combo", {If("Attack")}, k.duration)});
        combo.behaviours = {Recording(&hooks, "Combo")};
        animator->SetController(OneLayer({TriggerParam("Attack")}, {combo}, "Combo"));
        RunFrames(5);
        animator->SetTrigger(H("Attack"));
        RunFrames(1);
        EXPECT_EQ(animator->IsInTransition(0), k.duration > 0);
        // With the frame before, 10 frames have passed, so the 6-frame fade is over when the
        // second trigger is set.
        RunFrames(9);
        animator->SetTrigger(H("Attack"));
        RunFrames(10);
        EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Combo", "exit Combo", "enter Combo",
                                                        "exit Combo", "enter Combo"));
        // Entry 1 is the first exit. Five steps of DT on a 0.4 s clip make about 0.208, and the
        // exit must report that and not the time of the restarted play.
        EXPECT_NEAR(hooks.EnterExitCalls()[1]->normalizedTime, 5 * DT / 0.4f,
                    1e-4f);                             // left after 5 steps
        EXPECT_EQ(hooks.Updates("Combo").size(), 25u);  // one per frame, even while fading
        EXPECT_NEAR(Norm(), 10 * DT / 0.4f, 1e-4f);     // restarted at the second trigger
        EXPECT_FALSE(animator->IsInTransition(0));
    }
}

TEST_F(AnimatorTest, AHookThatSetsATriggerSteersTheNextUpdate) {
    auto c = Hero();
    // Appended after the recorder, so in a given update the recorder writes its entry before this
    // hook sets the trigger. The controller is changed before SetController receives it.
    c->layers[0].states[1].behaviours.push_back(
        OnUpdate([](Animator& a, const AnimatorStateInfo& i) {
            if (i.normalizedTime >= 0.25f) a.SetTrigger(H("Cancel"));
        }));
    animator->SetController(c);
    animator->SetTrigger(H("Attack"));
    ASSERT_GT(RunUntil("Attack"), 0);
    ASSERT_GT(RunUntil("Locomotion"), 0);
    const std::vector<const Hook*> attack = hooks.Updates("Attack");
    ASSERT_GE(attack.size(), 2u);
    // 0.25 of 0.61 s is 9.15 frames, so the 10th update sets Cancel at about 0.273. The transition
    // belongs to the next update, and the attack gets no further update after this one.
    EXPECT_GE(attack.back()->normalizedTime, 0.25f);  // the update that set it
    EXPECT_LT(attack[attack.size() - 2]->normalizedTime, 0.25f);
    EXPECT_FALSE(animator->IsTriggerSet(H("Cancel")));
}

TEST_F(AnimatorTest, AHookThatCallsPlaySwitchesAtOnceAndItsHooksRunNextUpdate) {
    auto c = Hero();
    // Runs after the recorder on the same state, so "enter Attack" is logged before Play moves on
    // to Dead.
    c->layers[0].states[1].behaviours.push_back(
        OnEnter([](Animator& a, const AnimatorStateInfo&) { a.Play("Dead"); }));
    animator->SetController(c);
    RunFrames(1);
    animator->SetTrigger(H("Attack"));
    RunFrames(1);
    // Play changes the current state immediately, but "exit Attack" and "enter Dead" are held back
    // until the next update, as the two lists of hooks show.
    EXPECT_EQ(Current(), H("Dead"));
    EXPECT_EQ(Norm(), 0.0f);  // it starts moving after its enter hook
    EXPECT_THAT(hooks.EntersAndExits(),
                ElementsAre("enter Locomotion", "exit Locomotion", "enter Attack"));
    // The switch comes before the attack's first update, so Attack is entered and later exited
    // without having been updated.
    EXPECT_TRUE(hooks.Updates("Attack").empty());
    RunFrames(1);
    EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Locomotion", "exit Locomotion",
                                                    "enter Attack", "exit Attack", "enter Dead"));
    // The delayed enter hook still sees time 0; that same update then advances Dead by one step,
    // which is the last entry of the log.
    EXPECT_EQ(hooks.EnterExitCalls().back()->normalizedTime, 0.0f);
    EXPECT_NEAR(hooks.calls.back().normalizedTime, DT, 1e-6f);  // its first update, advanced
    EXPECT_NEAR(Norm(), DT, 1e-6f);
}

TEST_F(AnimatorTest, AHookThatSwapsTheControllerTakesEffectAfterTheUpdate) {
    // The lambda below captures this pointer by value, so the replacement controller stays alive
    // until the hook hands it over.
    auto other = OneLayer({}, {StateOf("Pose", Clip("Pose", 1.0f, true, 7))}, "Pose");
    auto c = Hero();
    // The swapping hook runs before another hook of the same state: that one must still be
    // called on a live instance, and the update must finish on the old controller.
    auto& hooksOfLocomotion = c->layers[0].states[0].behaviours;
    // Goes in front of the recorder, so the swap is requested while the recorder's enter and
    // update calls of this frame are still to come.
    hooksOfLocomotion.insert(
        hooksOfLocomotion.begin(),
        OnEnter([other](Animator& a, const AnimatorStateInfo&) { a.SetController(other); }));
    animator->SetController(c);
    RunFrames(1);
    EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Locomotion"));
    // The old controller finishes its frame: its update hook runs although SetController was
    // called during the enter hook.
    EXPECT_EQ(hooks.Updates("Locomotion").size(), 1u);
    EXPECT_EQ(animator->controller(), other.get());
    RunFrames(2);
    EXPECT_EQ(Current(), H("Pose"));
    EXPECT_EQ(BoneX(), 7.0f);
    // One enter and one update from the first frame; the two frames after the swap add nothing.
    EXPECT_EQ(hooks.calls.size(), 2u);  // the old hooks are gone with their controller
}

TEST_F(AnimatorTest, EachAnimatorHasItsOwnHookInstances) {
    auto c = Hero();
    GameObject* other = CreateGameObject("Other");
    // The clips key a bone named "Bone", so an additional object needs a child of that name to be
    // posed.
    CreateGameObject("Bone", &other->transform());
    auto* second = other->AddComponent<Animator>();
    EXPECT_EQ(animator->GetBehaviour<RecordingHooks>(), nullptr);  // no controller yet
    animator->SetController(c);
    second->SetController(c);
    RecordingHooks* mine = animator->GetBehaviour<RecordingHooks>();
    RecordingHooks* theirs = second->GetBehaviour<RecordingHooks>();
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    // The controller is shared but the hooks are not: each SetController runs the factories, so
    // state kept in a hook cannot leak from one hero to the other.
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(animator->GetBehaviour<LambdaHooks>(), nullptr);
}

TEST_F(AnimatorTest, AnAnimatorThatDisablesItselfInAHookDoesNotMakeTheNextSkipAFrame) {
    // The one that disables itself stands in the middle, so there is another animator after it
    // whose update could be missed.
    std::vector<Animator*> all = {animator};
    for (const char* name : {"Second", "Third"}) {
        GameObject* o = CreateGameObject(name);
        CreateGameObject("Bone", &o->transform());
        all.push_back(o->AddComponent<Animator>());
    }
    auto c = Hero();
    Animator* second = all[1];
    // The controller is shared, so this hook runs for all three animators and has to compare
    // addresses to disable just the second.
    c->layers[0].states[0].behaviours.push_back(
        OnUpdate([second](Animator& a, const AnimatorStateInfo&) {
            if (&a == second) a.SetEnabled(false);
        }));
    for (Animator* a : all) a->SetController(c);
    RunFrames(3);
    EXPECT_NEAR(all[0]->GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * DT, 1e-5f);
    // It was disabled from within its first update, so it keeps the single step made before the
    // hook ran.
    EXPECT_NEAR(all[1]->GetCurrentAnimatorStateInfo(0).normalizedTime, 1 * DT, 1e-5f);
    // If disabling removed an entry from the list being walked, the third would move into the
    // second's place and be passed over, ending at 2 steps.
    EXPECT_NEAR(all[2]->GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * DT, 1e-5f);
    second->SetEnabled(true);
    RunFrames(1);
    // Enabling the second again must not make the third run twice or miss a turn: exactly one more
    // step.
    EXPECT_NEAR(all[2]->GetCurrentAnimatorStateInfo(0).normalizedTime, 4 * DT, 1e-5f);
}

// ---- animation events ----

struct EventCase {
    const char* what;
    bool loop;
    std::vector<EventRecorder::Call> expected;  // frames counted from 1
};

TEST_F(AnimatorTest, EventsFireWhenThePlayHeadCrossesThem) {
    const EventCase cases[] = {
        // 0.53 s per loop: the loop wraps in frames 32 and 64; 0.31 s is frame 19, 0.84 s 51.
        {"looping", true, {{"Start", 1}, {"Mid", 19}, {"Start", 32}, {"Mid", 51}, {"Start", 64}}},
        {"once", false, {{"Start", 1}, {"Mid", 19}, {"End", 32}}},
    };
    for (const EventCase& k : cases) {
        SCOPED_TRACE(k.what);
        const AnimationClip* clip =
            Clip("Spin", 0.53f, k.loop, 0, {{0.0f, "Start"}, {0.31f, "Mid"}, {0.53f, "End"}});
        std::vector<std::string> names = {"Start", "Mid"};
        // Without a handler for "End" the looping case must log an error. Here it is handled, so
        // the error count must be 0.
        if (!k.loop) names.push_back("End");
        auto* receiver = hero->AddComponent<EventRecorder>(names);
        // An End event on the looping clip falls on the wrap, which the Start already marks.
        test::LogCapture log;
        animator->SetController(OneLayer({}, {StateOf("Spin", clip)}, "Spin"));
        // Frame numbers run on across cases, so calls are counted relative to this one; the first
        // frame played then has number 1, as in the table.
        const uint64_t base = Time::FrameCount();
        RunFrames(70);
        for (auto& call : receiver->calls) call.frame -= base;
        if (k.loop) {
            EXPECT_EQ(log.Count(LogLevel::Error, "'End'"), 1);  // crossed three times, told once
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
        EXPECT_EQ(receiver->calls, k.expected);
        // Events reach every enabled receiver on the object, so this one has to go before the next
        // case adds its own. The extra frame is run after Destroy for that reason.
        Destroy(receiver);
        RunFrames(1);
    }
}

TEST_F(AnimatorTest, EventsGoToEveryEnabledReceiverOnTheAnimatorsObjectOnly) {
    const AnimationClip* clip = Clip("Step", 0.5f, true, 0, {{0.1f, "Footstep"}});
    auto* first = hero->AddComponent<EventRecorder>(std::vector<std::string>{"Footstep"});
    auto* second = hero->AddComponent<EventRecorder>(std::vector<std::string>{"Footstep"});
    auto* disabled = hero->AddComponent<EventRecorder>(std::vector<std::string>{"Footstep"});
    auto* onChild = bone->AddComponent<EventRecorder>(std::vector<std::string>{"Footstep"});
    // Disabled before the first frame, so none of the footsteps may reach it.
    disabled->SetEnabled(false);
    animator->SetController(OneLayer({}, {StateOf("Walk", clip)}, "Walk"));
    RunFrames(60);  // 0.1, 0.6: two steps in a second
    EXPECT_EQ(first->calls.size(), 2u);
    EXPECT_EQ(second->calls.size(), 2u);
    EXPECT_TRUE(disabled->calls.empty());
    // The receiver on the child claims the same name, so an empty list means events are not passed
    // down the hierarchy.
    EXPECT_TRUE(onChild->calls.empty());
}

// ---- blend tree, fades, time scale ----

struct BlendCase {
    float speed;
    float boneX;   // idle 0, walk 1, run 3
    // The weighted mean of the two clips' lengths: Speed 0.75 lies halfway between Walk and Run,
    // so 0.5 x 0.5 + 0.5 x 0.25 = 0.375 s.
    float length;  // idle 1 s, walk 0.5 s, run 0.25 s, weighted
};

TEST_F(AnimatorTest, TheBlendTreeWeighsTheTwoClipsAroundItsParameter) {
    const BlendCase cases[] = {{-1.0f, 0, 1},   {0.0f, 0, 1},       {0.25f, 0.5f, 0.75f},
                               {0.5f, 1, 0.5f}, {0.75f, 2, 0.375f}, {1.0f, 3, 0.25f},
                               {2.0f, 3, 0.25f}};
    // Set once for all cases, so each one also shows that a changed Speed takes effect in the very
    // next frame. Values outside the tree, -1 and 2, are held at Idle and Run.
    animator->SetController(Hero());
    for (const BlendCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "Speed " << k.speed);
        animator->SetFloat(H("Speed"), k.speed);
        RunFrames(1);
        EXPECT_NEAR(BoneX(), k.boneX, 1e-5f);
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).length, k.length, 1e-6f);
    }
}

TEST_F(AnimatorTest, ACrossFadeReportsItsSourceUntilItEnds) {
    AnimatorStateDef idle =
        StateOf("Idle", Clip("Idle", 1.0f, true, 0), {To("Walk", {If("Go")}, 0.09f)});
    AnimatorStateDef walk = StateOf("Walk", Clip("Walk", 0.5f, true, 1));
    idle.behaviours = {Recording(&hooks, "Idle")};
    walk.behaviours = {Recording(&hooks, "Walk")};
    animator->SetController(OneLayer({TriggerParam("Go")}, {idle, walk}, "Idle"));
    RunFrames(2);
    animator->SetTrigger(H("Go"));
    // 0.09 s is 5.4 frames: five blended frames, then Walk alone.
    for (int j = 1; j <= 5; ++j) {
        SCOPED_TRACE(testing::Message() << "fade frame " << j);
        RunFrames(1);
        EXPECT_TRUE(animator->IsInTransition(0));
        EXPECT_EQ(Current(), H("Idle"));
        // Idle holds the bone at 0 and Walk at 1, so x is the fade weight itself: about 0.185 in
        // the first frame and 0.926 in the fifth.
        EXPECT_NEAR(BoneX(), j * DT / 0.09f, 1e-4f);
        EXPECT_EQ(hooks.Updates("Walk").size(), static_cast<size_t>(j));  // both states update
        EXPECT_EQ(hooks.Updates("Idle").size(), static_cast<size_t>(2 + j));
    }
    // The target is entered when the fade starts, while the exit of the source waits until the
    // fade is over.
    EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Idle", "enter Walk"));
    // The sixth frame brings the fade to 0.1 s, past its 0.09 s, so Walk is left alone and Idle is
    // exited.
    RunFrames(1);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), H("Walk"));
    EXPECT_EQ(BoneX(), 1.0f);
    EXPECT_THAT(hooks.EntersAndExits(), ElementsAre("enter Idle", "enter Walk", "exit Idle"));
    EXPECT_NEAR(Norm(), 6 * DT / 0.5f, 1e-4f);  // Walk advanced from the start of the fade
}

TEST_F(AnimatorTest, AnAnyStateTransitionMayInterruptAFade) {
    auto c = Hero();
    // 0.2 s is 12 frames, so the fade into the attack is still running when Dead is set after 2 of
    // them.
    c->layers[0].states[0].transitions[0].duration = 0.2f;  // into the attack slowly
    c->layers[0].anyStateTransitions[0].duration = 0.09f;   // 5.4 frames
    animator->SetController(c);
    RunFrames(1);
    animator->SetTrigger(H("Attack"));
    RunFrames(2);
    ASSERT_TRUE(animator->IsInTransition(0));
    animator->SetBool(H("Dead"), true);
    RunFrames(1);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), H("Attack"));  // the interrupted fade's destination is the new source
    EXPECT_EQ(RunUntil("Dead"), 5);     // the firing frame and five more
    // The first fade's source is exited as soon as it is interrupted, before Dead is entered.
    // Attack, now the source, is exited when the second fade ends.
    EXPECT_THAT(hooks.EntersAndExits(),
                ElementsAre("enter Locomotion", "enter Attack", "exit Locomotion", "enter Dead",
                            "exit Attack"));
    RunFrames(10);
    EXPECT_EQ(Current(), H("Dead"));
    // Exactly -5: no remainder of Attack or Locomotion is blended in once the fade is over.
    EXPECT_EQ(BoneX(), -5.0f);
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTheAnimator) {
    const AnimationClip* clip = Clip("Spin", 0.53f, true, 0, {{0.31f, "Mid"}});
    auto* receiver = hero->AddComponent<EventRecorder>(std::vector<std::string>{"Mid"});
    AnimatorStateDef spin = StateOf("Spin", clip, {To("Still", {If("Go")})});
    spin.behaviours = {Recording(&hooks, "Spin")};
    animator->SetController(OneLayer(
        {TriggerParam("Go")}, {spin, StateOf("Still", Clip("Still", 1.0f, true, 4))}, "Spin"));
    RunFrames(10);
    // Ten frames bring the clip to about 0.167 s. Thirty more would take it to 0.667 s, well past
    // the event, if time were running.
    const float norm = Norm();
    const size_t updates = hooks.calls.size();
    Time::SetTimeScale(0);
    // Set while frozen: it must neither fire now nor get lost, and the first frame after the time
    // scale is back takes the transition.
    animator->SetTrigger(H("Go"));
    RunFrames(30);  // would cross the event at 0.31 s
    EXPECT_EQ(Norm(), norm);
    EXPECT_EQ(hooks.calls.size(), updates);
    EXPECT_TRUE(receiver->calls.empty());
    EXPECT_EQ(Current(), H("Spin"));
    Time::SetTimeScale(1);
    RunFrames(1);
    EXPECT_EQ(Current(), H("Still"));
    EXPECT_EQ(BoneX(), 4.0f);
}

TEST_F(AnimatorTest, LayersPlayTheirOwnStatesAndLaterLayersPoseOverEarlierOnes) {
    CreateGameObject("Arm", &hero->transform());
    // Clip() keys just "Bone", so the second layer needs clips of its own that move "Arm". They go
    // into `clips` as well, to stay alive as long as the controller.
    auto armClip = [this](std::string name, float x) {
        auto c = std::make_unique<AnimationClip>();
        c->name = std::move(name);
        c->tracks.push_back({"Arm", true, {{0.0f, Quat(1, 0, 0, 0), Vec3(x, 0, 0)}}});
        clips.push_back(std::move(c));
        return clips.back().get();
    };
    auto c = OneLayer({}, {StateOf("Walk", Clip("Walk", 0.5f, true, 1))}, "Walk");
    AnimatorLayerDef upper;
    upper.name = "Upper";
    upper.states = {StateOf("Rest", armClip("Rest", 0)), StateOf("Wave", armClip("Wave", 2))};
    upper.defaultState = "Rest";
    c->layers.push_back(upper);
    animator->SetController(c);
    RunFrames(2);
    animator->Play("Wave", 1);
    // Play on layer 1 shows at once, before a frame is run, just as it does from inside a hook.
    EXPECT_EQ(Current(1), H("Wave"));
    RunFrames(1);
    EXPECT_EQ(animator->layerCount(), 2);
    EXPECT_EQ(Current(0), H("Walk"));
    // Three frames in a row: switching the state of layer 1 did not restart layer 0.
    EXPECT_NEAR(Norm(0), 3 * DT / 0.5f, 1e-5f);
    EXPECT_EQ(hero->transform().Find("Arm")->localPosition().x, 2.0f);
    // The upper layer's clips have no track for this bone, so the walk's pose must come through
    // untouched.
    EXPECT_EQ(BoneX(), 1.0f);
}

// ---- refusals, misuse and faults ----

struct RefusalCase {
    const char* fragment;  // in the one error line
    // Makes a single change to a copy of the valid controller, in which state 0 is Idle with a
    // transition to Run and state 1 is Run.
    std::function<void(AnimatorController&)> breakIt;
};

TEST_F(AnimatorTest, AnInvalidControllerIsRefusedWithOneErrorAndNoneIsKept) {
    const AnimationClip* clip = Clip("Still", 1.0f);
    const RefusalCase cases[] = {
        {"has no layers", [](AnimatorController& c) { c.layers.clear(); }},
        {"'Speed' is declared twice",
         [](AnimatorController& c) { c.parameters.push_back(FloatParam("Speed")); }},
        {"default state 'Nowhere' does not exist",
         [](AnimatorController& c) { c.layers[0].defaultState = "Nowhere"; }},
        {"state 'Run': has no clip",
         [](AnimatorController& c) { c.layers[0].states[1].clip = nullptr; }},
        {"transition 0 (to 'Fly'): unknown destination",
         [](AnimatorController& c) { c.layers[0].states[0].transitions[0].destination = "Fly"; }},
        {"unknown parameter 'Jump'",
         [](AnimatorController& c) {
             c.layers[0].anyStateTransitions.push_back(To("Run", {If("Jump")}));
         }},
        {"'Speed', which is a float",
         [](AnimatorController& c) {
             c.layers[0].states[1].transitions.push_back(To("Idle", {If("Speed")}));
         }},
        {"speed parameter 'Go' is not a float parameter",
         [](AnimatorController& c) { c.layers[0].states[0].speedParameter = "Go"; }},
        {"thresholds must ascend",
         [clip](AnimatorController& c) {
             // Both entries have a clip and the parameter exists, so the descending thresholds 1.0
             // and 0.5 are the one thing left to object to.
             c.layers[0].states[1].blendTree = {{clip, 1.0f}, {clip, 0.5f}};
             c.layers[0].states[1].blendParameter = "Speed";
         }},
        {"key 1 is not later than key 0",
         [this](AnimatorController& c) {
             // Works on a copy, because the original clip is shared by the good controller and the
             // other cases. The copy gets a second key at the same time as the first and is moved
             // into `clips` to keep it alive.
             auto bad = std::make_unique<AnimationClip>(*clips.front());
             bad->tracks[0].keys.push_back(bad->tracks[0].keys[0]);
             c.layers[0].states[1].clip = bad.get();
             clips.push_back(std::move(bad));
         }},
        {"behaviour 0 has no factory",
         [](AnimatorController& c) { c.layers[0].states[0].behaviours.push_back(nullptr); }},
    };
    auto good = OneLayer(
        {FloatParam("Speed"), TriggerParam("Go")},
        {StateOf("Idle", clip, {To("Run", {Greater("Speed", 0.5f)})}), StateOf("Run", clip)},
        "Idle");
    // Makes sure the starting point is valid, so that an error in a case comes from the change
    // made there.
    ASSERT_EQ(good->Validate(), "");
    for (const RefusalCase& k : cases) {
        SCOPED_TRACE(k.fragment);
        // Each case begins with a controller that plays. Afterwards a null controller shows that a
        // refusal also drops the previous one and does not leave it running.
        animator->SetController(good);
        ASSERT_NE(animator->controller(), nullptr);
        // Copies the parameters, layers and states, so breaking it leaves `good` intact for the
        // next case; the clip pointers stay shared.
        auto bad = std::make_shared<AnimatorController>(*good);
        k.breakIt(*bad);
        test::LogCapture log;
        animator->SetController(bad);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, "refused"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, k.fragment), 1) << log.lines().front().text;
        EXPECT_EQ(animator->controller(), nullptr);
        EXPECT_EQ(animator->layerCount(), 0);
        // Updating without a controller must be harmless and silent: the state reads 0 and the
        // error count stays at 1.
        RunFrames(2);
        EXPECT_EQ(Current(), 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(AnimatorTest, MisuseIsReportedOnceAndIgnored) {
    animator->SetController(Hero());
    RunFrames(1);
    test::LogCapture log;
    animator->Play("Fly");
    animator->Play("Fly");
    // The same mistake made twice gives one line, so a bad call repeated each frame cannot flood
    // the log.
    EXPECT_EQ(log.Count(LogLevel::Error, "'Fly'"), 1);
    animator->Play("Attack", 3);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(7).shortNameHash, 0);
    EXPECT_FALSE(animator->IsInTransition(-1));
    // One line is for 'Fly'; the three calls with a layer that does not exist add two more between
    // them.
    EXPECT_EQ(log.Count(LogLevel::Error), 3);
    RunFrames(1);
    EXPECT_EQ(Current(), H("Locomotion"));
}

TEST_F(AnimatorTest, ADestroyedBoneIsDroppedFromThePoseWithoutAStaleReference) {
    GameObject* tail = CreateGameObject("Tail", &hero->transform());
    auto clip = std::make_unique<AnimationClip>();
    clip->name = "Wag";
    // The track of the bone to be destroyed comes first, so the test also shows that the tracks
    // after a missing bone are still posed.
    clip->tracks.push_back({"Tail", true, {{0.0f, Quat(1, 0, 0, 0), Vec3(0, 1, 0)}}});
    clip->tracks.push_back({"Bone", true, {{0.0f, Quat(1, 0, 0, 0), Vec3(0, 2, 0)}}});
    // Taken before the move below, which leaves `clip` null.
    const AnimationClip* wag = clip.get();
    clips.push_back(std::move(clip));
    animator->SetController(OneLayer({}, {StateOf("Wag", wag)}, "Wag"));
    RunFrames(2);
    EXPECT_EQ(tail->transform().localPosition().y, 1.0f);
    test::LogCapture log;
    Destroy(tail);
    RunFrames(3);  // the sanitizer build fails here if the cached bone is still written
    EXPECT_EQ(log.Count(LogLevel::Error, "'Tail'"), 1);
    // Moves the bone away from the clip's value, so that finding y at 2 again proves it was
    // written after the loss of the other bone.
    bone->transform().SetLocalPosition(Vec3(0.0f));
    RunFrames(1);
    EXPECT_EQ(bone->transform().localPosition().y, 2.0f);
}

#ifdef MF_ANIMATOR_TEST_ASAN
// Opens the count for the measured frames alone. The hook sees allocations of the whole process,
// including the test framework's, and possibly from other threads, hence the atomics.
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
// Runs inside malloc, so it must not allocate; it touches nothing but the two atomics.
void CountMalloc(const volatile void*, size_t) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
}
void IgnoreFree(const volatile void*) {}

// Hooks that read the state and steer it, without allocating themselves.
class SteeringHooks : public StateMachineBehaviour {
public:
    void OnStateUpdate(Animator& a, const AnimatorStateInfo& i, int) override {
        // Starts an attack from within an update while Speed is high, so the measured frames
        // include triggers, fades and exits without a test step setting them.
        if (i.normalizedTime > 0.5f && a.GetFloat(H("Speed")) > 0.9f) a.SetTrigger(H("Attack"));
    }
};

class CountingReceiver : public Component, public AnimationEventReceiver {
public:
    // Claims every event name, as the count is above 0 after the increment. It keeps a number and
    // no strings, because storing names would add allocations of its own to the count.
    bool OnAnimationEvent(std::string_view) override { return ++count > 0; }
    int count = 0;
};
#endif

TEST_F(AnimatorTest, SteadyStateUpdatesDoNotAllocate) {
#ifndef MF_ANIMATOR_TEST_ASAN
    GTEST_SKIP() << "allocations are counted through the sanitizer's malloc hook";
#else
    // Static, so running the test repeatedly in one process installs the hooks once; a second
    // installation would count allocations twice.
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
    ASSERT_TRUE(installed);
    auto c = Hero();
    AnimatorLayerDef& base = c->layers[0];
    base.states[0].transitions[0].duration = 0.1f;  // fade into the attack
    // Replaces the recorder, whose log grows with each call and would be counted as an allocation.
    // The two lines below clear the other states' recorders for the same reason.
    base.states[0].behaviours = {[] { return std::make_unique<SteeringHooks>(); }};
    base.states[1].behaviours.clear();
    base.states[2].behaviours.clear();
    // Gives each clip an event at its start and one halfway, so event delivery is part of what is
    // measured.
    for (auto& clip : clips) clip->events = {{0.0f, "Begin"}, {clip->length * 0.5f, "Half"}};
    auto* receiver = hero->AddComponent<CountingReceiver>();
    animator->SetController(c);
    // Locomotion at changing speeds, attacks started by the hook, fades and exit times.
    int attackFrames = 0;
    const auto frame = [&](int i) {
        // Speed swings between 0 and 1 about once in 126 frames. It therefore crosses the whole
        // blend tree and passes the 0.9 that the hook waits for several times during the count.
        animator->SetFloat(H("Speed"), 0.5f + 0.5f * std::sin(i * 0.05f));
        // Calls the animators directly and not through RunFrames, so allocations elsewhere in the
        // player loop do not enter the count.
        Animator::UpdateAll(DT);
        attackFrames += Current() == H("Attack") ? 1 : 0;
    };
    // A warm-up of more than two swings of Speed, so that one-time allocations happen before
    // counting starts.
    for (int i = 0; i < 300; ++i) frame(i);
    const int eventsBefore = receiver->count;
    attackFrames = 0;
    // Reset before counting is switched on, and nothing but the 600 frames runs until it is
    // switched off again.
    g_allocations = 0;
    g_counting = true;
    for (int i = 300; i < 900; ++i) frame(i);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    // The counted frames did play what they should: events, attacks and the way back.
    EXPECT_GT(receiver->count, eventsBefore);
    EXPECT_GT(attackFrames, 60);
    // Fewer than all 600 frames means the animator also returned from the attack and did not get
    // stuck in it.
    EXPECT_LT(attackFrames, 600);
#endif
}

}  // namespace
}  // namespace eng
