// animator_playback.cpp — one update of an animator, layer by layer.
//
// Each layer, in order: (1) transitions — the default state is entered on the first update, a
// fade whose time is up finishes, then any-state transitions (which may interrupt a fade) and
// the current state's own (which wait for a fade to end) are tried in order, at most one firing;
// (2) hooks — exits of states left, enters of states entered; (3) time — each playing state's
// normalised time moves by dt x speed / length, then the update hooks of every playing state
// see the advanced time (a hit at 35 % lands in the update that reaches it); (4) events the
// play head swept this update go to the object's AnimationEventReceivers; (5) the pose: the
// state's clips (two neighbours of a blend tree) sampled onto the skeleton, the fade's two
// states weighted by its progress. Hooks and receivers may set parameters or call Play: those
// change the records at once, and the hooks they cause run at the next update.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/animation/animator_runtime.h"  // Required for: Param, Condition, Transition
#include "engine/core/log.h"                    // Required for: Log
#include "engine/scene/game_object.h"

namespace eng::animator_detail {

namespace {

// Whether the play head, moving from `from` to `to` in one advance, passed `point` or one of its
// repeats every `period` (0: no repeats): (from, to] forward, [to, from) backward, plus `from`
// itself when the advance started at the state's entry (an event at time 0 fires on entry).
bool Swept(double from, double to, double point, double period, bool fromIncluded) {
    if (fromIncluded && from == point) return true;
    if (to == from) return false;
    const bool forward = to > from;
    const double lo = forward ? from : to;
    const double hi = forward ? to : from;
    if (period <= 0) return forward ? (lo < point && point <= hi) : (lo <= point && point < hi);
    if (forward) return std::floor((hi - point) / period) > std::floor((lo - point) / period);
    return std::ceil((hi - point) / period) > std::ceil((lo - point) / period);
}

struct FiredEvent {
    const AnimationEvent* event;  // what to call
    const AnimationClip* clip;    // whose event (for the report when nobody handles it)
};

// Calls every enabled receiver on the animator's object; one report if none has the method.
void Dispatch(Animator& self, const FiredEvent& fired) {
    const std::vector<std::unique_ptr<Component>>& comps = self.gameObject()->components();
    bool handled = false;
    // Index loop: a receiver may add components to the object.
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->isActiveAndEnabled() || c->isDestroyPending()) continue;
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c))
            handled = r->OnAnimationEvent(fired.event->functionName) || handled;
    }
    if (handled) return;
    fmt::basic_memory_buffer<char, 256> line;
    fmt::format_to(std::back_inserter(line),
                   "Animator on '{0}': no receiver handles animation event '{1}' of clip '{2}'",
                   self.gameObject()->name, fired.event->functionName, fired.clip->name);
    Log::ErrorOnce(std::string_view(line.data(), line.size()));
}

// Seconds into `clip` at normalised time `norm`, wrapped in double precision for a looping clip
// so a state that has played for hours still samples exactly.
float ClipSeconds(const AnimationClip& clip, double norm) {
    double t = norm * clip.length;
    if (clip.loop) {
        t = std::fmod(t, static_cast<double>(clip.length));
        if (t < 0) t += clip.length;
    }
    return static_cast<float>(t);
}

}  // namespace

void Runtime::Step(Animator& self, int li, float dt) {
    Layer& layer = layers[static_cast<size_t>(li)];
    RunTransitions(layer, dt);
    RunEnterExitHooks(self, li);
    AdvanceTime(layer.current, dt);
    if (layer.fading()) {
        AdvanceTime(layer.next, dt);
        layer.fadeElapsed += dt;
    }
    RunUpdateHooks(self, li);
    FireEvents(self, li);
    Pose(layer);
}

