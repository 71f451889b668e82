#include "platform/core/Lifecycle.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

namespace daub {

namespace {
Engine& EngineOf(const Component& c) {
    return c.GetGameObject().GetScene().GetEngine();
}
}  // namespace

void Lifecycle::Wake(Component& component) {
    if (component._woken)
        return;
    component._woken = true;
    component.Awake();
}

void Lifecycle::Enable(Behaviour& behaviour) {
    behaviour._live = true;
    Engine& engine = EngineOf(behaviour);
    engine.AddLive(behaviour);
    if (!behaviour._started)
        engine.QueueStart(behaviour);
    behaviour.OnEnable();
}

void Lifecycle::Disable(Behaviour& behaviour, bool stopRoutines) {
    Engine& engine = EngineOf(behaviour);
    if (behaviour._live) {
        behaviour._live = false;
        engine.RemoveLive(behaviour);
        behaviour.OnDisable();
    }
    if (stopRoutines)
        engine.Routines().StopAll(&behaviour);
}

void Lifecycle::ComponentAdded(Component& component) {
    GameObject& object = component.GetGameObject();
    if (!object._activeCache)
        return;
    Wake(component);
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour && behaviour->_enabled && !behaviour->_live && object._activeCache &&
        !component._destroyRequested)
        Enable(*behaviour);
}

void Lifecycle::Refresh(GameObject& object) {
    const bool active = object.ActiveInHierarchy() && !object._destroyRequested;
    if (active == object._activeCache)
        return;
    object._activeCache = active;
    // Components added by the callbacks below are announced by ComponentAdded.
    const std::size_t count = object._components.size();
    for (std::size_t i = 0; i < count && i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        if (object._activeCache != active)
            break;  // a callback switched the object again
        auto* behaviour = dynamic_cast<Behaviour*>(&component);
        if (active) {
            if (component._destroyRequested)
                continue;
            Wake(component);
            if (behaviour && behaviour->_enabled && !behaviour->_live && object._activeCache)
                Enable(*behaviour);
        } else if (behaviour) {
            Disable(*behaviour, true);
        }
    }
}

void Lifecycle::RefreshTree(GameObject& root) {
    Refresh(root);
    const auto children = root.GetTransform().Children();
    for (Transform* child : children)
        RefreshTree(child->GetGameObject());
}

void Lifecycle::BehaviourEnabledChanged(Behaviour& behaviour) {
    GameObject& object = behaviour.GetGameObject();
    if (!object._activeCache || !behaviour._woken || object.GetScene().IsBuilding())
        return;
    if (behaviour._enabled && !behaviour._live && !behaviour._destroyRequested)
        Enable(behaviour);
    else if (!behaviour._enabled && behaviour._live)
        Disable(behaviour, false);  // disabling a component leaves its routines running
}

void Lifecycle::WakeBuiltObjects(const std::vector<GameObject*>& objects) {
    for (GameObject* object : objects)
        Refresh(*object);
}

void Lifecycle::TearDownComponent(Component& component) {
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component))
        Disable(*behaviour, true);
    if (component._woken) {
        component._woken = false;
        component.OnDestroy();
    }
}

void Lifecycle::TearDownTree(GameObject& root) {
    root._destroyRequested = true;
    root._activeCache = false;
    for (std::size_t i = 0; i < root._components.size(); ++i) {
        Component& component = *root._components[i];
        component._destroyRequested = true;
        TearDownComponent(component);
    }
    const auto children = root.GetTransform().Children();
    for (Transform* child : children)
        TearDownTree(child->GetGameObject());
    root._scene->_hasDestroyed = true;
}

}  // namespace daub
