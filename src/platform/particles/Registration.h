#pragma once
// The emitter and its modules (as structs of settings), their value types and enumerations, as content
// files may name them.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterParticleComponents(ComponentRegistry& registry);

}  // namespace daub
