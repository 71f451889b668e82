#pragma once
// Every type the game's content files may name: the engine's, the game folders' and the level dressing.
#include "platform/scene/ComponentRegistry.h"

namespace daub::app {

void RegisterContentTypes(ComponentRegistry& registry);

}  // namespace daub::app
