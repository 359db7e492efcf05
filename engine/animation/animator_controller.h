// animator_controller.h — the state machine an animator plays.
//
// Layers of states; a state plays a clip or a 1D blend tree of clips chosen by a float
// parameter, at a speed that a float parameter may scale. Transitions leave a state (or any
// state) when all their conditions hold (triggers, booleans, float comparisons) and, if they
// have one, after an exit time. Behaviours are hooks the game attaches to states: each animator
// gets its own instances, made by the factories stored here. A controller is built once by
// content and shared by the animators that use it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/animation_clip.h"  // Required for: AnimationClip

namespace eng {

class Animator;

struct AnimatorStateInfo {
    int32_t shortNameHash = 0;  // hash of the state's name
    float normalizedTime = 0;   // playing time / length; the integer part counts loops
    float length = 0;           // seconds of the state's clip (or blend) at speed 1
    float speed = 1;            // effective speed (state speed x its speed parameter)
    bool loop = true;
};

// A hook on a state. The animator calls it on entering the state, on every animator update
// while the state plays, and on leaving it.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
    virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layer*/) {}
};

enum class AnimatorParameterType : uint8_t { Float, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;  // 0/1 for booleans
};

enum class ConditionMode : uint8_t {
    If,       // boolean true or trigger set (a trigger is consumed when the transition fires)
    IfNot,    // boolean false
    Greater,  // float > threshold
    Less,     // float < threshold
};

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;  // by name; hashed when the controller is used
    float threshold = 0;
};

struct AnimatorTransition {
    std::string destination;                    // state name in the same layer
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;                   // also wait for the source's normalised time
    float exitTime = 1.0f;                      // normalised time of the source
    float duration = 0.0f;                      // seconds of cross-fade; 0 switches at once
};

struct BlendTreeChild {
    const AnimationClip* clip = nullptr;
    float threshold = 0;  // parameter value at which this clip plays alone
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

struct AnimatorStateDef {
    std::string name;
    const AnimationClip* clip = nullptr;    // a plain state
    std::vector<BlendTreeChild> blendTree;  // a 1D blend tree when not empty
    std::string blendParameter;             // float picking the blend
    float speed = 1.0f;
    std::string speedParameter;                   // float multiplying speed; "" for none
    std::vector<AnimatorTransition> transitions;  // tried in order
    std::vector<BehaviourFactory> behaviours;     // hooks; one instance per animator
};

struct AnimatorLayerDef {
    std::string name;
    std::vector<AnimatorStateDef> states;
    std::string defaultState;                             // entered when the animator starts
    std::vector<AnimatorTransition> anyStateTransitions;  // tried before the current state's
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayerDef> layers;

    // Empty when the controller is sound; else one line naming the first problem (an unknown
    // state or parameter in a transition, a missing default state, a state without clip).
    std::string Validate() const;
};

}  // namespace eng
