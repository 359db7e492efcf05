/*
 * Keeps each component's state in step with whether its object and all the object's ancestors are
 * active. Adding a component, flipping the object's own switch or changing its parent leads into
 * World, which wakes the component or moves it in or out of the lists the passes walk. While a
 * batch is open, the wake is queued instead.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/world.h"  // Required for: World

namespace eng {

GameObject::GameObject(std::string objectName, Scene* owner)
    : name(std::move(objectName)), transform_(this), scene_(owner) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshLiveState();
}

void GameObject::OnParentChanged() {
    // An object lives in its root's scene: one handed to a survivor must not go with its level.
    if (Transform* p = transform_.parent(); p && p->gameObject()->scene_ != scene_)
        World::MoveToScene(this, p->gameObject()->scene_);
    RefreshLiveState();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before Register and Awaken, because Awaken reads the owner through it.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    World::Register(raw);
    if (!activeInHierarchy()) return;  // wakes when the object first becomes active
    if (World::Batching())
        World::pendingAwake_.push_back(raw);
    else
        World::Awaken(raw);
}

void GameObject::RefreshLiveState() {
    const bool active = activeInHierarchy();
    // Index loop: OnEnable may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Awaken does the first OnEnable itself, hence the continue. A component queued twice in
        // one batch wakes once, since Awaken returns early when awoken_ is set.
        if (active && !c->awoken_) {
            if (World::Batching())
                World::pendingAwake_.push_back(c);
            else
                World::Awaken(c);
            continue;
        }
        const bool want = active && c->enabled_ && !c->destroyPending_ && c->awoken_;
        if (want && !c->live_) {
            World::SetLive(c, true);
            c->OnEnable();
        } else if (!want && c->live_) {
            World::SetLive(c, false);
            c->OnDisable();
        }
        // Inactivity of the object ends routines; a component that is merely disabled keeps them
        // here.
        if (!active) c->StopAllRoutines();
    }
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject()->RefreshLiveState();
}

}  // namespace eng
