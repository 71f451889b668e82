#pragma once
// Every type a content file may name: the engine's components, enumerations and assets, the content
// builders and the game folders' components. The game, its tools, the fuzz target and the tests that load
// content fill the engine's registry with it once:
//
//     RegisterContentTypes(ComponentRegistry::Of(engine));
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterContentTypes(ComponentRegistry& registry);

}  // namespace daub
