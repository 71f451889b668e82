#pragma once
// The interface components, enumerations and assets ("sprite": a sprite file or an image, "font": a
// TrueType file) that content files may name. The app calls this once when it fills its registry.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace daub
