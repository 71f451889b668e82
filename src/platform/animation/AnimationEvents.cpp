/*
 * Keeps two program-wide lists, registered operations and fallback sources, and matches an event's
 * name against the components of an object. FindTargets hands out raw pointers into both lists, so
 * entries are replaced in place or appended, and nothing here removes one.
 */
#include "platform/animation/AnimationEvents.h"

#include <deque>
#include <utility>

namespace daub {

namespace {
// A deque: bound targets keep pointing at their operations while more are registered.
std::deque<EventOperation>& Operations() {
    static std::deque<EventOperation> operations;
    return operations;
}

std::deque<std::pair<std::string, EventSource>>& Sources() {
    static std::deque<std::pair<std::string, EventSource>> sources;
    return sources;
}
}  // namespace

void AnimationEvents::AddOperation(EventOperation operation) {
    for (auto& o : Operations())
        if (o.name == operation.name && o.type == operation.type) {
            // Only the call changes: targets already bound to this operation keep their pointer
            // and run the new function.
            o.call = std::move(operation.call);
            return;
        }
    Operations().push_back(std::move(operation));
}

bool AnimationEvents::IsRegistered(std::string_view name) {
    for (const auto& o : Operations())
        if (o.name == name)
            return true;
    return false;
}

void AnimationEvents::AddSource(std::string key, EventSource source) {
    for (auto& [k, s] : Sources())
        if (k == key) {
            s = std::move(source);
            return;
        }
    Sources().emplace_back(std::move(key), std::move(source));
}

void AnimationEvents::FindTargets(GameObject& object, std::string_view name, std::vector<EventTarget>& out) {
    for (const auto& component : object.Components()) {
        const EventOperation* operation = nullptr;
        // The earliest registration that fits wins, even if a base type registered the name before
        // the component's own type did.
        for (const auto& o : Operations())
            if (o.name == name && o.matches(*component)) {
                operation = &o;
                break;
            }
        if (operation) {
            out.push_back({Ref<Component>(component.get()), operation, nullptr});
            continue;
        }
        // Reached only when no operation matched. Sources are asked in the order they were added,
        // and the first that has the name is taken.
        for (const auto& [key, source] : Sources())
            if (source.has && source.has(*component, name)) {
                out.push_back({Ref<Component>(component.get()), nullptr, &source});
                break;
            }
    }
}

}  // namespace daub
