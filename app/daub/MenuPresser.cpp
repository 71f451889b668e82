/*
 * Expect arms the presser with an outcome, and each AfterFrame call then moves it one step: find
 * the button, wait until it is still, press, and release on the next call. With nothing pending,
 * calls do nothing.
 */
#include "app/daub/MenuPresser.h"

#include <cmath>

#include "bot/PaintBot.h"
#include "platform/input/InputSystem.h"

namespace daub::app {

namespace {
const char* MethodFor(LevelOutcome outcome) {
    return outcome == LevelOutcome::Victory ? "NextLevel" : "RestartLevel";
}
}  // namespace

std::optional<Vector2> FindMenuButton(const std::string& method) {
    return FindButtonRunning(method);
}

void MenuPresser::Expect(LevelOutcome outcome) {
    _pending = outcome;
    _step = Step::Look;
    _centre.reset();
}

void MenuPresser::AfterFrame(double realTime) {
    if (!_pending)
        return;
    InputSystem& input = _engine.Service<InputSystem>();
    if (_step == Step::Release) {
        // This step follows only a press, so the centre is set, and the release lands where the
        // press did even if the button has moved since.
        input.Push({PointerEventKind::Release, *_centre});
        _pending.reset();
        return;
    }
    const std::optional<Vector2> centre = FindMenuButton(MethodFor(*_pending));
    if (!centre) {
        _centre.reset();
        return;
    }
    // A first sighting or a shift above 0.5 on either axis restarts the wait: still since 10.0 s
    // means pressed from 10.3 s.
    if (!_centre || std::abs(centre->x - _centre->x) > 0.5f || std::abs(centre->y - _centre->y) > 0.5f) {
        _centre = centre;
        _stillSince = realTime;
        return;
    }
    if (realTime - _stillSince < kSettle)
        return;
    input.Push({PointerEventKind::Press, *_centre});
    _lastPressed = MethodFor(*_pending);
    _step = Step::Release;
}

}  // namespace daub::app
