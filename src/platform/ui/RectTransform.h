#pragma once
// The placement of an interface widget: a rectangle inside its parent's rectangle, given by anchors
// (fractions of the parent rectangle), a pivot (a fraction of itself) and offsets. The object's
// Transform carries the result (the pivot's position relative to the parent's pivot) together with the
// rotation and scale, so moving the Transform moves the rectangle (anchoredPosition follows) and setting
// a rectangle value moves the Transform and lays out the rectangles below at once.
//
// Without a parent rectangle (a canvas root) the anchors have no effect: the size is sizeDelta and the
// Transform alone places it.
#include <array>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/math/Types.h"

namespace daub {

class ComponentRegistry;

// An axis-aligned rectangle: x, y is the corner with the smallest coordinates.
struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const Vector2& p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform final : public Component {
public:
    RectTransform();
    // A copy keeps the rectangle values and is laid out afresh where it is placed.
    RectTransform(const RectTransform& other);

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);
    // A new interface object under `parent` (in the active scene without one).
    static RectTransform& Create(std::string name, Transform* parent = nullptr);

    Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(const Vector2& anchor);
    Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(const Vector2& anchor);
    void SetAnchors(const Vector2& min, const Vector2& max);
    Vector2 Pivot() const { return _pivot; }
    // Keeps anchoredPosition: the rectangle moves around its pivot.
    void SetPivot(const Vector2& pivot);
    // The pivot relative to the anchor reference point (the anchors' rectangle at the pivot's fraction).
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);
    // The size minus the size of the anchors' rectangle.
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(const Vector2& size);
    // The lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& offset);

    // The rectangle in the object's own local space; the pivot is at the origin.
    UiRect Rect() const;
    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> LocalCorners() const;
    std::array<Vector3, 4> WorldCorners() const;
    // Whether the line of sight through a screen point (world x, y on a canvas) meets the rectangle.
    bool ContainsScreenPoint(const Vector2& point) const;

    // The local axes in world space, for moving a widget by a depth along its own directions.
    Vector3 Up() const { return GetTransform().Up(); }
    Vector3 Right() const { return GetTransform().Right(); }

    // The RectTransform of the parent object, or null.
    RectTransform* ParentRect() const;
    // Writes this rectangle's placement and that of every rectangle below it to their Transforms.
    void ApplyLayout();

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);
    friend class Canvas;
    Vector2 AnchorReference(const RectTransform* parent) const;
    // Takes a move of the Transform made since the last layout into anchoredPosition.
    void Capture();
    void Write();
    static void ApplyBelow(Transform& transform);

    Vector2 _anchorMin{0.5f};
    Vector2 _anchorMax{0.5f};
    Vector2 _pivot{0.5f};
    Vector2 _anchoredPosition{0.0f};
    Vector2 _sizeDelta{100.0f};

    // What the last layout wrote, to tell a move of the Transform from the layout's own placement.
    bool _written = false;
    Vector2 _writtenLocal{0.0f};
    Vector2 _writtenReference{0.0f};
    const Transform* _writtenParent = nullptr;
};

}  // namespace daub
