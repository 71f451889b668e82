#pragma once
// The operations animation events may call. A component type registers each public operation
// once, by name; a clip's events bind to the components of the animator's object that have it.
//
//   AnimationEvents::Register<EnemyCombatController>("Attack", &EnemyCombatController::Attack);
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace daub {

struct EventOperation {
    std::string name;
    std::type_index type;
    bool (*matches)(const Component&);
    std::function<void(Component&, const AnimationEvent&)> call;
};

// Operations registered elsewhere (the content registry's named operations), asked about the
// components that registered none of that name here.
struct EventSource {
    std::function<bool(const Component&, std::string_view name)> has;
    std::function<void(Component&, std::string_view name)> call;
};

// One component an event calls, resolved at bind time: by an operation, or else through a source.
struct EventTarget {
    Ref<Component> component;
    const EventOperation* operation = nullptr;
    const EventSource* source = nullptr;

    void Call(Component& c, const AnimationEvent& event) const {
        if (operation)
            operation->call(c, event);
        else
            source->call(c, event.function);
    }
};

class AnimationEvents {
public:
    template <class T>
    static void Register(std::string name, void (T::*op)()) {
        Add<T>(std::move(name), [op](Component& c, const AnimationEvent&) { (static_cast<T&>(c).*op)(); });
    }
    template <class T>
    static void Register(std::string name, void (T::*op)(float)) {
        Add<T>(std::move(name),
               [op](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*op)(e.floatParameter); });
    }
    template <class T>
    static void Register(std::string name, void (T::*op)(int)) {
        Add<T>(std::move(name),
               [op](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*op)(e.intParameter); });
    }
    template <class T>
    static void Register(std::string name, void (T::*op)(std::string_view)) {
        Add<T>(std::move(name),
               [op](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*op)(e.stringParameter); });
    }
    template <class T>
    static void Register(std::string name, void (T::*op)(const std::string&)) {
        Add<T>(std::move(name),
               [op](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*op)(e.stringParameter); });
    }
    template <class T>
    static void Register(std::string name, void (T::*op)(const AnimationEvent&)) {
        Add<T>(std::move(name), [op](Component& c, const AnimationEvent& e) { (static_cast<T&>(c).*op)(e); });
    }

    // Appends every component of `object` with an operation `name`, in component order; one call
    // per component even when several of its base types registered the name.
    static void FindTargets(GameObject& object, std::string_view name, std::vector<EventTarget>& out);
    // Adds (or, under the same key, replaces) a source of operations.
    static void AddSource(std::string key, EventSource source);
    static bool IsRegistered(std::string_view name);

private:
    template <class T>
    static void Add(std::string name, std::function<void(Component&, const AnimationEvent&)> call) {
        static_assert(std::is_base_of_v<Component, T>, "animation events call operations of components");
        AddOperation({std::move(name), std::type_index(typeid(T)),
                      [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                      std::move(call)});
    }
    static void AddOperation(EventOperation operation);
};

}  // namespace daub
