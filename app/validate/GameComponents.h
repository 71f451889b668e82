#pragma once
// Registers every content type of the game's folders, as the game and its tools load them.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterGameComponents(ComponentRegistry& registry);

}  // namespace daub
