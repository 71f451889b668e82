#include "app/daub/MenuPresser.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/ui/RectTransform.h"
#include "ui/CustomButton.h"

namespace daub::app {

namespace {
const char* MethodFor(LevelOutcome outcome) {
    return outcome == LevelOutcome::Victory ? "NextLevel" : "RestartLevel";
}
}  // namespace

std::optional<Vector2> FindMenuButton(const std::string& method) {
    std::optional<Vector2> found;
    VisitObjects(false, [&](GameObject& object) {
        auto* button = object.GetComponent<CustomButton>();
        if (!button || !button->IsActiveAndEnabled())
            return false;
        bool runs = false;
        for (const UiCall& call : button->_actions)
            runs = runs || call.method == method;
        if (!runs)
            return false;
        const auto corners = RectTransform::Of(object).WorldCorners();
        const Vector2 centre = (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
        if (centre.x < 0.0f || centre.y < 0.0f || centre.x > static_cast<float>(Screen::Width()) ||
            centre.y > static_cast<float>(Screen::Height()))
            return false;
        found = centre;
        return true;
    });
    return found;
}

void MenuPresser::Expect(LevelOutcome outcome) {
    _pending = outcome;
    _step = Step::Look;
    _centre.reset();
}

void MenuPresser::AfterFrame(double realTime) {
    if (!_pending)
        return;
    InputSystem& input = _engine.Service<InputSystem>();
    if (_step == Step::Release) {
        input.Push({PointerEventKind::Release, *_centre});
        _pending.reset();
        return;
    }
    const std::optional<Vector2> centre = FindMenuButton(MethodFor(*_pending));
    if (!centre) {
        _centre.reset();
        return;
    }
    if (!_centre || std::abs(centre->x - _centre->x) > 0.5f || std::abs(centre->y - _centre->y) > 0.5f) {
        _centre = centre;
        _stillSince = realTime;
        return;
    }
    if (realTime - _stillSince < kSettle)
        return;
    input.Push({PointerEventKind::Press, *_centre});
    _lastPressed = MethodFor(*_pending);
    _step = Step::Release;
}

}  // namespace daub::app
