#pragma once
// A capsule along one local axis (0 = X, 1 = Y, 2 = Z) through `Centre()`. `Height()` is the total
// length including both caps; a height below twice the radius gives a sphere.
#include "platform/physics/Collider.h"

namespace daub {

class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider& other) = default;

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    int Direction() const { return _direction; }
    void SetDirection(int axis);
    const Vector3& Centre() const { return _centre; }
    void SetCentre(const Vector3& centre);

    // Radius and total height in world units, as the transform's scale makes them.
    float WorldRadius() const;
    float WorldHeight() const;

    ColliderShape Shape() const override { return ColliderShape::Capsule; }
    Bounds GetBounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;

protected:
    const char* TypeName() const override { return "CapsuleCollider"; }

private:
    // The two ends of the capsule's inner segment, in world space.
    void Segment(Vector3& a, Vector3& b) const;

    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
    Vector3 _centre{0.0f};
};

}  // namespace daub
