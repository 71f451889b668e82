/*
 * Gives components short ways to their game object, and behaviours their enabled state and
 * routines. A change of the enabled flag is passed on to Lifecycle, while routines are run by the
 * current engine's runner with the behaviour as their owner.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"

namespace daub {

Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}
const std::string& Component::Name() const {
    return _gameObject->Name();
}
bool Component::CompareTag(std::string_view tag) const {
    return _gameObject->CompareTag(tag);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    // Set before the call, so that code reached from Lifecycle already sees the new state. Setting
    // the same value again returns above and notifies nobody.
    _enabled = enabled;
    Lifecycle::BehaviourEnabledChanged(*this);
}

bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && GetGameObject().ActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine, RoutineHandle* announce) {
    // Deactivation drops an object's routines, so an inactive object cannot start one either.
    if (!GetGameObject().ActiveInHierarchy()) {
        Log::Error("StartRoutine: '" + Name() + "' is inactive, the routine was not started");
        return {};
    }
    // Passing `this` as the owner is what lets StopAllRoutines find the routine later.
    return Engine::Current().Routines().Start(this, std::move(routine), announce);
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    Engine::Current().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    Engine::Current().Routines().StopAll(this);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
    return Engine::Current().Routines().IsRunning(handle);
}

}  // namespace daub
