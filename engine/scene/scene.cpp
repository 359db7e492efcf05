/*
 * Owns the active and persistent scenes and takes components through their lifecycle. A component
 * enters through Register, wakes in Awaken, joins the pass lists in SetLive and gets Start from
 * RunStarts before the update passes call it. Destroy marks and queues; ProcessDestroyQueue later
 * runs OnDisable and OnDestroy and frees the memory. EndOfFrame empties that queue first and then
 * performs a load queued by LoadScene.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"     // Required for: Log
#include "engine/scene/world.h"  // Required for: World, FindWithTag, FindGameObjectsWithTag

namespace eng {

namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;  // by name
    std::unique_ptr<Scene> active;                                        // current level
    std::unique_ptr<Scene> persistent;                                    // survives loads
    std::string pendingLoad;                                              // queued LoadScene
    bool hasPendingLoad = false;
    std::string loading;  // the scene LoadSceneNow is bringing in, while it runs
    Event leaving;        // raised before the active scene is replaced
};

// Built on first use, so a registration made from another file's static initialiser finds it
// ready.
SceneState& S() {
    static SceneState s;
    return s;
}

// Parents are listed before their children, so teardown over this list calls a parent's OnDestroy
// before its child's.
void CollectSubtree(GameObject* obj, std::vector<GameObject*>& out) {
    out.push_back(obj);
    for (Transform* child : obj->transform().children()) CollectSubtree(child->gameObject(), out);
}
}  // namespace

// ---- Scene ---------------------------------------------------------------------------------

void Scene::GetRootObjects(std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
}

// ---- SceneManager --------------------------------------------------------------------------

void SceneManager::Register(std::string name, Builder builder) {
    S().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return S().builders.find(name) != S().builders.end();
}

// One request is held: a later call in the same frame replaces the name, while a call with an
// unknown name leaves the earlier request in place.
bool SceneManager::LoadScene(std::string_view name) {
    if (!HasScene(name)) {
        Log::Error("SceneManager: no scene named '{}'", name);
        return false;
    }
    S().pendingLoad = std::string(name);
    S().hasPendingLoad = true;
    return true;
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    auto it = S().builders.find(name);
    if (it == S().builders.end()) {
        Log::Error("SceneManager: no scene named '{}'", name);
        return false;
    }
    S().loading = std::string(name);
    if (S().active) {
        // Raised before anything is destroyed, while S().active is still the old scene. Objects
        // that OnDestroy creates without a parent therefore land in the old scene and are swept up
        // by DestroyAllIn.
        S().leaving.Raise();
        World::DestroyAllIn(S().active.get());
    }
    S().loading.clear();
    S().active = std::make_unique<Scene>(std::string(name), false);
    // Holds back Awake until the builder has finished, so an Awake can find objects built after
    // its own. The batch ends as this function returns, so callers get a scene already awake.
    AwakeBatch batch;
    it->second();
    return true;
}

Event& SceneManager::SceneLeaving() { return S().leaving; }

// Non-empty only while the old scene is leaving; it is already cleared when the builder runs.
std::string_view SceneManager::LoadingSceneName() { return S().loading; }

Scene* SceneManager::ActiveScene() { return World::EnsureActive(); }

Scene* SceneManager::PersistentScene() {
    if (!S().persistent) S().persistent = std::make_unique<Scene>("DontDestroyOnLoad", true);
    return S().persistent.get();
}

void SceneManager::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The whole tree moves from its root, because a child left in the level's scene would be
    // destroyed with the level.
    World::MoveToScene(obj->transform().root()->gameObject(), PersistentScene());
}

void SceneManager::ClearRegistry() { S().builders.clear(); }

// ---- AwakeBatch ----------------------------------------------------------------------------

AwakeBatch::AwakeBatch() { ++World::batchDepth_; }

AwakeBatch::~AwakeBatch() {
    // Only the outermost batch wakes the components; an inner one just lowers the depth.
    if (--World::batchDepth_ > 0) return;
    // Awake may add components (and so pending entries): take the list by index.
    for (size_t i = 0; i < World::pendingAwake_.size(); ++i) {
        Component* c = World::pendingAwake_[i];
        // Components on inactive objects are dropped from the list here; RefreshLiveState wakes
        // them when the object becomes active.
        if (c->gameObject()->activeInHierarchy()) World::Awaken(c);
    }
    World::pendingAwake_.clear();
}

// ---- World ---------------------------------------------------------------------------------

Scene* World::EnsureActive() {
    if (!S().active) S().active = std::make_unique<Scene>("untitled", false);
    return S().active.get();
}

GameObject* World::AddObject(Scene* scene, std::string_view name) {
    scene->objects_.push_back(std::make_unique<GameObject>(std::string(name), scene));
    return scene->objects_.back().get();
}

// Moves the owning pointers, not the objects, so every GameObject address stays valid. Each object
// is looked up in its own scene's list.
void World::MoveToScene(GameObject* root, Scene* to) {
    if (root->scene_ == to) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        auto& from = o->scene_->objects_;
        auto it = std::find_if(from.begin(), from.end(), [o](auto& p) { return p.get() == o; });
        if (it == from.end()) continue;
        to->objects_.push_back(std::move(*it));
        from.erase(it);
        o->scene_ = to;
    }
}

void World::Register(Component* c) {
    // The number fixes the component's place in every pass list: disabled and enabled again, it
    // returns to the same position.
    c->order_ = nextOrder_++;
    components_.push_back(c);
}

void World::SetLive(Component* c, bool on) {
    c->live_ = on;
    if (on) {
        live_.Insert(c);
        // Start runs once per component, so one that is enabled again after Start does not rejoin
        // the list.
        if (!c->started_) starting_.Insert(c);
    } else {
        live_.Remove(c);
        starting_.Remove(c);
    }
}

void World::RoutinesChanged(Component* c) {
    if (c->routines_.empty())
        routined_.Remove(c);
    else
        routined_.Insert(c);
}

void World::ForgetComponent(Component* c) {
    live_.Remove(c);
    starting_.Remove(c);
    routined_.Remove(c);
}

void World::Awaken(Component* c) {
    if (c->awoken_ || c->destroyPending_) return;
    // Set before the call, so an Awake that leads back here does not run twice.
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled, destroyed or already enabled the component, or deactivated its
    // object, so everything is checked again.
    if (!c->destroyPending_ && c->enabled_ && !c->live_ && c->gameObject()->activeInHierarchy()) {
        SetLive(c, true);
        c->OnEnable();
    }
}

void World::RunStarts() {
    starting_.ForEach([](Component* c) {
        if (!c->live_ || c->started_ || c->destroyPending_) return;
        // Marked and removed before Start runs: a component that disables and re-enables itself
        // inside Start is not queued for a second one.
        c->started_ = true;
        starting_.Remove(c);
        c->Start();
    });
    starting_.Compact();
}

void World::RunFixedUpdate() {
    live_.ForEach([](Component* c) {
        // A component that goes live during this walk may be visited but has had no Start yet, so
        // started_ keeps it out until RunStarts has reached it.
        if (c->started_ && !c->destroyPending_) c->FixedUpdate();
    });
}

void World::RunUpdate() {
    live_.ForEach([](Component* c) {
        if (c->started_ && !c->destroyPending_) c->Update();
    });
}

void World::RunRoutines() {
    // Walks routined_ rather than live_, so being disabled does not by itself pause a component's
    // routines.
    routined_.ForEach([](Component* c) {
        if (!c->destroyPending_ && !c->routines_.empty()) c->TickRoutines();
    });
}

void World::RunLateUpdate() {
    live_.ForEach([](Component* c) {
        if (c->started_ && !c->destroyPending_) c->LateUpdate();
    });
}

void World::DestroyComponentNow(Component* c) {
    if (c->live_) {
        SetLive(c, false);
        c->OnDisable();
    }
    // A component that never woke gets no OnDestroy, so the two callbacks stay paired.
    if (c->awoken_) c->OnDestroy();
    ForgetComponent(c);
    // Slots are nulled rather than erased, so positions do not shift; ProcessDestroyQueue drops
    // the nulls at its end.
    std::replace(components_.begin(), components_.end(), c, static_cast<Component*>(nullptr));
    std::replace(pendingAwake_.begin(), pendingAwake_.end(), c, static_cast<Component*>(nullptr));
}

void World::DestroyNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // The whole subtree is marked before any callback runs, so a Destroy on one of its members
    // from OnDestroy is ignored instead of queued again.
    for (GameObject* o : subtree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) c->destroyPending_ = true;
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_) DestroyComponentNow(c.get());
    // Detach from a surviving parent, then free the subtree (children own no memory).
    if (Transform* p = root->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &root->transform()), sib.end());
        root->transform().parent_ = nullptr;
    }
    for (GameObject* o : subtree) {
        auto& objs = o->scene_->objects_;
        auto it = std::find_if(objs.begin(), objs.end(), [o](auto& p) { return p.get() == o; });
        if (it != objs.end()) objs.erase(it);
    }
}

void World::ProcessDestroyQueue() {
    // OnDestroy may destroy more: loop until both queues stay empty.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        // Swapping leaves the member queue empty for requests made by the callbacks; the outer
        // loop picks those up in its next round. Components go before objects so that their owners
        // still exist when read.
        comps.swap(destroyComponents_);
        for (Component* c : comps) {
            if (!c || c->gameObject()->destroyPending_) continue;  // goes with its object
            DestroyComponentNow(c);
            auto& list = c->gameObject()->components_;
            list.erase(std::find_if(list.begin(), list.end(),
                                    [c](auto& p) { return p.get() == c; }));
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyObjects_);
        for (GameObject* o : objs) {
            // Skip objects already freed as part of an earlier subtree in this batch.
            bool alive = false;
            // The pointer is only compared, not followed, since the object may already be freed.
            for (Scene* s : {S().active.get(), S().persistent.get()}) {
                if (!s) continue;
                for (auto& p : s->objects_) alive |= p.get() == o;
            }
            if (alive) DestroyNow(o);
        }
    }
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                      components_.end());
    pendingAwake_.erase(std::remove(pendingAwake_.begin(), pendingAwake_.end(), nullptr),
                        pendingAwake_.end());
    CompactPassLists();
}

void World::CompactPassLists() {
    live_.Compact();
    starting_.Compact();
    routined_.Compact();
}

void World::EndOfFrame() {
    if (!destroyObjects_.empty() || !destroyComponents_.empty()) ProcessDestroyQueue();
    CompactPassLists();
    if (S().hasPendingLoad) {
        // Cleared before loading, and the name moved to a local, so a LoadScene call made during
        // the load stays queued for the next frame's end.
        S().hasPendingLoad = false;
        const std::string name = std::move(S().pendingLoad);
        SceneManager::LoadSceneNow(name);
    }
}

void World::DestroyAllIn(Scene* scene) {
    // OnDestroy may create objects in the scene being emptied: they go too, wave after wave.
    constexpr int MAX_WAVES = 16;
    for (int wave = 0; wave < MAX_WAVES && !scene->objects_.empty(); ++wave) {
        std::vector<GameObject*> roots;
        scene->GetRootObjects(roots);
        for (GameObject* r : roots) Destroy(r);
        // The queue is shared, so destroys pending in the other scene are carried out here as
        // well.
        ProcessDestroyQueue();
    }
    if (scene->objects_.empty()) return;
    Log::Error("Scene '{0}': OnDestroy keeps creating objects; {1} freed without OnDestroy",
               scene->name(), scene->objectCount());
    for (auto& o : scene->objects_) {
        for (auto& c : o->components_) {
            // These components skip DestroyComponentNow, so every list that points to them is
            // cleared by hand before the memory goes.
            std::erase(components_, c.get());
            std::erase(pendingAwake_, c.get());
            ForgetComponent(c.get());
        }
    }
    scene->objects_.clear();
}

void World::Reset() {
    // The persistent scene's OnDestroy may still create objects in the active one.
    if (S().active) DestroyAllIn(S().active.get());
    if (S().persistent) DestroyAllIn(S().persistent.get());
    // Second pass over the active scene, for objects created while the persistent one was emptied.
    if (S().active) DestroyAllIn(S().active.get());
    S().active.reset();
    S().persistent.reset();
    S().hasPendingLoad = false;
    pendingAwake_.clear();
    live_.Clear();
    starting_.Clear();
    routined_.Clear();
    batchDepth_ = 0;
}

// ---- Creation, destruction, finds ----------------------------------------------------------

GameObject* CreateGameObject(std::string_view name, Transform* parent) {
    // Starting in the parent's scene means OnParentChanged has nothing to move.
    Scene* scene = parent ? parent->gameObject()->scene() : World::EnsureActive();
    GameObject* o = World::AddObject(scene, name);
    if (parent) o->transform().SetParent(parent, false);
    return o;
}

void Destroy(GameObject* obj) { World::QueueDestroy(obj); }
void Destroy(Component* c) { World::QueueDestroy(c); }

void World::QueueDestroy(GameObject* obj) {
    if (!obj || obj->destroyPending_) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(obj, subtree);
    // Marked at once, so finds and GetComponent skip the subtree for the rest of the frame. Only
    // the top object is queued; its children go with it.
    for (GameObject* o : subtree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) c->destroyPending_ = true;
    }
    destroyObjects_.push_back(obj);
}

void World::QueueDestroy(Component* c) {
    if (!c || c->destroyPending_) return;
    c->destroyPending_ = true;
    destroyComponents_.push_back(c);
}

namespace {
template <typename Fn>
GameObject* FirstActiveObject(Fn&& match) {
    // The active scene is searched first, so its match wins over one in the persistent scene.
    for (Scene* s : {S().active.get(), S().persistent.get()}) {
        if (!s) continue;
        for (const auto& o : s->objects())
            if (!o->isDestroyPending() && o->activeInHierarchy() && match(*o)) return o.get();
    }
    return nullptr;
}
}  // namespace

GameObject* FindWithTag(std::string_view tag) {
    return FirstActiveObject([tag](const GameObject& o) { return o.tag == tag; });
}

GameObject* FindObjectByName(std::string_view name) {
    return FirstActiveObject([name](const GameObject& o) { return o.name == name; });
}

void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    FirstActiveObject([&](const GameObject& o) {
        if (o.tag == tag) out.push_back(const_cast<GameObject*>(&o));
        // Reporting no match keeps the search going through both scenes. Results are appended to
        // out, which is not cleared.
        return false;
    });
}

}  // namespace eng
