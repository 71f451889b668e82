#pragma once
// The animation components and files that content may name.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterAnimationComponents(ComponentRegistry& registry);

}  // namespace daub
