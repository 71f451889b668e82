#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiAnimatables.h"

namespace daub {

Graphic::Graphic() {
    RegisterUiAnimatables();
}

void Graphic::Awake() {
    RectTransform::Of(GetGameObject());
}

RectTransform& Graphic::GetRect() const {
    return RectTransform::Of(GetGameObject());
}

Canvas* Graphic::GetCanvas() const {
    Canvas* found = nullptr;
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* canvas = t->GetGameObject().GetComponent<Canvas>())
            found = canvas;
    return found;
}

float Graphic::PixelsPerUnit() const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

bool Graphic::HitTest(const Vector2& screenPoint) const {
    return GetRect().ContainsScreenPoint(screenPoint);
}

}  // namespace daub
