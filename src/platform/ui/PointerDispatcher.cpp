/*
 * Turns raw press and release events into down, up and click calls on components. Handle keeps one
 * press at a time: Press picks the object that owns it and stores it in _pressed, and Release
 * reads that object back, clears it and sends the up call, then perhaps the click. The raycast is
 * run only when an event changes the pressed state.
 */
#include "platform/ui/PointerDispatcher.h"

#include <vector>

#include "platform/ui/Graphic.h"

namespace daub {

bool detail::ReceivesPointerEvents(const Component& component) {
    // A component that is not a Behaviour has no enabled switch to ask, so only its object's
    // activity counts.
    if (auto* behaviour = dynamic_cast<const Behaviour*>(&component))
        return behaviour->IsActiveAndEnabled();
    return component.GetGameObject().ActiveInHierarchy();
}

namespace {
// Every handler of the kind on the object hears it; a handler switched off by an earlier one does not.
template <class Handler, class Call>
void Send(GameObject& object, Call call) {
    // The handlers are gathered before the first call, since a call may add or remove components
    // and upset a walk over the live list.
    std::vector<Ref<Component>> targets;
    for (const auto& component : object.Components())
        if (dynamic_cast<Handler*>(component.get()))
            targets.emplace_back(component.get());
    for (const Ref<Component>& target : targets) {
        Component* component = target.Get();
        if (component && detail::ReceivesPointerEvents(*component))
            call(*dynamic_cast<Handler*>(component));
    }
}
}  // namespace

void PointerDispatcher::Handle(const PointerEvent& event, const RaycastFn& raycast) {
    const PointerEventData data{event.position, 0};
    switch (event.kind) {
        case PointerEventKind::Press:
            if (!_down) {
                Graphic* hit = raycast(event.position);
                Press(data, hit ? &hit->GetGameObject() : nullptr);
            }
            break;
        case PointerEventKind::Release:
            if (_down) {
                Graphic* hit = raycast(event.position);
                Release(data, hit ? &hit->GetGameObject() : nullptr);
            }
            break;
        case PointerEventKind::Move:
            break;
    }
}

void PointerDispatcher::Press(const PointerEventData& data, GameObject* hit) {
    _down = true;
    // An object with a down handler takes the press ahead of a click handler higher up. A click
    // handler on its parent then gets no click, as the lookup in Release finds a different object.
    GameObject* target = FindHandlerObject<IPointerDownHandler>(hit);
    if (target)
        Send<IPointerDownHandler>(*target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    else
        target = FindHandlerObject<IPointerClickHandler>(hit);  // a click-only widget still owns the press
    _pressed.Reset(target);
}

void PointerDispatcher::Release(const PointerEventData& data, GameObject* hit) {
    // The state is cleared before the handlers run, so IsPressed and PressedObject already report
    // no press inside them.
    _down = false;
    GameObject* pressed = _pressed.Get();
    _pressed.Reset();
    if (!pressed)
        return;
    Send<IPointerUpHandler>(*pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Looked up after the up handlers ran: they may have switched the click handlers off.
    if (FindHandlerObject<IPointerClickHandler>(hit) == pressed)
        Send<IPointerClickHandler>(*pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
}

}  // namespace daub
