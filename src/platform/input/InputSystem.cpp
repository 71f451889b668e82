/*
 * Turns queued pointer events into one state per frame, which the static Input calls read through
 * the current engine. BeginFrame runs from a frame hook, so events pushed after it wait for the
 * next frame.
 */
#include "platform/input/InputSystem.h"
#include "platform/core/FrameOrder.h"

#include "platform/input/Input.h"

namespace daub {

InputSystem::InputSystem(Engine& engine)
    : _engine(engine), _hook(AddHook(engine, frame::kInput, [this] { BeginFrame(); })) {}

InputSystem::~InputSystem() {
    // The hook captured this, so it must go before the object does.
    _engine.RemoveHook(_hook);
}

void InputSystem::Push(const PointerEvent& event) {
    _queue.push_back(event);
}

void InputSystem::BeginFrame() {
    // Polled before the swap, so events the source pushes now count in this frame.
    if (_source)
        _source->Poll(*this);
    _state.down = false;
    _state.up = false;
    _frameEvents.clear();
    // The loop works on its own list, so a Push from the press filter lands in the next frame's
    // queue.
    _frameEvents.swap(_queue);
    for (const PointerEvent& event : _frameEvents) {
        _state.position = event.position;
        switch (event.kind) {
            case PointerEventKind::Press:
                // A repeated press without a release only updates the position. The filter is
                // asked once, and a claimed press hides the whole gesture, including its release;
                // without a filter nothing is claimed.
                if (!_pressed) {
                    _claimed = _pressFilter && _pressFilter(event.position);
                    if (!_claimed)
                        _state.down = true;
                }
                _pressed = true;
                break;
            case PointerEventKind::Release:
                if (_pressed && !_claimed)
                    _state.up = true;
                _pressed = false;
                _claimed = false;
                break;
            case PointerEventKind::Move:
                break;
        }
    }
    // A tap that goes down and up within one frame is held for that frame.
    _state.held = (_pressed && !_claimed) || _state.down;
}

namespace {
const PointerState& Current() {
    return Engine::Current().Service<InputSystem>().State();
}
}  // namespace

bool Input::PointerDown() {
    return Current().down;
}
bool Input::PointerHeld() {
    return Current().held;
}
bool Input::PointerUp() {
    return Current().up;
}
Vector2 Input::PointerPosition() {
    return Current().position;
}

}  // namespace daub
