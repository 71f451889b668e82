#pragma once
// Every type content files may name: those of the engine and the game folders, and the level dressing.
#include "platform/scene/ComponentRegistry.h"

namespace daub::app {

void RegisterContentTypes(ComponentRegistry& registry);

}  // namespace daub::app
