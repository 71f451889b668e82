#pragma once
// The content builders that content files name: props shaped in code and the sun.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterContentComponents(ComponentRegistry& registry);

}  // namespace daub
