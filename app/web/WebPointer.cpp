/*
 * Turns the browser's touch and mouse events on a canvas into one stream of pointer events. The
 * callbacks pass each event to Press, Move or Release, which let through only the touch that owns
 * the pointer and queue the result in drawing-buffer pixels. The queue waits until Poll hands it
 * to the input system, so events arriving between two polls are kept in order.
 */
#include "app/web/WebPointer.h"

#include <emscripten/html5.h>

namespace daub::web {
namespace {

// The event lists fingers that did not change as well, so those are skipped. A cancelled touch
// takes the last branch and ends as a release, which keeps the pointer from staying held.
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* user) {
    auto& pointer = *static_cast<WebPointer*>(user);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& t = event->touches[i];
        if (!t.isChanged)
            continue;
        const int id = static_cast<int>(t.identifier);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            pointer.Press(id, t.targetX, t.targetY);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            pointer.Move(id, t.targetX, t.targetY);
        else
            pointer.Release(id, t.targetX, t.targetY);
    }
    return EM_TRUE;  // no scrolling, zooming or emulated mouse events under the finger
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* user) {
    // Returning false leaves other buttons to the browser. A move with no button held also reports
    // button 0 and passes here, but Move drops it because the mouse does not own the pointer.
    if (event->button != 0)
        return EM_FALSE;
    auto& pointer = *static_cast<WebPointer*>(user);
    // Must equal the class's private kMouse and differ from kNone, or hovering would pass for an
    // owned move.
    constexpr int kMouseId = -1;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        pointer.Press(kMouseId, event->targetX, event->targetY);
    else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE)
        pointer.Move(kMouseId, event->targetX, event->targetY);
    else
        pointer.Release(kMouseId, event->targetX, event->targetY);
    return EM_TRUE;
}

}  // namespace

// Only the pointer to the selector is kept, so its text must outlive this object; ToPixels and the
// destructor use it again.
WebPointer::WebPointer(const char* canvas) : _canvas(canvas) {
    emscripten_set_touchstart_callback(_canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(_canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(_canvas, this, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(_canvas, this, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(_canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mousemove_callback(_canvas, this, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(_canvas, this, EM_FALSE, OnMouse);
}

// The callbacks were registered with `this`, so they are removed before the object goes.
WebPointer::~WebPointer() {
    emscripten_set_touchstart_callback(_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(_canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(_canvas, nullptr, EM_FALSE, nullptr);
}

void WebPointer::Poll(InputSystem& input) {
    for (const PointerEvent& event : _queue)
        input.Push(event);
    _queue.clear();
}

// The sizes are read anew for each event, so a resized canvas needs no notice. With a 540 x 960
// buffer shown at 270 x 480, the point (100, 30) becomes (200, 900): scaled by 2, then y is
// flipped. A CSS size of zero gives a scale of 1 instead of a division by zero.
Vector2 WebPointer::ToPixels(double x, double y) const {
    double cssWidth = 0.0, cssHeight = 0.0;
    int width = 0, height = 0;
    emscripten_get_element_css_size(_canvas, &cssWidth, &cssHeight);
    emscripten_get_canvas_element_size(_canvas, &width, &height);
    const double sx = cssWidth > 0.0 ? width / cssWidth : 1.0;
    const double sy = cssHeight > 0.0 ? height / cssHeight : 1.0;
    return {static_cast<float>(x * sx), static_cast<float>(height - y * sy)};
}

void WebPointer::Press(int touch, double x, double y) {
    if (_owner != kNone)
        return;  // a second finger, or the mouse while a finger is down
    _owner = touch;
    ++_presses;
    _queue.push_back({PointerEventKind::Press, ToPixels(x, y)});
}

void WebPointer::Move(int touch, double x, double y) {
    if (touch == _owner)
        _queue.push_back({PointerEventKind::Move, ToPixels(x, y)});
}

void WebPointer::Release(int touch, double x, double y) {
    if (touch != _owner)
        return;
    // A second finger still down does not inherit the pointer; it takes a new press to own it.
    _owner = kNone;
    _queue.push_back({PointerEventKind::Release, ToPixels(x, y)});
}

}  // namespace daub::web
