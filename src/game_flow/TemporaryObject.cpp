#include "game_flow/TemporaryObject.h"

#include "platform/core/GameObject.h"

namespace daub {

void TemporaryObject::Awake() {
    _timer = std::make_unique<CustomCoroutine<>>(*this, [this] { return Timer(); });
}

void TemporaryObject::OnEnable() {
    const bool start = _automaticStart || *_startPending;
    _startPending = false;
    if (start)
        _timer->Start();
}

void TemporaryObject::StartDeactivating() {
    if (_automaticStart)
        return;
    // Pools and burst effects call this before they switch the object on; the timer may not exist yet
    // and an inactive object cannot run it.
    if (!*_timer || !GetGameObject().ActiveInHierarchy()) {
        _startPending = true;
        return;
    }
    _timer->Start();
}

Routine TemporaryObject::Timer() {
    co_await Seconds{_lifetime};
    GetGameObject().SetActive(false);
}

}  // namespace daub
