// animator.cpp — the animator's parameters, set-up, queries and the registry of enabled ones.
//
// Parameters live in a fixed table, so setting one never allocates. SetController checks the
// controller, then flattens it into the runtime's index-linked records, makes this animator's
// own hook instances and sizes every per-frame buffer; a controller set while the animator is
// advancing (from a hook or an event) takes over when that update ends. The frame's playback is
// in animator_playback.cpp.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/animation/animator_runtime.h"  // Required for: Param, Transition, BlendChild
#include "engine/core/log.h"                    // Required for: Log
#include "engine/scene/game_object.h"
#include "engine/scene/player_loop.h"  // Required for: PlayerLoop, LoopPhase

namespace eng {

namespace animator_detail {

// Only the first paramCount entries are live; anything beyond them is left over and must not be
// read.
Param* Runtime::Find(int32_t id) {
    for (int i = 0; i < paramCount; ++i)
        if (params[i].id == id) return &params[i];
    return nullptr;
}

const Param* Runtime::Find(int32_t id) const {
    for (int i = 0; i < paramCount; ++i)
        if (params[i].id == id) return &params[i];
    return nullptr;
}

// An id that already exists is returned with its type unchanged, so the type matters only when the
// parameter is new. SetBool on a float parameter therefore writes 0 or 1 into it. Returns null
// when the table is full, and the setters then drop the value.
Param* Runtime::FindOrAdd(int32_t id, AnimatorParameterType type) {
    if (Param* p = Find(id)) return p;
    if (paramCount == Animator::MAX_PARAMETERS) {
        Log::ErrorOnce("Animator: too many parameters");
        return nullptr;
    }
    params[paramCount] = {id, type, 0.0f};
    return &params[paramCount++];
}

// The index is stored in states and conditions. It stays good until the next Build, because
// between builds parameters are only appended.
int Runtime::IndexOf(const std::string& name) const {
    const int32_t id = Animator::StringToHash(name);
    for (int i = 0; i < paramCount; ++i)
        if (params[i].id == id) return i;
    return NONE;
}

namespace {

float InitialValue(const AnimatorParameter& p) {
    switch (p.type) {
        case AnimatorParameterType::Float:
            return p.defaultValue;
        case AnimatorParameterType::Bool:
            return p.defaultValue != 0 ? 1.0f : 0.0f;
        case AnimatorParameterType::Trigger:
            // A trigger starts unset whatever default it declares.
            return 0.0f;
    }
    return 0.0f;
}

// The declared parameters at their defaults first; parameters set before without a declaration
// keep their values after them while there is room.
void RebuildParameters(Runtime& rt, const AnimatorController& c) {
    // The table is rewritten in place, so the old entries are copied out first.
    Param before[Animator::MAX_PARAMETERS];
    const int beforeCount = rt.paramCount;
    std::copy(rt.params, rt.params + beforeCount, before);
    rt.paramCount = 0;
    for (const AnimatorParameter& p : c.parameters)
        rt.params[rt.paramCount++] = {Animator::StringToHash(p.name), p.type, InitialValue(p)};
    for (int i = 0; i < beforeCount; ++i) {
        // A declared parameter wins over an earlier entry with the same id. A value set before the
        // controller arrived is thus reset to the declared default, and only undeclared ones carry
        // over.
        if (rt.Find(before[i].id)) continue;
        if (rt.paramCount == Animator::MAX_PARAMETERS) {
            Log::ErrorOnce("Animator: too many parameters; undeclared ones dropped");
            break;
        }
        rt.params[rt.paramCount++] = before[i];
    }
}

// Each distinct clip gets one binding, shared by all states and blend children that play it, so
// its bones need looking up once per clip. An index is returned because adding a binding can move
// the others in memory.
int BindingFor(Runtime& rt, const AnimationClip* clip) {
    for (size_t i = 0; i < rt.bindings.size(); ++i)
        if (rt.bindings[i].clip == clip) return static_cast<int>(i);
    rt.bindings.emplace_back();
    PrepareBinding(rt.bindings.back(), *clip);
    return static_cast<int>(rt.bindings.size() - 1);
}

// The position is counted within the layer; callers add the layer's first state to get an index
// into the runtime's states.
int StateIndexIn(const AnimatorLayerDef& layer, const std::string& name) {
    for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == name) return static_cast<int>(i);
    return NONE;
}

// Appends the list as one unbroken run, which the caller records as a first index and a count.
// Names are not checked here: ApplyController lets a controller reach Build only when Validate
// reports no problem.
void AddTransitions(Runtime& rt, const AnimatorLayerDef& layer, int firstState,
                    const std::vector<AnimatorTransition>& list) {
    for (const AnimatorTransition& t : list) {
        Transition out{};
        // In a layer whose states begin at 4, a destination that is the layer's third state
        // becomes 4 + 2 = 6.
        out.destination = firstState + StateIndexIn(layer, t.destination);
        out.firstCondition = static_cast<int>(rt.conditions.size());
        out.conditionCount = static_cast<int>(t.conditions.size());
        out.hasExitTime = t.hasExitTime;
        out.exitTime = t.exitTime;
        out.duration = t.duration;
        for (const AnimatorCondition& c : t.conditions) {
            const int param = rt.IndexOf(c.parameter);
            rt.conditions.push_back({c.mode, param, c.threshold});
            // Set once any condition tests a trigger for being on; other modes on a trigger do not
            // count.
            out.usesTrigger |= c.mode == ConditionMode::If &&
                               rt.params[param].type == AnimatorParameterType::Trigger;
        }
        rt.transitions.push_back(out);
    }
}

// Calls each factory anew, so no two animators share a behaviour instance through their own
// builds.
void AddBehaviours(Runtime& rt, const AnimatorStateDef& def, State& s, std::string_view owner) {
    s.firstBehaviour = static_cast<int>(rt.behaviours.size());
    for (size_t i = 0; i < def.behaviours.size(); ++i) {
        std::unique_ptr<StateMachineBehaviour> b = def.behaviours[i]();
        if (!b) {
            Log::Error("Animator on '{0}': state '{1}': behaviour {2} was not made; skipped", owner,
                       def.name, i);
            continue;
        }
        rt.behaviours.push_back(std::move(b));
    }
    // Counted from what was really added, so a factory that returned null leaves no gap in the
    // state's run.
    s.behaviourCount = static_cast<int>(rt.behaviours.size()) - s.firstBehaviour;
}

// A state plays either a single clip, held in binding with no children, or a blend tree, held as a
// run of children with binding left at NONE. Motion tells the two apart by childCount.
void AddMotion(Runtime& rt, const AnimatorStateDef& def, State& s) {
    s.binding = NONE;
    s.firstChild = static_cast<int>(rt.children.size());
    s.childCount = static_cast<int>(def.blendTree.size());
    s.blendParam = def.blendTree.empty() ? NONE : rt.IndexOf(def.blendParameter);
    if (def.blendTree.empty()) {
        s.binding = BindingFor(rt, def.clip);
        s.loop = def.clip->loop;
        return;
    }
    s.loop = true;
    for (const BlendTreeChild& c : def.blendTree) {
        rt.children.push_back({BindingFor(rt, c.clip), c.threshold});
        // One child that does not loop makes the whole state non-looping.
        s.loop = s.loop && c.clip->loop;
    }
}

// Flattens one layer onto the ends of the runtime's shared lists. States, transitions and
// behaviours are then reached by first index and count, so each run has to be added without
// anything else in between.
void AddLayer(Runtime& rt, const AnimatorLayerDef& def, std::string_view owner) {
    Layer layer{};
    layer.firstState = static_cast<int>(rt.states.size());
    layer.stateCount = static_cast<int>(def.states.size());
    layer.defaultState = layer.firstState + StateIndexIn(def, def.defaultState);
    for (const AnimatorStateDef& sd : def.states) {
        State s{};
        // Points into the controller's own data, which must outlive the state; the runtime's
        // shared pointer to the controller keeps it alive.
        s.def = &sd;
        s.nameHash = Animator::StringToHash(sd.name);
        s.speedParam = sd.speedParameter.empty() ? NONE : rt.IndexOf(sd.speedParameter);
        AddMotion(rt, sd, s);
        AddBehaviours(rt, sd, s, owner);
        rt.states.push_back(s);
    }
    // Transitions name states by position, so they are added once every state has its index.
    for (int i = 0; i < layer.stateCount; ++i) {
        // The reference stays valid through the loop body because AddTransitions does not grow the
        // state list.
        State& s = rt.states[static_cast<size_t>(layer.firstState + i)];
        s.firstTransition = static_cast<int>(rt.transitions.size());
        s.transitionCount = static_cast<int>(def.states[static_cast<size_t>(i)].transitions.size());
        AddTransitions(rt, def, layer.firstState, def.states[static_cast<size_t>(i)].transitions);
    }
    layer.firstAny = static_cast<int>(rt.transitions.size());
    layer.anyCount = static_cast<int>(def.anyStateTransitions.size());
    AddTransitions(rt, def, layer.firstState, def.anyStateTransitions);
    // Nothing plays yet. Until the layer is started, queries report the default state instead.
    layer.current = Playing{};
    layer.next = Playing{};
    rt.layers.push_back(layer);
}

std::string_view OwnerName(const Animator& a) {
    return a.gameObject() ? std::string_view(a.gameObject()->name) : std::string_view("(none)");
}

// A null controller clears the animator. A refused one does too, so the previous controller does
// not go on playing after a failed change.
void ApplyController(Runtime& rt, std::shared_ptr<const AnimatorController> c,
                     std::string_view owner) {
    if (!c) {
        rt.Clear();
        return;
    }
    const std::string problem = c->Validate();
    if (!problem.empty()) {
        Log::Error("Animator on '{0}': controller refused: {1}", owner, problem);
        rt.Clear();
        return;
    }
    rt.Build(c, owner);
}

}  // namespace

// Parameters are left alone on purpose: RebuildParameters needs their values when the next
// controller is built.
void Runtime::Clear() {
    controller.reset();
    states.clear();
    transitions.clear();
    conditions.clear();
    children.clear();
    bindings.clear();
    behaviours.clear();
    layers.clear();
}

// Parameters come before layers, because states and conditions look their parameters up by name
// while being added. The argument must not be a reference to the controller member, which Clear
// resets first; ApplyController passes its own copy.
void Runtime::Build(const std::shared_ptr<const AnimatorController>& c, std::string_view owner) {
    Clear();
    RebuildParameters(*this, *c);
    for (const AnimatorLayerDef& layer : c->layers) AddLayer(*this, layer, owner);
    controller = c;
}

// Returns an index into all the runtime's states, not a position within the layer, or NONE.
int Runtime::FindState(const Layer& layer, int32_t hash) const {
    for (int i = 0; i < layer.stateCount; ++i)
        if (states[static_cast<size_t>(layer.firstState + i)].nameHash == hash)
            return layer.firstState + i;
    return NONE;
}

float Runtime::Speed(const State& s) const {
    float v = s.def->speed;
    if (s.speedParam != NONE) v *= params[s.speedParam].value;
    // A NaN or infinite speed parameter counts as speed 0.
    return std::isfinite(v) ? v : 0.0f;
}

void Runtime::Motion(const State& s, MotionPart& a, MotionPart& b) const {
    b = {NONE, 0.0f};
    if (s.childCount == 0) {
        a = {s.binding, 1.0f};
        return;
    }
    const BlendChild* ch = &children[static_cast<size_t>(s.firstChild)];
    const int n = s.childCount;
    const float x = params[s.blendParam].value;
    if (!(x > ch[0].threshold)) {  // also a NaN parameter
        a = {ch[0].binding, 1.0f};
        return;
    }
    if (x >= ch[n - 1].threshold) {
        a = {ch[n - 1].binding, 1.0f};
        return;
    }
    // The value now lies strictly between the first and last thresholds, so there are at least two
    // children. The loop stops with the value below threshold i + 1 and not below threshold i,
    // which keeps the divisor above zero.
    int i = 0;
    while (i + 2 < n && x >= ch[i + 1].threshold) ++i;
    const float w = (x - ch[i].threshold) / (ch[i + 1].threshold - ch[i].threshold);
    a = {ch[i].binding, 1.0f - w};
    b = {ch[i + 1].binding, w};
}

// Averages the clip lengths by weight: 1 s at 0.75 and 2 s at 0.25 give 1.25 s. The length of a
// blended state thus changes with its parameter.
float Runtime::Length(const State& s) const {
    MotionPart a, b;
    Motion(s, a, b);
    float len = a.weight * bindings[static_cast<size_t>(a.binding)].clip->length;
    if (b.binding != NONE) len += b.weight * bindings[static_cast<size_t>(b.binding)].clip->length;
    return len;
}

// The state index must be a real one, not NONE, since it is used without a check.
AnimatorStateInfo Runtime::Info(const Playing& p) const {
    const State& s = states[static_cast<size_t>(p.state)];
    AnimatorStateInfo info;
    info.shortNameHash = s.nameHash;
    info.normalizedTime = static_cast<float>(p.time);
    info.length = Length(s);
    info.speed = Speed(s);
    info.loop = s.loop;
    return info;
}

Playing Runtime::Fresh(int state) const {
    Playing p;
    p.state = state;
    return p;
}

// Queues an exit only for a state that was entered. The info is captured now because the caller is
// about to overwrite the playing record. Marking it done keeps a second End from queuing it again,
// and happens even when the queue is full and the exit is dropped.
void Runtime::End(Layer& layer, Playing& p) {
    if (p.state == NONE) return;
    if (p.hooks == Hooks::Entered) {
        if (layer.exitCount < MAX_PENDING_EXITS)
            layer.exits[layer.exitCount++] = {p.state, Info(p)};
        else
            Log::ErrorOnce("Animator: too many states left in one update; OnStateExit dropped");
    }
    p.hooks = Hooks::Done;
}

// Cuts straight to the state, abandoning any fade. Both the current and the incoming state are
// ended first, so each one that was entered has its exit queued. Playing the state that is already
// current restarts it.
void Runtime::Play(Layer& layer, int state) {
    End(layer, layer.current);
    End(layer, layer.next);
    layer.next = Playing{};
    layer.fadeElapsed = 0;
    layer.fadeDuration = 0;
    layer.current = Fresh(state);
    layer.started = true;
}

}  // namespace animator_detail

