#pragma once
// Pointer notifications delivered to the components of the widget under the primary pointer; the UI's
// dispatcher sends them.
#include "platform/math/Types.h"

namespace daub {

struct PointerEventData {
    Vector2 position{0.0f};  // pixels, origin at the bottom left
    int pointerId = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

}  // namespace daub
