#pragma once
// Content types of the paint folder.
namespace daub {

class ComponentRegistry;

void RegisterPaintComponents(ComponentRegistry& registry);

}  // namespace daub
