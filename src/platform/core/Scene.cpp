/*
 * Creates, holds and frees the GameObjects of one scene and decides when they wake. New objects
 * are appended to _objects, so waking runs forward through creation order and freeing runs
 * backward. While _building is set, creation only stores and parents an object; the code that set
 * the flag clears it and then wakes the whole batch through Lifecycle.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Lifecycle.h"

namespace daub {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : _engine(engine), _name(std::move(name)), _buildIndex(buildIndex) {}

Scene::~Scene() {
    // Children first, so no transform outlives the objects it points at.
    while (!_objects.empty())
        _objects.pop_back();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    // The parent may live in another scene; that scene's _building flag then decides whether the
    // object wakes now.
    Scene& owner = parent ? parent->GetGameObject().GetScene() : *this;
    auto object = std::make_unique<GameObject>(owner, std::move(name));
    GameObject& ref = *object;
    owner._objects.push_back(std::move(object));
    if (parent)
        ref.GetTransform().SetParent(parent, false);
    if (!owner._building)
        Lifecycle::RefreshTree(ref);
    return ref;
}

void Scene::BuildObjects(const std::function<void()>& build) {
    if (_building) {
        build();
        return;
    }
    const std::size_t first = _objects.size();
    _building = true;
    // The flag must fall even when build throws, or CreateGameObject would go on skipping the
    // wake. Objects made before the throw stay in the scene.
    try {
        build();
    } catch (...) {
        _building = false;
        throw;
    }
    _building = false;
    // Plain pointers are collected first, since waking can run code that adds objects and
    // reallocates _objects.
    std::vector<GameObject*> made;
    // build may have removed objects too. With first at 5 and 3 objects left, the min makes this 0
    // instead of wrapping below zero.
    made.reserve(_objects.size() - std::min(first, _objects.size()));
    for (std::size_t i = first; i < _objects.size(); ++i)
        made.push_back(_objects[i].get());
    Lifecycle::WakeBuiltObjects(made);
}

std::vector<GameObject*> Scene::RootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : _objects)
        if (!object->GetTransform().Parent())
            roots.push_back(object.get());
    return roots;
}

std::size_t Scene::ObjectCount() const {
    return _objects.size();
}

// Hands ownership to the caller, or null when the object is not in this scene. The object's _scene
// still points here until Adopt sets it.
std::unique_ptr<GameObject> Scene::Release(GameObject& object) {
    auto it =
        std::find_if(_objects.begin(), _objects.end(), [&](const auto& o) { return o.get() == &object; });
    if (it == _objects.end())
        return nullptr;
    auto owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->_scene = this;
    _objects.push_back(std::move(object));
}

void Scene::RemoveDestroyed() {
    if (!_hasDestroyed)
        return;
    // Cleared before anything is freed, so a flag raised by a destructor below survives for the
    // next call.
    _hasDestroyed = false;
    // Free in reverse creation order so children (made after their parents) go first.
    std::vector<std::unique_ptr<GameObject>> doomed;
    std::vector<std::unique_ptr<GameObject>> kept;
    for (auto& object : _objects)
        (object->_destroyRequested ? doomed : kept).push_back(std::move(object));
    _objects = std::move(kept);
    while (!doomed.empty())
        doomed.pop_back();
}

}  // namespace daub
