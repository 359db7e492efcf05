// animator_runtime.h — what one animator knows while it plays (engine-internal).
//
// The fixed parameter table, the controller flattened into index-linked records (states,
// transitions, conditions, blend children, clip bindings, hook instances) built once by
// SetController, and per layer the playing state, an optional fade destination and the exit
// hooks still to deliver. Per-frame work only reads and writes these records, so it never
// allocates. animator.cpp builds and queries it; animator_playback.cpp advances it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/animation/animator.h"      // Required for: Animator, MAX_PARAMETERS
#include "engine/animation/clip_binding.h"  // Required for: ClipBinding

namespace eng::animator_detail {

constexpr int NONE = -1;                 // no index
constexpr int MAX_PENDING_EXITS = 8;     // exit hooks queued per layer between two hook steps
constexpr int MAX_EVENTS_PER_STEP = 16;  // animation events one layer fires in one update

struct Param {
    int32_t id;                  // hash of the name
    AnimatorParameterType type;  // as declared, or as first set
    float value;                 // 0/1 for booleans and triggers
};

struct Condition {
    ConditionMode mode;  // how the parameter is compared
    int param;           // index into the parameter table
    float threshold;     // for Greater and Less
};

struct Transition {
    int destination;     // index into Runtime::states
    int firstCondition;  // into Runtime::conditions
    int conditionCount;  // all must hold
    bool hasExitTime;    // also wait for the source's normalised time
    bool usesTrigger;    // an If on a trigger: may re-enter the state it is already in
    float exitTime;      // normalised time of the source
    float duration;      // seconds of cross-fade; 0 switches at once
};

struct BlendChild {
    int binding;      // index into Runtime::bindings
    float threshold;  // parameter value at which this clip plays alone
};

struct State {
    const AnimatorStateDef* def;  // the declaration (speed, name)
    int32_t nameHash;             // StringToHash(name)
    int binding;                  // the plain clip's binding; NONE for a blend tree
    int firstChild;               // blend tree children in Runtime::children
    int childCount;               // 0 for a plain state
    int blendParam;               // float choosing the blend; NONE for a plain state
    int speedParam;               // float scaling the speed; NONE when not named
    int firstTransition;          // the state's own transitions, in order
    int transitionCount;
    int firstBehaviour;  // hook instances in Runtime::behaviours
    int behaviourCount;
    bool loop;  // the clip loops (a blend tree: every child loops)
};

// Where a playing state's hooks stand: every delivered enter is matched by exactly one exit.
enum class Hooks : uint8_t {
    PendingEnter,  // entered since the last hook step; OnStateEnter not yet called
    Entered,       // OnStateEnter called; updates flow until it is left
    Done,          // left (exit queued if it had entered); may still pose while fading out
};

struct Playing {
    int state = NONE;              // index into Runtime::states; NONE when nothing plays
    double time = 0;               // normalised time; the integer part counts loops
    double windowStart = 0;        // normalised time before the last advance
    bool advanced = false;         // at least one advance since entry (the window is valid)
    bool windowFromEntry = false;  // the last advance started at the entry (time 0 included)
    Hooks hooks = Hooks::PendingEnter;
};

struct PendingExit {
    int state;               // the state left
    AnimatorStateInfo info;  // what it had reached when left
};

struct Layer {
    int firstState;  // the layer's states in Runtime::states
    int stateCount;
    int defaultState;  // index into Runtime::states
    int firstAny;      // any-state transitions in Runtime::transitions
    int anyCount;
    bool started = false;    // the default state was entered (or Play chose another)
    Playing current;         // the reported state; the source while fading
    Playing next;            // the fade's destination; next.state is NONE when not fading
    float fadeElapsed = 0;   // seconds of the fade played
    float fadeDuration = 0;  // seconds the fade lasts
    PendingExit exits[MAX_PENDING_EXITS];  // exit hooks for the next hook step
    int exitCount = 0;

    bool fading() const { return next.state != NONE; }
};

// One weighted clip of a state's motion at a moment.
struct MotionPart {
    int binding;   // index into Runtime::bindings; NONE for no part
    float weight;  // share of the state's pose
};

struct Runtime {
    Param params[Animator::MAX_PARAMETERS] = {};
    int paramCount = 0;

    std::shared_ptr<const AnimatorController> controller;  // what is playing; null: parameters only
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<Condition> conditions;
    std::vector<BlendChild> children;
    std::vector<ClipBinding> bindings;  // one per distinct clip
    std::vector<std::unique_ptr<StateMachineBehaviour>> behaviours;
    std::vector<Layer> layers;

    bool advancing = false;          // inside Advance: controller changes wait for its end
    bool controllerPending = false;  // SetController was called while advancing
    std::shared_ptr<const AnimatorController> pendingController;  // applied after Advance
    Transform* poseRoot = nullptr;                                // the skeleton this update poses
    uint64_t poseFingerprint = 0;                                 // its hierarchy this update

    // Parameters (animator.cpp).
    Param* Find(int32_t id);
    const Param* Find(int32_t id) const;
    Param* FindOrAdd(int32_t id, AnimatorParameterType type);
    int IndexOf(const std::string& name) const;

    // Set-up and queries (animator.cpp).
    void Build(const std::shared_ptr<const AnimatorController>& c, std::string_view owner);
    void Clear();
    int FindState(const Layer& layer, int32_t hash) const;
    AnimatorStateInfo Info(const Playing& p) const;
    float Speed(const State& s) const;
    float Length(const State& s) const;
    // The one or two clips of a state's motion now (a blend tree's neighbours around its
    // parameter, clamped at the ends).
    void Motion(const State& s, MotionPart& a, MotionPart& b) const;
    Playing Fresh(int state) const;
    void End(Layer& layer, Playing& p);
    void Play(Layer& layer, int state);

    // One update of one layer (animator_playback.cpp).
    void Step(Animator& self, int layer, float dt);
    void RunTransitions(Layer& layer, float dt);
    bool TransitionFires(const Transition& t, const Playing& source) const;
    bool ConditionHolds(const Condition& c) const;
    bool ExitTimeReached(const Transition& t, const Playing& source) const;
    void Fire(Layer& layer, const Transition& t);
    void FinishFade(Layer& layer);
    void RunEnterExitHooks(Animator& self, int layer);
    void RunUpdateHooks(Animator& self, int layer);
    void AdvanceTime(Playing& p, float dt);
    void FireEvents(Animator& self, int layer);
    void Pose(const Layer& layer);
};

}  // namespace eng::animator_detail

namespace eng {
struct Animator::Impl : animator_detail::Runtime {};
}  // namespace eng
