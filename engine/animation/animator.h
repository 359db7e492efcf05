// animator.h — plays an animator controller on a skeleton.
//
// Parameters by name hash (triggers stay set until a transition consumes them or they are
// reset), the current state of each layer and its normalised time, transitions, state hooks
// and animation events. The animation phase of the player loop advances every enabled animator
// once per frame with the scaled frame time: transitions first, then the hooks (enter, update
// with the normalised time, exit), then events whose clip time was crossed, then the pose.
// Events go to the components of the animator's object that implement AnimationEventReceiver.
// Without a controller only the parameters exist.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"  // Required for: AnimatorStateInfo
#include "engine/core/string_id.h"                 // Required for: StringHash
#include "engine/scene/component.h"                // Required for: Component

namespace eng {

// Receives the animation events of the animator on the same object.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // True when the receiver has a method of that name (it has then run it).
    virtual bool OnAnimationEvent(std::string_view functionName) = 0;
};

class Animator : public Component {
public:
    static constexpr int MAX_PARAMETERS = 32;

    static int32_t StringToHash(std::string_view name) {
        return static_cast<int32_t>(StringHash(name));
    }

    // Parameters. Setting one the controller does not declare creates it (controller-less use).
    void SetBool(int32_t id, bool v);
    bool GetBool(int32_t id) const;
    void SetFloat(int32_t id, float v);
    float GetFloat(int32_t id) const;
    void SetTrigger(int32_t id);
    void ResetTrigger(int32_t id);
    bool IsTriggerSet(int32_t id) const;
    bool HasParameter(int32_t id) const;

    // The controller to play (shared); the default states are entered at the next update.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const;
    // The skeleton the clips pose; the animator's own transform when none is set.
    Transform* skeletonRoot = nullptr;

    int layerCount() const;
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Jumps to a state now (no cross-fade); exit and enter hooks run at the next update.
    void Play(std::string_view stateName, int layer = 0);
    // The hook instances of type T on any state of this animator.
    template <typename T>
    T* GetBehaviour() const;

    // One step of this animator by `dt` seconds (the loop's animation phase calls it).
    void Advance(float dt);
    // Advances every enabled animator; registered as the player loop's animation system.
    static void UpdateAll(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;  // runtime state; created on first use
    Impl& State();
    const Impl* StateIfAny() const { return impl_.get(); }
    std::vector<StateMachineBehaviour*> Behaviours() const;
};

template <typename T>
T* Animator::GetBehaviour() const {
    for (StateMachineBehaviour* b : Behaviours())
        if (T* t = dynamic_cast<T*>(b)) return t;
    return nullptr;
}

}  // namespace eng
