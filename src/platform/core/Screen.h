#pragma once
// The size of the screen (or the headless target) in pixels and its safe area, origin bottom left.
// The window or the headless device sets them; tests may set them too.
#include "platform/math/Types.h"

namespace daub {

struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool operator==(const ScreenRect&) const = default;
};

class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static void SetSize(int width, int height);
    // The platform's safe area where it reports one, else the whole screen.
    static ScreenRect SafeArea();
    static void SetSafeArea(const ScreenRect& area);
    static void ClearSafeArea() { s_hasSafeArea = false; }

private:
    static inline int s_width = 540;
    static inline int s_height = 960;
    static inline bool s_hasSafeArea = false;
    static inline ScreenRect s_safeArea;
};

}  // namespace daub
