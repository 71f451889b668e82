#pragma once
// The interface and camera components that content files may name.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterGameUiComponents(ComponentRegistry& registry);

}  // namespace daub
