#pragma once
// Delivers the primary pointer's presses to widgets. A press goes to the topmost widget under the
// pointer that takes presses; from there the notification climbs the parents to the first object with
// a handler of that kind, and every such handler on that object hears it. The release goes to the
// object that got the press, wherever the pointer is; a click follows when the release is over the same
// object's click handlers. Handlers on disabled behaviours or inactive objects are passed over.
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/PointerEvents.h"

namespace daub {

class Graphic;

class PointerDispatcher {
public:
    using RaycastFn = std::function<Graphic*(const Vector2&)>;

    void Handle(const PointerEvent& event, const RaycastFn& raycast);
    // The object that got the current press (it will hear the release), or null.
    GameObject* PressedObject() const { return _pressed.Get(); }
    bool IsPressed() const { return _down; }

    // The first object from `start` up through its parents with a handler of that kind, or null.
    template <class Handler>
    static GameObject* FindHandlerObject(GameObject* start);

private:
    void Press(const PointerEventData& data, GameObject* hit);
    void Release(const PointerEventData& data, GameObject* hit);

    bool _down = false;
    Ref<GameObject> _pressed;
};

namespace detail {
bool ReceivesPointerEvents(const Component& component);
}

template <class Handler>
GameObject* PointerDispatcher::FindHandlerObject(GameObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent())
        for (const auto& component : t->GetGameObject().Components())
            if (dynamic_cast<Handler*>(component.get()) && detail::ReceivesPointerEvents(*component))
                return &t->GetGameObject();
    return nullptr;
}

}  // namespace daub
