#pragma once
// The engine's side of the component lifecycle: waking, enabling, disabling and destroying
// components as their objects change state. Game code never calls this directly.
#include "platform/core/GameObject.h"

namespace daub {

class Lifecycle {
public:
    // A component was attached to an object outside of a scene build.
    static void ComponentAdded(Component& component);
    // The active-in-hierarchy state of the object and its descendants may have changed.
    static void RefreshTree(GameObject& root);
    static void BehaviourEnabledChanged(Behaviour& behaviour);
    // Wakes and enables every active object of a freshly built scene, in creation order.
    static void WakeBuiltObjects(const std::vector<GameObject*>& objects);
    // Runs OnDisable and OnDestroy over the subtree and stops its routines; frees nothing.
    static void TearDownTree(GameObject& root);
    static void TearDownComponent(Component& component);

private:
    static void Refresh(GameObject& object);
    static void Wake(Component& component);
    static void Enable(Behaviour& behaviour);
    static void Disable(Behaviour& behaviour, bool stopRoutines);
};

}  // namespace daub