using animator_detail::Layer;
using animator_detail::NONE;

namespace {

struct AnimatorRegistry {
    std::vector<Animator*> list;  // enabled animators; null where one left mid-iteration
    int iterating = 0;            // UpdateAll depth
    bool holes = false;           // nulls to compact when iteration ends
};

AnimatorRegistry& Registry() {
    static AnimatorRegistry r;
    return r;
}

}  // namespace

// Makes the runtime on first need. Setters go through here and so work before any controller is
// set; the const queries test impl_ themselves and never create it.
Animator::Impl& Animator::State() {
    if (!impl_) impl_ = std::make_shared<Impl>();
    return *impl_;
}

void Animator::SetBool(int32_t id, bool v) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Bool)) p->value = v ? 1.0f : 0.0f;
}

bool Animator::GetBool(int32_t id) const {
    const animator_detail::Param* p = impl_ ? impl_->Find(id) : nullptr;
    return p && p->value != 0.0f;
}

void Animator::SetFloat(int32_t id, float v) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Float)) p->value = v;
}

float Animator::GetFloat(int32_t id) const {
    const animator_detail::Param* p = impl_ ? impl_->Find(id) : nullptr;
    return p ? p->value : 0.0f;
}

void Animator::SetTrigger(int32_t id) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Trigger)) p->value = 1.0f;
}

