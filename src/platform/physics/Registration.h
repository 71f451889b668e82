#pragma once
// The physics components and enumerations that content files may name: the rigid body, every collider
// and the character joint.
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace daub
