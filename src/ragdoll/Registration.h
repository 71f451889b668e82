/*
 * Declares the one call that registers the ragdoll components.
 */
#pragma once

namespace daub {

class ComponentRegistry;

void RegisterRagdollComponents(ComponentRegistry& registry);

}  // namespace daub
