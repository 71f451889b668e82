#pragma once
// A box of `Size()` (full edge lengths, in the transform's local space) around `Centre()`.
#include "platform/physics/Collider.h"

namespace daub {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider& other) = default;

    const Vector3& Size() const { return _size; }
    void SetSize(const Vector3& size);
    const Vector3& Centre() const { return _centre; }
    void SetCentre(const Vector3& centre);

    // Half edge lengths in world units, as the transform's scale makes them.
    Vector3 WorldHalfExtents() const;

    ColliderShape Shape() const override { return ColliderShape::Box; }
    Bounds GetBounds() const override;
    Vector3 ClosestPoint(const Vector3& position) const override;

protected:
    const char* TypeName() const override { return "BoxCollider"; }

private:
    Vector3 _size{1.0f};
    Vector3 _centre{0.0f};
};

}  // namespace daub
