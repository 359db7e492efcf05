#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

// Runtime state of one animator. Parameters live in a fixed table so setting them never
// allocates.
struct Animator::Impl {
    struct Param {
        int32_t id;
        AnimatorParameterType type;
        float value;
    };
    Param params[MAX_PARAMETERS] = {};
    int paramCount = 0;
    std::shared_ptr<const AnimatorController> controller;

    Param* Find(int32_t id) {
        for (int i = 0; i < paramCount; ++i)
            if (params[i].id == id) return &params[i];
        return nullptr;
    }
    Param* FindOrAdd(int32_t id, AnimatorParameterType type) {
        if (Param* p = Find(id)) return p;
        if (paramCount == MAX_PARAMETERS) {
            Log::ErrorOnce("Animator: too many parameters");
            return nullptr;
        }
        params[paramCount] = {id, type, 0.0f};
        return &params[paramCount++];
    }
};

namespace {
std::vector<Animator*>& Registry() {
    static std::vector<Animator*> all;
    return all;
}
}  // namespace

Animator::Impl& Animator::State() {
    if (!impl_) impl_ = std::make_shared<Impl>();
    return *impl_;
}

void Animator::SetBool(int32_t id, bool v) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Bool)) p->value = v ? 1.0f : 0.0f;
}

bool Animator::GetBool(int32_t id) const {
    return impl_ && impl_->Find(id) && impl_->Find(id)->value != 0.0f;
}

void Animator::SetFloat(int32_t id, float v) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Float)) p->value = v;
}

float Animator::GetFloat(int32_t id) const {
    const Impl::Param* p = impl_ ? impl_->Find(id) : nullptr;
    return p ? p->value : 0.0f;
}

void Animator::SetTrigger(int32_t id) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Trigger)) p->value = 1.0f;
}

void Animator::ResetTrigger(int32_t id) {
    if (auto* p = State().FindOrAdd(id, AnimatorParameterType::Trigger)) p->value = 0.0f;
}

bool Animator::IsTriggerSet(int32_t id) const {
    return GetBool(id);
}

bool Animator::HasParameter(int32_t id) const {
    return impl_ && impl_->Find(id);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    State().controller = std::move(controller);
}

const AnimatorController* Animator::controller() const {
    return impl_ ? impl_->controller.get() : nullptr;
}

int Animator::layerCount() const {
    return controller() ? static_cast<int>(controller()->layers.size()) : 0;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    return {};
}
bool Animator::IsInTransition(int) const {
    return false;
}
void Animator::Play(std::string_view, int) {}
std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
    return {};
}
void Animator::Advance(float) {}

void Animator::UpdateAll(float dt) {
    for (size_t i = 0; i < Registry().size(); ++i) Registry()[i]->Advance(dt);
}

void Animator::OnEnable() {
    Registry().push_back(this);
}

void Animator::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

}  // namespace eng
