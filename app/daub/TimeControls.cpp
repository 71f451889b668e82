/*
 * Pauses by setting the global time scale to 0 and keeps the scale to return to, so a speed chosen
 * during a pause takes effect on resuming.
 */
#include "app/daub/TimeControls.h"

#include <algorithm>

#include "platform/core/Clock.h"

namespace daub::app {

void TimeControls::SetPaused(bool paused) {
    // A second pause in a row would otherwise save 0 as the scale to resume.
    if (paused == _paused)
        return;
    _paused = paused;
    if (paused) {
        _resumeScale = Time::TimeScale();
        Time::SetTimeScale(0.0f);
    } else {
        Time::SetTimeScale(_resumeScale);
    }
}

float TimeControls::Scale() const {
    return _paused ? _resumeScale : Time::TimeScale();
}

void TimeControls::SetScale(float scale) {
    scale = std::max(0.0f, scale);
    if (_paused)
        _resumeScale = scale;
    else
        Time::SetTimeScale(scale);
}

}  // namespace daub::app
