#pragma once
// One step of a call list wired in content: an operation, registered by name, of a component.
//
//   "_actions": [{"target": {"ref": "buttons"}, "method": "NextLevel"}]
//   {"target": {"ref": "weaponButton"}, "method": "SetLockedButton", "sprite": "ui/drop.png", "number": 4}
//
// Operations that take values (registered with a `const UiCall&` parameter) read them from the call's
// `sprite`, `number` and `text`.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace daub {

struct UiCall {
    UiCall() = default;
    UiCall(Ref<Component> callTarget, std::string callMethod, std::shared_ptr<Sprite> callSprite = nullptr,
           int callNumber = 0, std::string callText = {})
        : target(std::move(callTarget)),
          method(std::move(callMethod)),
          sprite(std::move(callSprite)),
          number(callNumber),
          text(std::move(callText)) {}

    Ref<Component> target;
    std::string method;
    std::shared_ptr<Sprite> sprite;
    int number = 0;
    std::string text;
};

// Runs the calls in order. A call whose target is gone or whose operation is not registered is logged
// and skipped; the others still run.
void RunCalls(const std::vector<UiCall>& calls, std::string_view owner);

}  // namespace daub
