#include "ui/UiCall.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"

namespace daub {

void RunCalls(const std::vector<UiCall>& calls, std::string_view owner) {
    if (calls.empty())
        return;
    // The registry the run loaded its content with: the operations content may name.
    const ComponentRegistry& registry = Engine::Current().Service<PrefabLibrary>().Registry();
    // A copy: a call may load a scene or change the list's owner.
    const std::vector<UiCall> snapshot = calls;
    for (const UiCall& call : snapshot) {
        Component* target = call.target.Get();
        if (!target) {
            Log::Error(std::string(owner) + ": the target of \"" + call.method + "\" no longer exists");
            continue;
        }
        if (!registry.Invoke(*target, call.method, call))
            Log::Error(std::string(owner) + ": " + registry.NameOf(typeid(*target)) + " has no operation \"" +
                       call.method + "\"");
    }
}

}  // namespace daub
