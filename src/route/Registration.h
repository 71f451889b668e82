#pragma once
// The route components and enumerations that content files may name. Needs the combat ones first.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterRouteComponents(ComponentRegistry& registry);

}  // namespace daub
