/*
 * Keeps a scene node's components and active state, and reports changes in either to Lifecycle.
 * Attaching, switching active and reparenting update the object's own data first, then call
 * Lifecycle; while the scene is building, that call is skipped and only the data changes. The
 * constructor puts the Transform first in the component list, and the destructor relies on that.
 */
#include "platform/core/GameObject.h"

#include "platform/core/ChangeStamp.h"
#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace daub {

GameObject::GameObject(Scene& scene, std::string name) : _name(std::move(name)), _scene(&scene) {
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = this;
    transform->_cloner = &detail::CloneComponent<Transform>;
    _transform = transform.get();
    _components.push_back(std::move(transform));
    // Nothing has been told about this object yet; the first refresh announces it.
    _activeCache = false;
}

GameObject::~GameObject() {
    // The Transform goes last: other components may still reach it while they are freed.
    while (_components.size() > 1)
        _components.pop_back();
    _components.clear();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject '" + _name + "': layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    if (layer != _layer)
        ChangeStamp::Bump();
    _layer = layer;
}

// Walks from this object up to the root, so one inactive ancestor gives false even when this
// object's own flag is true.
bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = _transform; t; t = t->Parent())
        if (!t->GetGameObject()._activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    if (!_scene->IsBuilding())
        Lifecycle::RefreshTree(*this);
}

void GameObject::OnParentChanged() {
    Transform* parent = _transform->Parent();
    // Changes scene before the refresh below; with a null parent the object stays in its current
    // scene.
    if (parent && &parent->GetGameObject().GetScene() != _scene)
        _scene->GetEngine().Scenes().MoveToScene(*this, parent->GetGameObject().GetScene());
    if (!_scene->IsBuilding())
        Lifecycle::RefreshTree(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, Component::Cloner cloner) {
    component->_gameObject = this;
    // A cloner the component already carries wins over the argument.
    if (!component->_cloner)
        component->_cloner = cloner;
    Component& ref = *component;
    _components.push_back(std::move(component));
    if (!_scene->IsBuilding())
        Lifecycle::ComponentAdded(ref);
    return ref;
}

}  // namespace daub
