// game_object.h — a named thing in a scene.
//
// Name, tag, layer, an active flag, a Transform and the components it owns. Components are
// added with AddComponent<T>() and found with GetComponent<T>() on the object, its children or
// its parents. Objects are created with CreateGameObject and destroyed with Destroy, which takes
// effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"  // Required for: Component
#include "engine/scene/transform.h"  // Required for: Transform

namespace eng {

class Scene;

class GameObject {
public:
    GameObject(std::string objectName, Scene* owner);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;            // free text, searched by Find
    std::string tag = "Untagged";// searched by FindWithTag
    int layer = 0;               // physics layer index, 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool on);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroyPending() const { return destroyPending_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyPending()) return t;
        return nullptr;
    }

    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyPending()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Internal: called by Transform::SetParent so activation and scene follow the new parent.
    void OnParentChanged();

private:
    friend class World;
    friend class Scene;
    friend class Component;
    void Attach(std::unique_ptr<Component> c);
    void RefreshLiveState();  // this object and its subtree

    Transform transform_;                                // always present
    Scene* scene_;                                       // the scene that owns it
    bool activeSelf_ = true;                             // own switch
    bool destroyPending_ = false;                        // Destroy was called
    std::vector<std::unique_ptr<Component>> components_; // in the order added
};

// Creates an object in the active scene, or under `parent` (and in its scene).
GameObject* CreateGameObject(std::string_view name, Transform* parent = nullptr);
// Destroys an object with its children, or one component, at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* c);

}  // namespace eng
