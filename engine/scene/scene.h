// scene.h — scenes and the scene manager.
//
// A Scene owns its objects. SceneManager knows scenes by name, each a builder function that
// creates the scene's objects; LoadScene replaces the active scene at the end of the frame.
// Objects marked with DontDestroyOnLoad move to the persistent scene and outlive every load.
// While a builder runs, Awake calls wait until every object of the scene exists, so a
// component's Awake can find the rest of its level.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"         // Required for: Event
#include "engine/scene/game_object.h"  // Required for: GameObject

namespace eng {

class Scene {
public:
    explicit Scene(std::string sceneName, bool persistent)
        : name_(std::move(sceneName)), persistent_(persistent) {}
    const std::string& name() const { return name_; }
    bool isPersistent() const { return persistent_; }
    int objectCount() const { return static_cast<int>(objects_.size()); }
    void GetRootObjects(std::vector<GameObject*>& out) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

private:
    friend class World;
    std::string name_;                                 // as registered
    bool persistent_;                                  // the survive-loads scene
    std::vector<std::unique_ptr<GameObject>> objects_; // all objects, creation order
};

class SceneManager {
public:
    using Builder = std::function<void()>;  // creates the scene's objects

    static void Register(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    // Queues a load for the end of the frame; unknown names are refused with an error line.
    static bool LoadScene(std::string_view name);
    // Loads at once (start-up and tests).
    static bool LoadSceneNow(std::string_view name);
    // Raised when a load is about to replace the active scene, while all of its objects still
    // live; LoadingSceneName then names the scene coming in (empty at any other time).
    static Event& SceneLeaving();
    static std::string_view LoadingSceneName();
    static Scene* ActiveScene();
    static Scene* PersistentScene();
    static void DontDestroyOnLoad(GameObject* obj);
    static void ClearRegistry();  // forgets every registered builder (tests)
};

// Batches Awake calls: while one is alive, components added to active objects wait; when the
// last batch ends they are awoken in the order they were added. Prefab functions use it so the
// parts of a new object are all there before any of them wakes.
class AwakeBatch {
public:
    AwakeBatch();
    ~AwakeBatch();
    AwakeBatch(const AwakeBatch&) = delete;
    AwakeBatch& operator=(const AwakeBatch&) = delete;
};

}  // namespace eng