void Animator::ResetTrigger(int32_t id) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Trigger)) p->value = 0.0f;
}

// Triggers are stored as 0 or 1 just like bools, so the bool query answers for both.
bool Animator::IsTriggerSet(int32_t id) const {
    return GetBool(id);
}

bool Animator::HasParameter(int32_t id) const {
    return impl_ && impl_->Find(id);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    Impl& rt = State();
    if (rt.advancing) {
        // A hook or event receiver is running on this animator's records: swap after the update.
        rt.pendingController = std::move(controller);
        // A separate flag is needed because a null pending controller is a valid request, meaning
        // clear. When several are set during one update, the last one wins.
        rt.controllerPending = true;
        return;
    }
    animator_detail::ApplyController(rt, std::move(controller), animator_detail::OwnerName(*this));
}

const AnimatorController* Animator::controller() const {
    return impl_ ? impl_->controller.get() : nullptr;
}

int Animator::layerCount() const {
    return impl_ ? static_cast<int>(impl_->layers.size()) : 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!impl_ || impl_->layers.empty()) return {};
    if (layer < 0 || layer >= layerCount()) {
        Log::ErrorOnce("Animator: GetCurrentAnimatorStateInfo for a layer the controller lacks");
        return {};
    }
    const Layer& l = impl_->layers[static_cast<size_t>(layer)];
    // Before the first update the default state is what is about to play, at its start.
    if (!l.started) return impl_->Info(impl_->Fresh(l.defaultState));
    return impl_->Info(l.current);
}

