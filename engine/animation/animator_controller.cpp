// animator_controller.cpp — checks a controller before an animator plays it.
//
// Validate walks parameters, layers, states, their clips and transitions in declaration order
// and names the first problem it finds: anything the animator would otherwise have to guess at
// or guard every frame (unknown names, a parameter of the wrong type for its use, clips that
// cannot be sampled, keys out of time order).
#include "engine/animation/animator_controller.h"

#include <fmt/format.h>

#include "engine/animation/animator.h"  // Required for: Animator, MAX_PARAMETERS

namespace eng {

namespace {

// Linear search returning the first match, or null when the name is absent. The pointer refers
// into `c.parameters`, so it holds only while that vector is unchanged.
const AnimatorParameter* FindParameter(const AnimatorController& c, const std::string& name) {
    for (const AnimatorParameter& p : c.parameters)
        if (p.name == name) return &p;
    return nullptr;
}

// Looks only inside the given layer, so a state of the same name in another layer does not count
// and no transition can lead across layers.
const AnimatorStateDef* FindState(const AnimatorLayerDef& layer, const std::string& name) {
    for (const AnimatorStateDef& s : layer.states)
        if (s.name == name) return &s;
    return nullptr;
}

// The size test comes first and caps the pairwise name comparison below: 32 parameters pass, 33
// are refused before any name is read.
std::string CheckParameters(const AnimatorController& c) {
    if (c.parameters.size() > static_cast<size_t>(Animator::MAX_PARAMETERS))
        return fmt::format("{0} parameters; an animator holds at most {1}", c.parameters.size(),
                           Animator::MAX_PARAMETERS);
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const AnimatorParameter& p = c.parameters[i];
        if (p.name.empty()) return fmt::format("parameter {0} has no name", i);
        // Comparing with earlier entries only tests each pair once and reports at the second
        // occurrence.
        for (size_t j = 0; j < i; ++j)
            if (c.parameters[j].name == p.name)
                return fmt::format("parameter '{0}' is declared twice", p.name);
    }
    return {};
}

// Empty when `name` is a declared float parameter.
std::string CheckFloatParameter(const AnimatorController& c, const std::string& name,
                                const char* use) {
    const AnimatorParameter* p = FindParameter(c, name);
    if (!p) return fmt::format("{0} '{1}' is not a declared parameter", use, name);
    if (p->type != AnimatorParameterType::Float)
        return fmt::format("{0} '{1}' is not a float parameter", use, name);
    return {};
}

// The returned text has no owner in it; callers put the state or blend tree child in front.
std::string CheckClip(const AnimationClip* clip) {
    if (!clip) return "has no clip";
    // Written as a negated comparison so that NaN fails too. Playback wraps a looping clip's time
    // with fmod by this length, which has no usable result for zero.
    if (!(clip->length > 0))
        return fmt::format("clip '{0}' has length {1}; it must be > 0", clip->name, clip->length);
    // Starting at key 1 lets tracks with no key or a single key pass. Times 0, 0.5, 0.5 fail at
    // key 2, as equal times are refused.
    for (const BoneTrack& t : clip->tracks)
        for (size_t k = 1; k < t.keys.size(); ++k)
            if (!(t.keys[k].time > t.keys[k - 1].time))
                return fmt::format("clip '{0}' bone '{1}': key {2} is not later than key {3}",
                                   clip->name, t.bone, k, k - 1);
    // Both ends are allowed: an event at 0 can fire on entry, one at `length` when the play head
    // reaches the end. Events need no order, since playback tests each one separately.
    for (const AnimationEvent& e : clip->events)
        if (!(e.time >= 0 && e.time <= clip->length))
            return fmt::format("clip '{0}': event '{1}' at {2} s lies outside 0..{3}", clip->name,
                               e.functionName, e.time, clip->length);
    return {};
}

std::string CheckMotion(const AnimatorController& c, const AnimatorStateDef& s) {
    // A non-empty blend tree takes precedence: the state's own `clip` is then not checked, and
    // without a tree `blendParameter` is not.
    if (s.blendTree.empty()) return CheckClip(s.clip);
    if (std::string e = CheckFloatParameter(c, s.blendParameter, "blend parameter"); !e.empty())
        return e;
    for (size_t i = 0; i < s.blendTree.size(); ++i) {
        if (std::string e = CheckClip(s.blendTree[i].clip); !e.empty())
            return fmt::format("blend tree child {0} {1}", i, e);
        // Strictly ascending, so thresholds 0, 1, 1 fail at child 2. Child 0 has no predecessor to
        // compare with.
        if (i > 0 && !(s.blendTree[i].threshold > s.blendTree[i - 1].threshold))
            return fmt::format("blend tree child {0}: thresholds must ascend", i);
    }
    return {};
}

std::string CheckCondition(const AnimatorController& c, const AnimatorCondition& cond) {
    const AnimatorParameter* p = FindParameter(c, cond.parameter);
    if (!p) return fmt::format("condition on unknown parameter '{0}'", cond.parameter);
    // Playback compares the stored value without looking at its type, so a mismatch has to be
    // caught here. Booleans and triggers share If/IfNot.
    const bool isFloat = p->type == AnimatorParameterType::Float;
    const bool compares = cond.mode == ConditionMode::Greater || cond.mode == ConditionMode::Less;
    if (compares && !isFloat)
        return fmt::format("Greater/Less on '{0}', which is not a float", cond.parameter);
    if (!compares && isFloat)
        return fmt::format("If/IfNot on '{0}', which is a float", cond.parameter);
    return {};
}

std::string CheckTransition(const AnimatorController& c, const AnimatorLayerDef& layer,
                            const AnimatorTransition& t) {
    if (!FindState(layer, t.destination)) return "unknown destination state";
    for (const AnimatorCondition& cond : t.conditions)
        if (std::string e = CheckCondition(c, cond); !e.empty()) return e;
    // Checked only when used. Values above 1 are valid: 2.5 on a looping source first allows the
    // exit halfway through its third loop.
    if (t.hasExitTime && !(t.exitTime >= 0)) return "exit time must be >= 0";
    // Zero is valid and switches at once; a positive duration later divides the elapsed fade time.
    if (!(t.duration >= 0)) return "duration must be >= 0";
    return {};
}

// Serves both a state's own list and the any-state list; the index counts within the list passed,
// and an empty list passes.
std::string CheckTransitions(const AnimatorController& c, const AnimatorLayerDef& layer,
                             const std::vector<AnimatorTransition>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (std::string e = CheckTransition(c, layer, list[i]); !e.empty())
            return fmt::format("transition {0} (to '{1}'): {2}", i, list[i].destination, e);
    return {};
}

std::string CheckState(const AnimatorController& c, const AnimatorLayerDef& layer,
                       const AnimatorStateDef& s) {
    if (std::string e = CheckMotion(c, s); !e.empty()) return e;
    if (!s.speedParameter.empty())
        if (std::string e = CheckFloatParameter(c, s.speedParameter, "speed parameter"); !e.empty())
            return e;
    // Tests that the std::function holds a target without calling it, so validation creates no
    // hook instances.
    for (size_t i = 0; i < s.behaviours.size(); ++i)
        if (!s.behaviours[i]) return fmt::format("behaviour {0} has no factory", i);
    return CheckTransitions(c, layer, s.transitions);
}

// Each level prefixes the message from below, giving for example "state 'Run': transition 1 (to
// 'Jump'): unknown destination state".
std::string CheckLayer(const AnimatorController& c, const AnimatorLayerDef& layer) {
    if (layer.states.empty()) return "has no states";
    for (size_t i = 0; i < layer.states.size(); ++i) {
        const AnimatorStateDef& s = layer.states[i];
        if (s.name.empty()) return fmt::format("state {0} has no name", i);
        for (size_t j = 0; j < i; ++j)
            if (layer.states[j].name == s.name)
                return fmt::format("state '{0}' is declared twice", s.name);
        // Destinations are looked up in the whole layer, so a transition may name a state declared
        // further down.
        if (std::string e = CheckState(c, layer, s); !e.empty())
            return fmt::format("state '{0}': {1}", s.name, e);
    }
    if (layer.defaultState.empty()) return "has no default state";
    if (!FindState(layer, layer.defaultState))
        return fmt::format("default state '{0}' does not exist", layer.defaultState);
    if (std::string e = CheckTransitions(c, layer, layer.anyStateTransitions); !e.empty())
        return "any-state " + e;
    return {};
}

}  // namespace

// Parameters go first because later lookups take the first name match, which is unambiguous only
// once duplicates are ruled out.
std::string AnimatorController::Validate() const {
    if (std::string e = CheckParameters(*this); !e.empty()) return e;
    if (layers.empty()) return "has no layers";
    for (size_t i = 0; i < layers.size(); ++i)
        if (std::string e = CheckLayer(*this, layers[i]); !e.empty())
            return fmt::format("layer {0} '{1}': {2}", i, layers[i].name, e);
    return {};
}

}  // namespace eng
