#pragma once
// Component: something attached to a GameObject. Behaviour: a component with an enabled flag and
// the per-frame lifecycle. The engine calls the hooks; game code overrides them.
//
// Lifecycle: Awake (once, when its object is first active), OnEnable / OnDisable (each time it
// becomes or stops being active and enabled), Start (once, before its first update), FixedUpdate,
// Update, LateUpdate, OnDestroy (when destroyed after having woken).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/RoutineTypes.h"

namespace daub {

class GameObject;
class Transform;
class Scene;

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    const std::string& Name() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Called once, when the component's object is first active in the hierarchy.
    virtual void Awake() {}
    // Called when the component is destroyed, if it has woken.
    virtual void OnDestroy() {}

    bool HasWoken() const { return _woken; }

    // Makes a copy of this component's fields for Instantiate; null when the type cannot be copied.
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    Cloner GetCloner() const { return _cloner; }
    void SetCloner(Cloner cloner) { _cloner = cloner; }

protected:
    Component() = default;
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class Engine;
    GameObject* _gameObject = nullptr;
    Cloner _cloner = nullptr;
    bool _woken = false;
    bool _destroyRequested = false;
};

class Behaviour : public Component {
public:
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    // Runs the routine's first step at once; the routine belongs to this behaviour. When given,
    // `announce` receives the handle before the first step runs.
    RoutineHandle StartRoutine(Routine routine, RoutineHandle* announce = nullptr);
    // Neither that run nor a routine nested in it is resumed again. Unknown handles are ignored.
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    bool HasStarted() const { return _started; }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), _enabled(other._enabled) {}

private:
    friend class Lifecycle;
    friend class Engine;
    bool _enabled = true;
    bool _live = false;  // OnEnable has run and OnDisable has not
    bool _started = false;
    bool _startQueued = false;
    std::size_t _updateSlot = 0;
};

}  // namespace daub
