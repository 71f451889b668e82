#pragma once
// The interface element whose first press starts the level: it raises OnStartMoving, then
// OnStartGame. Later presses do nothing.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"

namespace daub {

class TapHandler : public Behaviour, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventData& data) override;
    bool GameStarted() const { return _gameStarted; }

private:
    bool _gameStarted = false;
};

}  // namespace daub
