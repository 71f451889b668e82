/*
 * Stops and restores game time around a panel. The _paused flag pairs each saved time scale with
 * one restore, including the restore on destruction.
 */
#include "ui/PauseMenu.h"

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"

namespace daub {

void PauseMenu::OnDestroy() {
    if (_paused)
        Time::SetTimeScale(_scaleBefore);
}

void PauseMenu::Pause() {
    if (_paused)
        return;
    _paused = true;
    // Saved before it is zeroed; without the guard above, a second Pause would save 0 and Resume
    // would leave the game stopped.
    _scaleBefore = Time::TimeScale();
    Time::SetTimeScale(0.0f);
    _panel->GetGameObject().SetActive(true);
    _panel->SetTrigger("Appear");
}

void PauseMenu::Resume() {
    if (!_paused)
        return;
    _paused = false;
    Time::SetTimeScale(_scaleBefore);
    _panel->SetTrigger("Disappear");
}

}  // namespace daub
