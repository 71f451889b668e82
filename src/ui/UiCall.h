#pragma once
// One step of a call list wired in content: an operation, registered by name, of a component.
//
//   "_actions": [{"target": {"ref": "buttons"}, "method": "NextLevel"}]
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace daub {

struct UiCall {
    Ref<Component> target;
    std::string method;
};

// Runs the calls in order. A call whose target is gone or whose operation is not registered is logged
// and skipped; the others still run.
void RunCalls(const std::vector<UiCall>& calls, std::string_view owner);

}  // namespace daub
