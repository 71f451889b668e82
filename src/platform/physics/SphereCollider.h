#pragma once
// A sphere around `Centre()` (in the transform's local space); the radius grows with the largest
// axis of the transform's scale.
#include "platform/physics/Collider.h"

namespace daub {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider& other) = default;

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    const Vector3& Centre() const { return _centre; }
    void SetCentre(const Vector3& centre);

    // Radius in world units, as the transform's scale makes it.
    float WorldRadius() const;

    ColliderShape Shape() const override { return ColliderShape::Sphere; }
    Bounds GetBounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;

protected:
    const char* TypeName() const override { return "SphereCollider"; }

private:
    float _radius = 0.5f;
    Vector3 _centre{0.0f};
};

}  // namespace daub
