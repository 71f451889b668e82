/*
 * Keeps the screen at least one pixel wide and high, and fits the safe area to the current size on
 * each read, so the stored report survives a resize unchanged.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace daub {

void Screen::SetSize(int width, int height) {
    s_width = std::max(1, width);
    s_height = std::max(1, height);
}

ScreenRect Screen::SafeArea() {
    const ScreenRect whole{0.0f, 0.0f, static_cast<float>(s_width), static_cast<float>(s_height)};
    if (!s_hasSafeArea)
        return whole;
    // A safe area reported for another size is kept inside the screen.
    ScreenRect area = s_safeArea;
    area.x = std::clamp(area.x, 0.0f, whole.width);
    area.y = std::clamp(area.y, 0.0f, whole.height);
    // Limited to the room right of x: on a screen 540 wide, x 500 with width 100 gives width 40.
    area.width = std::clamp(area.width, 0.0f, whole.width - area.x);
    area.height = std::clamp(area.height, 0.0f, whole.height - area.y);
    return area;
}

void Screen::SetSafeArea(const ScreenRect& area) {
    s_safeArea = area;
    s_hasSafeArea = true;
}

}  // namespace daub
