/*
 * Gives a widget its mesh, its rectangle and its canvas. The mesh is kept between calls and filled
 * again only when the values it was made from have changed.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiAnimatables.h"

namespace daub {

Graphic::Graphic() {
    RegisterUiAnimatables();
}

// A copy is laid out afresh where it is placed, so it fills its mesh anew.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other), _color(other._color), _raycastTarget(other._raycastTarget) {}

// The key is built anew at each call and compared with that of the stored mesh. MeshInputs must
// add whatever else PopulateMesh depends on, or a change of it leaves the old mesh in use.
const UiMesh& Graphic::CachedMesh() {
    _scratchKey.Clear();
    const UiRect rect = GetRect().Rect();
    _scratchKey.numbers.insert(_scratchKey.numbers.end(), {rect.x, rect.y, rect.width, rect.height, _color.r,
                                                           _color.g, _color.b, _color.a, PixelsPerUnit()});
    MeshInputs(_scratchKey);
    if (!_meshValid || !(_scratchKey == _meshKey)) {
        _mesh.Clear();
        PopulateMesh(_mesh);
        _meshKey = _scratchKey;
        _meshValid = true;
    }
    return _mesh;
}

void Graphic::Awake() {
    RectTransform::Of(GetGameObject());
}

RectTransform& Graphic::GetRect() const {
    return RectTransform::Of(GetGameObject());
}

// The walk does not stop at the first canvas, so the outermost one is returned; its scale applies
// to everything below.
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
