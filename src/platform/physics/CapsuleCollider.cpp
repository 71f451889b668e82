/*
 * Keeps a capsule's radius, height, axis and centre in local space and works out its world-space
 * form on demand. The setters refuse bad values with a logged error and keep the old one; an
 * accepted value is stored before ShapeChanged is called. Segment turns the fields and the
 * transform into the two ends of the inner line, and both GetBounds and ClosestPoint build on it
 * together with WorldRadius. Nothing is cached here, so results follow the transform's current
 * scale and pose.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Checks.h"

namespace daub {

void CapsuleCollider::SetRadius(float radius) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error(Describe() + ": radius " + detail::Format(radius) +
                   " is not a positive number; the radius stays " + detail::Format(_radius));
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!(height >= 0.0f) || !std::isfinite(height)) {
        Log::Error(Describe() + ": height " + detail::Format(height) +
                   " is not a non-negative number; the height stays " + detail::Format(_height));
        return;
    }
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error(Describe() + ": direction " + std::to_string(axis) +
                   " is not an axis 0, 1 or 2; the direction stays " + std::to_string(_direction));
        return;
    }
    _direction = axis;
    ShapeChanged();
}

void CapsuleCollider::SetCentre(const Vector3& centre) {
    if (detail::RefuseNonFinite(Describe(), "centre", centre, "it is ignored"))
        return;
    _centre = centre;
    ShapeChanged();
}

float CapsuleCollider::WorldRadius() const {
    const Vector3 scale = glm::abs(GetTransform().LossyScale());
    // The two axes across the capsule: direction 1 gives u = 2 and v = 0. With radius 0.5 and
    // scale (2, 3, 1) the larger of 1 and 2 counts, so the world radius is 1.
    const int u = (_direction + 1) % 3;
    const int v = (_direction + 2) % 3;
    return _radius * std::max(scale[u], scale[v]);
}

float CapsuleCollider::WorldHeight() const {
    return _height * std::abs(GetTransform().LossyScale()[_direction]);
}

void CapsuleCollider::Segment(Vector3& a, Vector3& b) const {
    const Transform& t = GetTransform();
    Vector3 axis(0.0f);
    axis[_direction] = 1.0f;
    const Vector3 centre = t.TransformPoint(_centre);
    // Height includes the caps, so a radius comes off each end: world height 6 and radius 1 give a
    // half of 2. When the height is below twice the radius it clamps to 0, both ends meet at the
    // centre and the shape is a sphere.
    const float half = std::max(0.5f * WorldHeight() - WorldRadius(), 0.0f);
    // Only the rotation is applied, because `half` is already scaled; the full transform would
    // scale it twice.
    const Vector3 along = t.Rotation() * axis * half;
    a = centre - along;
    b = centre + along;
}

Bounds CapsuleCollider::GetBounds() const {
    Vector3 a, b;
    Segment(a, b);
    const Vector3 r(WorldRadius());
    return Bounds::FromMinMax(glm::min(a, b) - r, glm::max(a, b) + r);
}

Vector3 CapsuleCollider::ClosestPoint(const Vector3& position) const {
    Vector3 a, b;
    Segment(a, b);
    const Vector3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // A sphere has a segment of zero length, so the test avoids dividing by zero and takes `a`.
    const float t =
        lengthSquared > 0.0f ? std::clamp(glm::dot(position - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const Vector3 onSegment = a + ab * t;
    const Vector3 offset = position - onSegment;
    const float distance = glm::length(offset);
    const float radius = WorldRadius();
    // A point inside or on the surface is returned unchanged. This also keeps the division from
    // meeting a zero distance, since the radius is never negative.
    return distance <= radius ? position : onSegment + offset * (radius / distance);
}

}  // namespace daub
