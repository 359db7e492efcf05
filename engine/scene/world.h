// world.h — the registry of live objects and the lifecycle passes over it.
//
// The player loop calls the passes in frame order; game code uses the find functions (active
// objects only, in creation order, skipping objects whose destruction is pending).
#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/component_list.h"  // Required for: ComponentList
#include "engine/scene/scene.h"           // Required for: Scene, SceneManager, AwakeBatch

namespace eng {

class World {
public:
    // Lifecycle passes, in the order the player loop runs them.
    static void RunStarts();
    static void RunFixedUpdate();
    static void RunUpdate();
    static void RunRoutines();
    static void RunLateUpdate();
    static void EndOfFrame();  // deferred destruction, then a queued scene load

    // Destroys every object of every scene at once and forgets pending work (tests, shutdown).
    static void Reset();

    static const std::vector<Component*>& Components() { return components_; }
    // What Destroy calls: marks now, takes effect in EndOfFrame.
    static void QueueDestroy(GameObject* obj);
    static void QueueDestroy(Component* c);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class AwakeBatch;
    friend GameObject* CreateGameObject(std::string_view, Transform*);

    static void Register(Component* c);
    static void SetLive(Component* c, bool on);  // live_ and the pass lists together
    static void RoutinesChanged(Component* c);   // its routine list became empty or not
    static void ForgetComponent(Component* c);   // out of every list (freed at once)
    static void CompactPassLists();              // drops the lists' holes
    static bool Batching() { return batchDepth_ > 0; }
    static void Awaken(Component* c);
    static void ProcessDestroyQueue();
    static void DestroyNow(GameObject* root);
    static void DestroyAllIn(Scene* scene);  // every object, at once (scene loads, Reset)
    static void DestroyComponentNow(Component* c);
    static GameObject* AddObject(Scene* scene, std::string_view name);
    static void MoveToScene(GameObject* root, Scene* to);
    static Scene* EnsureActive();

    static inline std::vector<Component*> components_;        // every component, in order
    static inline ComponentList live_;                        // OnEnable ran, OnDisable not
    static inline ComponentList starting_;                    // live and Start not yet run
    static inline ComponentList routined_;                    // with routines to resume
    static inline uint64_t nextOrder_ = 1;                    // the next registration number
    static inline std::vector<Component*> pendingAwake_;      // waiting for a batch to end
    static inline std::vector<GameObject*> destroyObjects_;   // Destroy(obj) this frame
    static inline std::vector<Component*> destroyComponents_; // Destroy(c) this frame
    static inline int batchDepth_ = 0;                        // nested AwakeBatch count
};

// Finds, over active objects of all scenes.
template <typename T>
T* FindObjectOfType() {
    for (Component* c : World::Components())
        if (auto* t = dynamic_cast<T*>(c);
            t && !c->isDestroyPending() && c->gameObject()->activeInHierarchy())
            return t;
    return nullptr;
}

template <typename T>
void FindObjectsOfType(std::vector<T*>& out) {
    for (Component* c : World::Components())
        if (auto* t = dynamic_cast<T*>(c);
            t && !c->isDestroyPending() && c->gameObject()->activeInHierarchy())
            out.push_back(t);
}

GameObject* FindWithTag(std::string_view tag);
void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
GameObject* FindObjectByName(std::string_view name);

}  // namespace eng