bool Animator::IsInTransition(int layer) const {
    if (!impl_ || layer < 0 || layer >= layerCount()) return false;
    return impl_->layers[static_cast<size_t>(layer)].fading();
}

void Animator::Play(std::string_view stateName, int layer) {
    if (!impl_ || impl_->layers.empty()) {
        Log::ErrorOnce("Animator: Play without a controller");
        return;
    }
    if (layer < 0 || layer >= layerCount()) {
        Log::ErrorOnce("Animator: Play on a layer the controller lacks");
        return;
    }
    Layer& l = impl_->layers[static_cast<size_t>(layer)];
    const int state = impl_->FindState(l, StringToHash(stateName));
    if (state == NONE) {
        fmt::basic_memory_buffer<char, 256> line;
        fmt::format_to(std::back_inserter(line),
                       "Animator on '{0}': Play: no state '{1}' in layer {2}",
                       animator_detail::OwnerName(*this), stateName, layer);
        Log::ErrorOnce(std::string_view(line.data(), line.size()));
        return;
    }
    impl_->Play(l, state);
}

// The pointers belong to the runtime and dangle once another controller is applied or cleared.
std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
    std::vector<StateMachineBehaviour*> out;
    if (!impl_) return out;
    out.reserve(impl_->behaviours.size());
    for (const auto& b : impl_->behaviours) out.push_back(b.get());
    return out;
}

