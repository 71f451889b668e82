#pragma once
// Base of the visible widgets (Image, Text): a colour, whether presses land on it, and its geometry in
// its RectTransform's local space. A canvas draws the enabled graphics of its active objects in
// hierarchy order: a parent before its children, siblings in order, an object's graphics in
// component order. Presses go to the last drawn graphic under the pointer that takes presses.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/ui/UiMesh.h"

namespace daub {

class ComponentRegistry;

class Canvas;
class RectTransform;

// What a widget's mesh is made from; equal keys give equal meshes.
struct UiMeshKey {
    std::vector<float> numbers;
    std::vector<const void*> pointers;
    std::string text;

    void Clear() {
        numbers.clear();
        pointers.clear();
        text.clear();
    }
    friend bool operator==(const UiMeshKey&, const UiMeshKey&) = default;
};

class Graphic : public Behaviour {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    // False: presses pass through this widget to whatever lies below.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // The object's RectTransform (added when missing).
    RectTransform& GetRect() const;
    // The root canvas above this widget, or null.
    Canvas* GetCanvas() const;
    // Screen pixels per unit of the rectangle: the canvas's scale factor (1 without a canvas).
    float PixelsPerUnit() const;

    // Fills `mesh` (cleared first) in the rectangle's local space.
    virtual void PopulateMesh(UiMesh& mesh) = 0;
    // The mesh as PopulateMesh last filled it, filled again only when its key changed (the rectangle,
    // the colour, the canvas scale and what MeshInputs adds): a still interface rebuilds nothing.
    const UiMesh& CachedMesh();
    virtual UiTextureSource TextureSource() const { return {}; }
    // Whether a press at the screen point lands on this widget (its rectangle, by default).
    virtual bool HitTest(const Vector2& screenPoint) const;

    void Awake() override;

protected:
    friend void RegisterUiComponents(ComponentRegistry& registry);
    Graphic();
    Graphic(const Graphic& other);
    // Adds what the widget's own mesh depends on to the key.
    virtual void MeshInputs(UiMeshKey& key) const { (void)key; }

    Color _color = Color::White();
    bool _raycastTarget = true;

private:
    UiMesh _mesh;
    UiMeshKey _meshKey, _scratchKey;
    bool _meshValid = false;
};

}  // namespace daub
