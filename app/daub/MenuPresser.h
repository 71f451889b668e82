#pragma once
// Presses the end menu's button for a run that nobody plays by hand (headless, or scripted input), the
// way a player would: once the next-level button (after a victory) or the restart button (after a
// defeat) is on the screen and has stopped moving, a press and a release at its centre go through the
// input system, and the button's own call list does the rest.
#include <optional>
#include <string>

#include "app/daub/RunVerdict.h"
#include "platform/core/Engine.h"
#include "platform/math/Types.h"

namespace daub::app {

class MenuPresser {
public:
    // How long the button must stay still (real seconds) before it is pressed.
    static constexpr double kSettle = 0.3;

    explicit MenuPresser(Engine& engine) : _engine(engine) {}

    void Expect(LevelOutcome outcome);
    // Called after each frame with the run's real time.
    void AfterFrame(double realTime);
    bool Waiting() const { return _pending.has_value(); }
    // The operation the pressed button was looked up by ("NextLevel"); empty before the first press.
    const std::string& LastPressed() const { return _lastPressed; }

private:
    enum class Step { Look, Release };

    Engine& _engine;
    std::optional<LevelOutcome> _pending;
    Step _step = Step::Look;
    std::optional<Vector2> _centre;
    double _stillSince = 0.0;
    std::string _lastPressed;
};

// The screen centre of the active, on-screen button whose call list runs `method`, if there is one.
std::optional<Vector2> FindMenuButton(const std::string& method);

}  // namespace daub::app
