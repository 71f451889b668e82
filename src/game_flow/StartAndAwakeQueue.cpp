/*
 * Gathers the participants once in Awake and walks that same list for all phases, so a behaviour
 * created later takes part in none of them.
 */
#include "game_flow/StartAndAwakeQueue.h"

#include "platform/core/Objects.h"

namespace daub {

void StartAndAwakeQueue::Awake() {
    _initializers.clear();
    for (CustomBehaviour* behaviour : FindObjectsOfType<CustomBehaviour>())
        _initializers.emplace_back(behaviour);
    RunPhase(&CustomBehaviour::EarlyAwake);
    RunPhase(&CustomBehaviour::LateAwake);
}

void StartAndAwakeQueue::Start() {
    RunPhase(&CustomBehaviour::EarlyStart);
    RunPhase(&CustomBehaviour::MediumStart);
    RunPhase(&CustomBehaviour::LateStart);
}

void StartAndAwakeQueue::RunPhase(Phase phase) {
    // Checked again in each phase, because an earlier callback may have destroyed a participant.
    for (auto& initializer : _initializers)
        if (initializer)
            (initializer.Get()->*phase)();
}

}  // namespace daub
