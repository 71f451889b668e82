/*
 * Keeps a sphere's radius and centre in local space and works out its world size, bounds and
 * nearest point from the transform on each call. Accepted changes are announced through
 * ShapeChanged; refused ones leave the old value.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Checks.h"

namespace daub {

void SphereCollider::SetRadius(float radius) {
    // The negated comparison refuses NaN as well.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        Log::Error(Describe() + ": radius " + detail::Format(radius) +
                   " is not a positive number; the radius stays " + detail::Format(_radius));
        return;
    }
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::SetCentre(const Vector3& centre) {
    if (detail::RefuseNonFinite(Describe(), "centre", centre, "it is ignored"))
        return;
    _centre = centre;
    ShapeChanged();
}

float SphereCollider::WorldRadius() const {
    // Absolute values keep the radius positive under a mirrored scale: radius 0.5 with scale (1,
    // -3, 2) gives 1.5.
    const Vector3 scale = glm::abs(GetTransform().LossyScale());
    return _radius * std::max({scale.x, scale.y, scale.z});
}

Bounds SphereCollider::GetBounds() const {
    return Bounds{GetTransform().TransformPoint(_centre), Vector3(WorldRadius())};
}

// A point inside comes back unchanged, by which AddExplosionForce recognizes a centre within the
// collider.
Vector3 SphereCollider::ClosestPoint(const Vector3& position) const {
    const Vector3 centre = GetTransform().TransformPoint(_centre);
    const Vector3 offset = position - centre;
    const float distance = glm::length(offset);
    const float radius = WorldRadius();
    // Distance 0 takes the first branch, so the division is never by zero. With radius 2, an
    // offset (0, 0, 5) shrinks to (0, 0, 2).
    return distance <= radius ? position : centre + offset * (radius / distance);
}

}  // namespace daub
