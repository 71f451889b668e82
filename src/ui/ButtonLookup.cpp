/*
 * Searches the scene's objects for an enabled CustomButton with a matching call and a centre on
 * the screen, and hands back that centre, or an empty optional when no object passes.
 */
#include "ui/ButtonLookup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"
#include "ui/CustomButton.h"

namespace daub {

std::optional<Vector2> FindButtonRunning(std::string_view method) {
    std::optional<Vector2> found;
    VisitObjects(false, [&](GameObject& object) {
        auto* button = object.GetComponent<CustomButton>();
        if (!button || !button->IsActiveAndEnabled())
            return false;
        // One matching call anywhere in the list is enough; a button with an empty list never
        // matches.
        const bool runs = std::any_of(button->_actions.begin(), button->_actions.end(),
                                      [&](const UiCall& call) { return call.method == method; });
        if (!runs)
            return false;
        const auto corners = RectTransform::Of(object).WorldCorners();
        // Corners 0 and 2 serve as a diagonal, so their midpoint is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const Vector2 centre = (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
        if (centre.x < 0.0f || centre.y < 0.0f || centre.x > static_cast<float>(Screen::Width()) ||
            centre.y > static_cast<float>(Screen::Height()))
            return false;
        found = centre;
        return true;
    });
    return found;
}

}  // namespace daub
