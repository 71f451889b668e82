#pragma once
// Creating, copying, finding and destroying scene objects from game code.
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace daub {

// A new object in the active scene, or under `parent` in the parent's scene.
GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);

// Copies the object tree with its components' fields; references inside the tree point at the
// copies. The copy is placed under `parent` (at the original's local placement) or at the
// original's world placement in the active scene.
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
template <class T>
T& Instantiate(const T& component, Transform* parent = nullptr) {
    GameObject& copy = Instantiate(component.GetGameObject(), parent);
    // The copied component sits at the same index on the copied object.
    const auto& originals = component.GetGameObject().Components();
    for (std::size_t i = 0; i < originals.size(); ++i)
        if (originals[i].get() == &component)
            return static_cast<T&>(*copy.Components()[i]);
    return *copy.GetComponent<T>();
}

// Destroyed at the end of the frame (with OnDisable and OnDestroy); children go with their parent.
void Destroy(GameObject& object);
void Destroy(Component& component);

void DontDestroyOnLoad(GameObject& object);

// Calls `visit` for each object of the loaded scenes in creation order (active ones only unless
// asked) until it returns true; true when it did.
template <class Visit>
bool VisitObjects(bool includeInactive, Visit&& visit) {
    for (Scene* scene : Engine::Current().Scenes().Loaded())
        for (const auto& object : scene->Objects()) {
            if (object->IsDestroyRequested())
                continue;
            if (!includeInactive && !object->ActiveInHierarchy())
                continue;
            if (visit(*object))
                return true;
        }
    return false;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    VisitObjects(includeInactive, [&](GameObject& object) {
        object.GetComponents<T>(found);
        return false;
    });
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    VisitObjects(includeInactive,
                 [&](GameObject& object) { return (found = object.GetComponent<T>()) != nullptr; });
    return found;
}

GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
GameObject* FindGameObject(std::string_view name);

}  // namespace daub