void Animator::Advance(float dt) {
    if (!impl_ || !impl_->controller) return;
    // A zero time step (time scale 0) freezes the animator: no transitions, hooks or events.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (!gameObject()) {
        Log::ErrorOnce("Animator: not attached to an object; not advanced");
        return;
    }
    Impl& rt = *impl_;
    if (rt.advancing) {
        Log::ErrorOnce("Animator: Advance called from inside its own update; ignored");
        return;
    }
    // Raised before any layer steps, so that a SetController from a hook is deferred and the
    // records below are not rebuilt while in use.
    rt.advancing = true;
    rt.poseRoot = skeletonRoot ? skeletonRoot : &transform();
    // Taken once, before the layers step. RefreshBinding compares such a value with the one it
    // stored and searches bones by name again only when the hierarchy has changed.
    rt.poseFingerprint = HierarchyFingerprint(*rt.poseRoot);
    for (int i = 0; i < static_cast<int>(rt.layers.size()); ++i) rt.Step(*this, i, dt);
    rt.advancing = false;
    if (rt.controllerPending) {
        // Flag and pointer are both emptied before the swap, so the request is applied only once.
        rt.controllerPending = false;
        std::shared_ptr<const AnimatorController> c = std::move(rt.pendingController);
        rt.pendingController.reset();
        animator_detail::ApplyController(rt, std::move(c), animator_detail::OwnerName(*this));
    }
}

// Advances every enabled animator. Entries may turn null during the walk, so the list is compacted
// only when the outermost call finishes; a nested call must not shift entries under the outer one.
void Animator::UpdateAll(float dt) {
    AnimatorRegistry& r = Registry();
    ++r.iterating;
    // Index loop: an animator enabled by a hook joins the list during the walk.
    for (size_t i = 0; i < r.list.size(); ++i)
        if (Animator* a = r.list[i]) a->Advance(dt);
    if (--r.iterating == 0 && r.holes) {
        r.list.erase(std::remove(r.list.begin(), r.list.end(), nullptr), r.list.end());
        r.holes = false;
    }
}

void Animator::OnEnable() {
    AnimatorRegistry& r = Registry();
    if (r.list.capacity() == 0) r.list.reserve(64);
    r.list.push_back(this);
    // Puts UpdateAll into the animation phase whenever something else, or nothing, is there, so
    // enabling an animator is enough to get it updated.
    if (PlayerLoop::GetSystem(LoopPhase::Animation) != &Animator::UpdateAll)
        PlayerLoop::SetSystem(LoopPhase::Animation, &Animator::UpdateAll);
}

// Must take the pointer out of the list before the animator goes away, since UpdateAll calls
// through every entry that is not null.
void Animator::OnDisable() {
    AnimatorRegistry& r = Registry();
    if (r.iterating > 0) {
        // UpdateAll is walking the list: leave a hole rather than shift the entries under it.
        std::replace(r.list.begin(), r.list.end(), this, static_cast<Animator*>(nullptr));
        r.holes = true;
        return;
    }
    // With no walk running the entry can be erased at once, and the others keep their order.
    r.list.erase(std::remove(r.list.begin(), r.list.end(), this), r.list.end());
}

}  // namespace eng
