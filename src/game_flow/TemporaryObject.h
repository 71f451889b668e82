#pragma once
// Switches its own object off `_lifetime` seconds of game time after it was switched on
// (automatic start) or after StartDeactivating (manual start). Every start is a restart. A manual start
// asked for while the object is switched off (before its first activation too) counts from the moment it
// is switched on.
#include <memory>

#include "game_flow/CustomCoroutine.h"
#include "platform/core/Runtime.h"

namespace daub {

class TemporaryObject : public Behaviour {
public:
    void Awake() override;
    void OnEnable() override;
    // Starts the countdown when automatic start is off; content binds it to an event.
    void StartDeactivating();

    bool _automaticStart = true;
    float _lifetime = 3.0f;

private:
    Routine Timer();

    Runtime<std::unique_ptr<CustomCoroutine<>>> _timer;
    Runtime<bool> _startPending;
};

}  // namespace daub
