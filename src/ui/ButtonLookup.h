#pragma once
// Finding an on-screen button by what it does, for drivers that press the screen as a player does
// (the bot, the demos, the runner's menu presser).
#include <optional>
#include <string_view>

#include "platform/math/Math.h"

namespace daub {

// The screen centre of the active, on-screen button whose call list runs `method`, if there is one.
std::optional<Vector2> FindButtonRunning(std::string_view method);

}  // namespace daub
