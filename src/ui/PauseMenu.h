#pragma once
// The pause button's panel: Pause stops game time (time scale 0) and brings the panel in; Resume sends
// it away and gives the game back the time scale it had. Leaving the level while paused (restart from
// the panel) gives the next scene a running clock.
#include "platform/animation/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

class PauseMenu : public Behaviour {
public:
    void OnDestroy() override;

    void Pause();
    void Resume();
    bool Paused() const { return _paused; }

    Ref<Animator> _panel;  // "Appear" and "Disappear"

private:
    bool _paused = false;
    float _scaleBefore = 1.0f;
};

}  // namespace daub