void Runtime::RunTransitions(Layer& layer, float dt) {
    if (!layer.started) {
        layer.current = Fresh(layer.defaultState);
        layer.started = true;
    }
    // A fade that this update's time completes ends now, so the destination's own transitions
    // are tried and its pose is whole in this very update.
    if (layer.fading() && layer.fadeElapsed + dt >= layer.fadeDuration) FinishFade(layer);
    for (int i = 0; i < layer.anyCount; ++i) {
        const Transition& t = transitions[static_cast<size_t>(layer.firstAny + i)];
        // Without a trigger to consume, the condition would hold again next update: do not
        // restart the state it leads to while that state plays or fades in.
        if (!t.usesTrigger &&
            (t.destination == layer.current.state || t.destination == layer.next.state))
            continue;
        if (TransitionFires(t, layer.current)) {
            Fire(layer, t);
            return;
        }
    }
    if (layer.fading()) return;
    const State& s = states[static_cast<size_t>(layer.current.state)];
    for (int i = 0; i < s.transitionCount; ++i) {
        const Transition& t = transitions[static_cast<size_t>(s.firstTransition + i)];
        if (TransitionFires(t, layer.current)) {
            Fire(layer, t);
            return;
        }
    }
}

bool Runtime::ConditionHolds(const Condition& c) const {
    const float v = params[c.param].value;
    switch (c.mode) {
        case ConditionMode::If:
            return v != 0.0f;
        case ConditionMode::IfNot:
            return v == 0.0f;
        case ConditionMode::Greater:
            return v > c.threshold;
        case ConditionMode::Less:
            return v < c.threshold;
    }
    return false;
}

bool Runtime::ExitTimeReached(const Transition& t, const Playing& source) const {
    const State& s = states[static_cast<size_t>(source.state)];
    if (source.time < t.exitTime) return false;
    if (!s.loop) return true;
    // A looping source offers the exit once per loop, in the update whose advance crosses the
    // exit time's place in the loop (the first time at exitTime itself).
    return source.advanced &&
           Swept(source.windowStart, source.time, t.exitTime, 1.0, source.windowFromEntry);
}

bool Runtime::TransitionFires(const Transition& t, const Playing& source) const {
    for (int i = 0; i < t.conditionCount; ++i)
        if (!ConditionHolds(conditions[static_cast<size_t>(t.firstCondition + i)])) return false;
    return !t.hasExitTime || ExitTimeReached(t, source);
}

void Runtime::Fire(Layer& layer, const Transition& t) {
    for (int i = 0; i < t.conditionCount; ++i) {
        const Condition& c = conditions[static_cast<size_t>(t.firstCondition + i)];
        Param& p = params[c.param];
        if (c.mode == ConditionMode::If && p.type == AnimatorParameterType::Trigger) p.value = 0;
    }
    if (t.duration <= 0) {
        Play(layer, t.destination);
        return;
    }
    if (layer.fading()) {
        // An interruption: the state fading in becomes the source of the new fade.
        End(layer, layer.current);
        layer.current = layer.next;
    }
    // Into itself: the playing instance is left now (exit, then enter of the new one) and only
    // keeps posing while it fades out, as the state's hooks exist once per animator.
    if (t.destination == layer.current.state) End(layer, layer.current);
    layer.next = Fresh(t.destination);
    layer.fadeElapsed = 0;
    layer.fadeDuration = t.duration;
}

void Runtime::FinishFade(Layer& layer) {
    End(layer, layer.current);
    layer.current = layer.next;
    layer.next = Playing{};
    layer.fadeElapsed = 0;
    layer.fadeDuration = 0;
}

void Runtime::RunEnterExitHooks(Animator& self, int li) {
    Layer& layer = layers[static_cast<size_t>(li)];
    // Exits queued by hooks called below wait for the next update.
    PendingExit exits[MAX_PENDING_EXITS];
    const int exitCount = layer.exitCount;
    std::copy(layer.exits, layer.exits + exitCount, exits);
    layer.exitCount = 0;
    for (int e = 0; e < exitCount; ++e) {
        const State& s = states[static_cast<size_t>(exits[e].state)];
        for (int i = 0; i < s.behaviourCount; ++i)
            behaviours[static_cast<size_t>(s.firstBehaviour + i)]->OnStateExit(self, exits[e].info,
                                                                               li);
    }
    // Slots are re-read after every call: a hook may Play, replacing what plays.
    for (int slot = 0; slot < 2; ++slot) {
        Playing& p = slot == 0 ? layer.current : layer.next;
        if (p.state == NONE || p.hooks != Hooks::PendingEnter) continue;
        p.hooks = Hooks::Entered;
        const State& s = states[static_cast<size_t>(p.state)];
        const AnimatorStateInfo info = Info(p);
        for (int i = 0; i < s.behaviourCount; ++i)
            behaviours[static_cast<size_t>(s.firstBehaviour + i)]->OnStateEnter(self, info, li);
    }
}

