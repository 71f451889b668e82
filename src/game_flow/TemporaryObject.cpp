#include "game_flow/TemporaryObject.h"

#include "platform/core/GameObject.h"

namespace daub {

void TemporaryObject::Awake() {
    _timer = std::make_unique<CustomCoroutine<>>(*this, [this] { return Timer(); });
}

void TemporaryObject::OnEnable() {
    if (_automaticStart)
        _timer->Start();
}

void TemporaryObject::StartDeactivating() {
    if (!_automaticStart)
        _timer->Start();
}

Routine TemporaryObject::Timer() {
    co_await Seconds{_lifetime};
    GetGameObject().SetActive(false);
}

}  // namespace daub
