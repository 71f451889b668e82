#pragma once
// The page's pointer: the first finger on the canvas, or the main mouse button, as one pointer in drawing-
// buffer pixels from the bottom left. Other fingers are ignored; touches never scroll or zoom the page.
#include <vector>

#include "platform/input/InputSystem.h"

namespace daub::web {

class WebPointer final : public PointerSource {
public:
    explicit WebPointer(const char* canvas);
    ~WebPointer() override;
    WebPointer(const WebPointer&) = delete;
    WebPointer& operator=(const WebPointer&) = delete;

    void Poll(InputSystem& input) override;

    // Called by the page's event handlers; positions are CSS pixels from the canvas's top left.
    void Press(int touch, double x, double y);
    void Move(int touch, double x, double y);
    void Release(int touch, double x, double y);

    // Presses taken so far.
    int Presses() const { return _presses; }

private:
    Vector2 ToPixels(double x, double y) const;

    const char* _canvas;
    std::vector<PointerEvent> _queue;
    int _owner = kNone;
    int _presses = 0;  // the touch that holds the pointer, kMouse, or kNone
    static constexpr int kNone = -2;
    static constexpr int kMouse = -1;
};

}  // namespace daub::web
