/*
 * Keeps a box's size and centre and works out its world-space geometry from the transform on every
 * call, so nothing is cached that a moving object could leave stale. A setter that accepts its
 * value ends in ShapeChanged; one that refuses leaves the old value and reports nothing changed.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/physics/Checks.h"

namespace daub {

void BoxCollider::SetSize(const Vector3& size) {
    if (!detail::IsFinite(size) || !(size.x > 0.0f && size.y > 0.0f && size.z > 0.0f)) {
        Log::Error(Describe() + ": size " + detail::Format(size) +
                   " is not positive and finite; the size stays " + detail::Format(_size));
        return;
    }
    _size = size;
    ShapeChanged();
}

void BoxCollider::SetCentre(const Vector3& centre) {
    if (detail::RefuseNonFinite(Describe(), "centre", centre, "it is ignored"))
        return;
    _centre = centre;
    ShapeChanged();
}

Vector3 BoxCollider::WorldHalfExtents() const {
    return 0.5f * _size * glm::abs(GetTransform().LossyScale());
}

Bounds BoxCollider::GetBounds() const {
    const Transform& t = GetTransform();
    const glm::mat3 rotation = glm::mat3_cast(t.Rotation());
    const Vector3 half = WorldHalfExtents();
    Vector3 extents(0.0f);
    // Each box axis adds its absolute share to the world extents: half extents (1, 2, 3) turned 90
    // degrees about Z give (2, 1, 3).
    for (int axis = 0; axis < 3; ++axis)
        extents += glm::abs(rotation[axis]) * half[axis];
    return Bounds{t.TransformPoint(_centre), extents};
}

Vector3 BoxCollider::ClosestPoint(const Vector3& position) const {
    const Transform& t = GetTransform();
    const Vector3 centre = t.TransformPoint(_centre);
    const Quaternion rotation = t.Rotation();
    const Vector3 half = WorldHalfExtents();
    const Vector3 local = Quat::Inverse(rotation) * (position - centre);
    const Vector3 clamped = glm::clamp(local, -half, half);
    // An inside point comes back exactly as given, without the rounding of a rotation there and
    // back.
    return clamped == local ? position : centre + rotation * clamped;
}

}  // namespace daub
