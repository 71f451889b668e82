#pragma once
// The game-flow components that content files may name.
#include <string>

#include "game_flow/ObjectsPool.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterGameFlowComponents(ComponentRegistry& registry);

// A concrete pool type with the pool's editable fields; a pool subclass chains its own fields onto it.
template <class Pool>
TypeBuilder<Pool, ComponentType> RegisterPool(ComponentRegistry& registry, std::string name) {
    return registry.Add<Pool>(std::move(name)).Field("_prefab", &Pool::_prefab);
}

}  // namespace daub
