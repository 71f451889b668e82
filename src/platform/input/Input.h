#pragma once
// The primary pointer (the mouse, or the first touch) as the game sees it in the current frame.
// Positions are pixels with the origin at the bottom left of the screen.
#include "platform/math/Types.h"

namespace daub {

class Input {
public:
    // Went down during this frame.
    static bool PointerDown();
    // Is down in this frame (including the frame it went down).
    static bool PointerHeld();
    // Went up during this frame.
    static bool PointerUp();
    static Vector2 PointerPosition();
};

}  // namespace daub
