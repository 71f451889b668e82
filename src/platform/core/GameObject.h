#pragma once
// GameObject: a named node of a scene with a tag, a layer, an active flag, a Transform and
// components. Objects are created by a Scene (Scene::CreateGameObject) and destroyed with Destroy.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace daub {

class Scene;

inline constexpr std::string_view kUntagged = "Untagged";

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    // Layers are 0..31; others are refused with an error.
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    Scene& GetScene() const { return *_scene; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Attaches a component made elsewhere (a copy, or one built by a content loader).
    Component& AddCopiedComponent(std::unique_ptr<Component> component, Component::Cloner cloner) {
        return Attach(std::move(component), cloner);
    }
    std::size_t ComponentCount() const { return _components.size(); }

    bool IsDestroyRequested() const { return _destroyRequested; }

    // Called by Transform when the parent changes: the object may have become (in)active.
    void OnParentChanged();

private:
    friend class Scene;
    friend class SceneSystem;
    friend class Lifecycle;
    friend class Engine;
    Component& Attach(std::unique_ptr<Component> component, Component::Cloner cloner);

    std::string _name;
    std::string _tag{kUntagged};
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeCache = true;  // active in hierarchy as last announced to components
    bool _destroyRequested = false;
    Scene* _scene;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
};

namespace detail {
template <class T>
std::unique_ptr<Component> CloneComponent(const Component& original) {
    if constexpr (std::is_copy_constructible_v<T>)
        return std::make_unique<T>(static_cast<const T&>(original));
    else
        return nullptr;
}

// The component as a T, or null. A final component type has no subclasses, so comparing the exact
// type answers without walking the class hierarchy (which dynamic_cast does, comparing type names on
// the way); the interface's per-frame searches ask for final types thousands of times a frame.
template <class T>
T* ComponentAs(Component* component) {
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
        return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
    else
        return dynamic_cast<T*>(component);
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T&>(Attach(std::move(component), &detail::CloneComponent<T>));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (auto* t = detail::ComponentAs<T>(c.get()))
            return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
        if (auto* t = detail::ComponentAs<T>(c.get()))
            out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return nullptr;
    if (auto* t = GetComponent<T>())
        return t;
    for (Transform* child : _transform->Children())
        if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy())
        return;
    GetComponents<T>(out);
    for (Transform* child : _transform->Children())
        child->GetGameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = _transform; t; t = t->Parent())
        if (auto* found = t->GetGameObject().GetComponent<T>())
            return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace daub
