#pragma once
// Runs the five start-up phases of every CustomBehaviour that was active when the queue was made:
// EarlyAwake and LateAwake at creation, EarlyStart, MediumStart and LateStart before the first frame.
#include <vector>

#include "game_flow/CustomBehaviour.h"
#include "platform/core/Ref.h"

namespace daub {

class StartAndAwakeQueue : public Behaviour {
public:
    void Awake() override;
    void Start() override;

private:
    using Phase = void (CustomBehaviour::*)();
    void RunPhase(Phase phase);

    std::vector<Ref<CustomBehaviour>> _initializers;
};

}  // namespace daub
