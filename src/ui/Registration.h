#pragma once
// The game's interface components that content files name (the camera rig).
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterGameUiComponents(ComponentRegistry& registry);

}  // namespace daub
