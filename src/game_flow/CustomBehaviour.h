#pragma once
// A component that takes part in the ordered start-up of StartAndAwakeQueue: each phase runs for
// every participant before the next phase begins.
#include "platform/core/Component.h"

namespace daub {

class CustomBehaviour : public Behaviour {
public:
    virtual void EarlyAwake() {}
    virtual void LateAwake() {}
    virtual void EarlyStart() {}
    virtual void MediumStart() {}
    virtual void LateStart() {}
};

}  // namespace daub
