#pragma once
// The diagnostics components that content files may name.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterDiagnosticsComponents(ComponentRegistry& registry);

}  // namespace daub
