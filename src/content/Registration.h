/*
 * Declares the call that adds the content folder's types to a registry.
 */
#pragma once

namespace daub {

class ComponentRegistry;

void RegisterContentComponents(ComponentRegistry& registry);

}  // namespace daub
