#pragma once
// Lines for a script that drives the game in a window and must not click before the screen is ready:
// a level that waits for its first tap, the tap that started it, and an end menu's button once it has
// stopped moving, with its centre in window pixels from the top left (the way window tools count).
#include <optional>
#include <ostream>

#include "game_flow/TapHandler.h"
#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace daub::app {

class ScreenEvents {
public:
    // How long a button must stay still (real seconds) before it is told.
    static constexpr double kSettle = 0.3;

    // Called after each frame with the run's real time.
    void AfterFrame(double realTime, std::ostream& out);

private:
    Ref<TapHandler> _tapTold;  // the start handler already told: each level is told once
    bool _startTold = false;
    std::optional<Vector2> _button;
    double _stillSince = 0.0;
    bool _buttonTold = false;
};

}  // namespace daub::app
