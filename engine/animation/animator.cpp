#include "engine/animation/animator.h"

#include "engine/core/log.h"

namespace eng {

const Animator::Parameter* Animator::Find(int32_t id) const {
    for (int i = 0; i < paramCount_; ++i)
        if (params_[i].id == id) return &params_[i];
    return nullptr;
}

float Animator::Value(int32_t id) const {
    const Parameter* p = Find(id);
    return p ? p->value : 0.0f;
}

Animator::Parameter& Animator::Slot(int32_t id, Kind kind) {
    for (int i = 0; i < paramCount_; ++i)
        if (params_[i].id == id) return params_[i];
    if (paramCount_ == MAX_PARAMETERS) {
        Log::ErrorOnce("Animator: too many parameters");
        return overflow_;
    }
    params_[paramCount_] = {id, kind, 0.0f};
    return params_[paramCount_++];
}

bool Animator::ConsumeTrigger(int32_t id) {
    for (int i = 0; i < paramCount_; ++i) {
        if (params_[i].id != id) continue;
        const bool set = params_[i].value != 0.0f;
        params_[i].value = 0.0f;
        return set;
    }
    return false;
}

}  // namespace eng
