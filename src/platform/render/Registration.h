#pragma once
// The renderer's components, enumerations and assets ("material": a material file, "texture": an
// image file, "shader": a shader by name) that content files may name. The app calls this once when
// it fills its registry.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace daub
