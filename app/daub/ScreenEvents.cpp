/*
 * Polls the scene after each frame and writes a line when a level waits for its tap, when it
 * starts and when its end button has settled. The members remember what was already told, so each
 * state is announced once rather than on every frame.
 */
#include "app/daub/ScreenEvents.h"

#include <cmath>

#include "game_flow/EventsManager.h"
#include "game_flow/LevelManager.h"
#include "platform/core/Objects.h"
#include "platform/input/Screen.h"
#include "ui/ButtonLookup.h"

namespace daub::app {

void ScreenEvents::AfterFrame(double realTime, std::ostream& out) {
    const LevelManager* manager = LevelManager::Instance();
    const int level = manager ? manager->CurrentLevel() : 0;
    TapHandler* tap = FindObjectOfType<TapHandler>();
    if (tap && tap != _tapTold.Get() && !tap->GameStarted() && EventsManager::Instance()) {
        _tapTold = tap;
        _startTold = false;
        out << "daub: level " << level << " waits for a tap" << std::endl;
    }
    // The start is told only for a handler whose wait was told before, so the two lines come in
    // that order.
    if (tap && tap == _tapTold.Get() && tap->GameStarted() && !_startTold) {
        _startTold = true;
        out << "daub: level " << level << " started" << std::endl;
    }

    const char* method = "NextLevel";
    std::optional<Vector2> centre = FindButtonRunning(method);
    if (!centre) {
        method = "RestartLevel";
        centre = FindButtonRunning(method);
    }
    if (!centre) {
        _button.reset();
        _buttonTold = false;
        return;
    }
    // _button holds the place where the wait began, not last frame's, so a slow drift also
    // restarts it once it adds up to more than half a pixel.
    if (!_button || std::abs(centre->x - _button->x) > 0.5f || std::abs(centre->y - _button->y) > 0.5f) {
        _button = centre;
        _stillSince = realTime;
        _buttonTold = false;
        return;
    }
    if (_buttonTold || realTime - _stillSince < kSettle)
        return;
    _buttonTold = true;
    // Screen pixels count rows from the bottom; a window at the screen's size shows them one to one.
    const long x = std::lround(centre->x);
    // On a screen 960 high, a centre at y 100 is told as 860.
    const long y = std::lround(static_cast<float>(Screen::Height()) - centre->y);
    out << "daub: level " << level << ": the " << method << " button is up at " << x << ", " << y
        << std::endl;
}

}  // namespace daub::app