void Runtime::RunUpdateHooks(Animator& self, int li) {
    Layer& layer = layers[static_cast<size_t>(li)];
    // A state entered by a hook in this update has not had its enter hook yet: it is skipped.
    for (int slot = 0; slot < 2; ++slot) {
        Playing& p = slot == 0 ? layer.current : layer.next;
        if (p.state == NONE || p.hooks != Hooks::Entered) continue;
        const State& s = states[static_cast<size_t>(p.state)];
        const AnimatorStateInfo info = Info(p);
        for (int i = 0; i < s.behaviourCount; ++i)
            behaviours[static_cast<size_t>(s.firstBehaviour + i)]->OnStateUpdate(self, info, li);
    }
}

void Runtime::AdvanceTime(Playing& p, float dt) {
    // A state entered by a hook or receiver in this update starts moving at the next one, after
    // its enter hook.
    if (p.state == NONE || p.hooks == Hooks::PendingEnter) return;
    const State& s = states[static_cast<size_t>(p.state)];
    p.windowStart = p.time;
    p.windowFromEntry = !p.advanced;
    p.advanced = true;
    p.time += static_cast<double>(dt) * Speed(s) / Length(s);
}

void Runtime::FireEvents(Animator& self, int li) {
    const Layer& layer = layers[static_cast<size_t>(li)];
    FiredEvent fired[MAX_EVENTS_PER_STEP];
    int count = 0;
    // Gathered before any call: a receiver that calls Play changes what plays, not this list.
    for (int slot = 0; slot < 2; ++slot) {
        const Playing& p = slot == 0 ? layer.current : layer.next;
        if (p.state == NONE || !p.advanced || p.hooks == Hooks::PendingEnter) continue;
        // A blend tree's events come from its heaviest clip, so footsteps do not double.
        MotionPart a, b;
        Motion(states[static_cast<size_t>(p.state)], a, b);
        const int binding = b.binding != NONE && b.weight > a.weight ? b.binding : a.binding;
        const AnimationClip& clip = *bindings[static_cast<size_t>(binding)].clip;
        const double from = p.windowStart * clip.length;
        const double to = p.time * clip.length;
        const double period = clip.loop ? clip.length : 0.0;
        for (const AnimationEvent& e : clip.events) {
            if (!Swept(from, to, e.time, period, p.windowFromEntry)) continue;
            if (count == MAX_EVENTS_PER_STEP) {
                Log::ErrorOnce("Animator: too many animation events in one update; some dropped");
                break;
            }
            fired[count++] = {&e, &clip};
        }
    }
    for (int i = 0; i < count; ++i) Dispatch(self, fired[i]);
}

void Runtime::Pose(const Layer& layer) {
    struct Part {
        int binding;   // clip to sample
        float weight;  // share of the layer's pose
        double norm;   // the playing state's normalised time
    };
    Part parts[4];
    int n = 0;
    const auto add = [&](const Playing& p, float weight) {
        if (p.state == NONE || !(weight > 0)) return;
        MotionPart a, b;
        Motion(states[static_cast<size_t>(p.state)], a, b);
        parts[n++] = {a.binding, a.weight * weight, p.time};
        if (b.binding != NONE) parts[n++] = {b.binding, b.weight * weight, p.time};
    };
    const float fade = layer.fading() ? Clamp01(layer.fadeElapsed / layer.fadeDuration) : 0.0f;
    add(layer.current, 1.0f - fade);
    add(layer.next, fade);
    // Blending each part over the running result by its share of the weight so far gives the
    // weighted mean of all parts, the first replacing the previous pose.
    float total = 0;
    for (int i = 0; i < n; ++i) {
        if (!(parts[i].weight > 0)) continue;
        total += parts[i].weight;
        ClipBinding& binding = bindings[static_cast<size_t>(parts[i].binding)];
        RefreshBinding(binding, *poseRoot, poseFingerprint);
        SampleBoundClip(binding, ClipSeconds(*binding.clip, parts[i].norm),
                        parts[i].weight / total);
    }
}

}  // namespace eng::animator_detail
