/*
 * Converts the safe area from pixels to anchor fractions of the screen. On a screen 1000 wide, an
 * area starting at x 50 and 900 wide gives anchors 0.05 and 0.95.
 */
#include "ui/SafeArea.h"

#include "platform/core/GameObject.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"

namespace daub {

void SafeArea::Awake() {
    _rectTransform = &RectTransform::Of(GetGameObject());
    const ScreenRect area = Screen::SafeArea();
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0.0f || height <= 0.0f)
        return;  // no screen yet: the panel keeps its own anchors
    _rectTransform->SetAnchors(Vector2(area.x / width, area.y / height),
                               Vector2((area.x + area.width) / width, (area.y + area.height) / height));
}

}  // namespace daub
