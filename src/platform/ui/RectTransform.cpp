/*
 * Computes rectangles from anchors, pivot and size, and keeps them in step with the Transform in
 * both directions. Each setter follows one order: Capture takes in a move made directly on the
 * Transform, the value changes, and Write places the Transform and lays out the rectangles below.
 * The _written fields remember the last placement, which is how AnchoredPosition tells an outside
 * move from the layout's own. Rect is not stored but worked out up the chain of parent rectangles
 * at each call.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/Objects.h"
#include "platform/ui/UiAnimatables.h"

namespace daub {

RectTransform::RectTransform() {
    RegisterUiAnimatables();
}

// The source's position is read through AnchoredPosition to include a move not yet captured. The
// _written fields are left at their defaults, so the copy's first layout goes by these values and
// not by its Transform.
RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      _anchorMin(other._anchorMin),
      _anchorMax(other._anchorMax),
      _pivot(other._pivot),
      _anchoredPosition(other.AnchoredPosition()),
      _sizeDelta(other._sizeDelta) {}

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>())
        return *rect;
    return object.AddComponent<RectTransform>();
}

RectTransform& RectTransform::Create(std::string name, Transform* parent) {
    GameObject& object = CreateGameObject(std::move(name), parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.ApplyLayout();
    return rect;
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    // Only the direct parent counts: a plain object in between cuts the rectangle off from those
    // above, and its anchors then have no effect.
    return parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::Rect() const {
    Vector2 size = _sizeDelta;
    // With anchors 0 and 1 in a parent 300 wide, a size delta of -20 gives a width of 280, and a
    // pivot of 0.5 puts x at -140.
    if (const RectTransform* parent = ParentRect())
        size += (_anchorMax - _anchorMin) * parent->Rect().Size();
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const RectTransform* parent) const {
    if (!parent)
        return Vector2(0.0f);
    // The result is in the parent's local space, whose origin is the parent's pivot. A parent 200
    // wide with pivot 0.5 spans -100 to 100, so anchors 0.25 and 0.75 lie at -50 and 50, and a
    // pivot of 0 here picks -50.
    const UiRect area = parent->Rect();
    const Vector2 low = area.Min() + _anchorMin * area.Size();
    const Vector2 high = area.Min() + _anchorMax * area.Size();
    return low + (high - low) * _pivot;
}

Vector2 RectTransform::AnchoredPosition() const {
    if (!_written)
        return _anchoredPosition;
    const Transform& transform = GetTransform();
    const Vector2 local(transform.LocalPosition());
    // Reparented since the last layout: the Transform's placement counts in the new parent.
    if (transform.Parent() != _writtenParent)
        return local - AnchorReference(ParentRect());
    // An untouched Transform returns the stored value itself, so repeated layouts add no rounding
    // drift.
    if (local == _writtenLocal)
        return _anchoredPosition;
    // The old reference is used because the parent may have been resized since. Written at 60 from
    // reference 50 and then moved to 75, the position becomes 25.
    return local - _writtenReference;
}

void RectTransform::Capture() {
    // This must come before a setter changes anchors or pivot, as the reparented case works out
    // its reference from them.
    _anchoredPosition = AnchoredPosition();
}

void RectTransform::Write() {
    Transform& transform = GetTransform();
    const Vector2 reference = AnchorReference(ParentRect());
    const Vector2 local = reference + _anchoredPosition;
    const Vector3 current = transform.LocalPosition();
    // The depth is kept, and a Transform already in place is not written again.
    if (current.x != local.x || current.y != local.y)
        transform.SetLocalPosition({local.x, local.y, current.z});
    _written = true;
    _writtenLocal = local;
    _writtenReference = reference;
    _writtenParent = transform.Parent();
    // The rectangles below depend on this one's size and pivot, so they follow even when the
    // Transform did not move.
    ApplyBelow(transform);
}

void RectTransform::ApplyBelow(Transform& transform) {
    for (Transform* child : transform.Children()) {
        // The walk stops at a rectangle because its own Write carries on below it; plain objects
        // are passed through.
        if (auto* rect = child->GetGameObject().GetComponent<RectTransform>())
            rect->ApplyLayout();
        else
            ApplyBelow(*child);
    }
}

void RectTransform::ApplyLayout() {
    Capture();
    Write();
}

void RectTransform::SetAnchorMin(const Vector2& anchor) {
    Capture();
    _anchorMin = anchor;
    Write();
}

void RectTransform::SetAnchorMax(const Vector2& anchor) {
    Capture();
    _anchorMax = anchor;
    Write();
}

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    Capture();
    _anchorMin = min;
    _anchorMax = max;
    Write();
}

void RectTransform::SetPivot(const Vector2& pivot) {
    Capture();
    _pivot = pivot;
    Write();
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    Capture();
    _anchoredPosition = position;
    Write();
}

void RectTransform::SetSizeDelta(const Vector2& size) {
    Capture();
    _sizeDelta = size;
    Write();
}

Vector2 RectTransform::OffsetMin() const {
    return AnchoredPosition() - _sizeDelta * _pivot;
}

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + _sizeDelta * (Vector2(1.0f) - _pivot);
}

void RectTransform::SetOffsetMin(const Vector2& offset) {
    Capture();
    // The upper-right offset stays put. From position 0, size 100 and pivot 0.5, moving the lower
    // offset from -50 to -30 gives size 80 and position 10, so the upper one is still 50.
    const Vector2 change = offset - (_anchoredPosition - _sizeDelta * _pivot);
    _sizeDelta -= change;
    _anchoredPosition += change * (Vector2(1.0f) - _pivot);
    Write();
}

void RectTransform::SetOffsetMax(const Vector2& offset) {
    Capture();
    // The mirror case: raising the upper offset from 50 to 70 gives size 120 and position 10, and
    // the lower one stays at -50.
    const Vector2 change = offset - (_anchoredPosition + _sizeDelta * (Vector2(1.0f) - _pivot));
    _sizeDelta += change;
    _anchoredPosition += change * _pivot;
    Write();
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
    const UiRect r = Rect();
    return {Vector3(r.x, r.y, 0.0f), Vector3(r.x, r.y + r.height, 0.0f),
            Vector3(r.x + r.width, r.y + r.height, 0.0f), Vector3(r.x + r.width, r.y, 0.0f)};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    std::array<Vector3, 4> corners = LocalCorners();
    const Transform& transform = GetTransform();
    for (Vector3& c : corners)
        c = transform.TransformPoint(c);
    return corners;
}

bool RectTransform::ContainsScreenPoint(const Vector2& point) const {
    const Transform& transform = GetTransform();
    const Vector3 origin = transform.Position();
    const Vector3 normal = transform.Forward();
    // The line of sight runs along +Z; a rectangle seen edge-on is never hit.
    if (std::abs(normal.z) < 1e-6f)
        return false;
    // Solves the rectangle's plane for z at the point's x and y. An unrotated rectangle has no x
    // or y in its normal, so the depth is simply origin.z.
    const float depth =
        origin.z + (normal.x * (origin.x - point.x) + normal.y * (origin.y - point.y)) / normal.z;
    // Going back to local space undoes rotation and scale, so the plain rectangle test is enough.
    const Vector3 local = transform.InverseTransformPoint({point.x, point.y, depth});
    return Rect().Contains(Vector2(local));
}

}  // namespace daub
