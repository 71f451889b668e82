#pragma once
// The combat components, records and enumerations that content files may name.
#include "combat/TargetGroup.h"
#include "platform/scene/ComponentRegistry.h"

namespace daub {

void RegisterCombatComponents(ComponentRegistry& registry);

// A group list set in the editor is written as a list of target references.
template <>
const FieldType& FieldTypeOf<EditorGroupField>();

}  // namespace daub
