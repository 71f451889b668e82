#pragma once
// A triangle mesh given as vertices (in the transform's local space) and three indices per
// triangle. Static only: on an object under a Rigidbody it is refused with an error.
#include <vector>

#include "platform/physics/Collider.h"

namespace daub {

class MeshCollider final : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider& other) = default;

    // Refuses (with an error, keeping the old mesh) index lists that are not whole triangles or
    // point outside the vertices, non-finite vertices, and meshes without a triangle of any area.
    bool SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& Vertices() const { return _vertices; }
    const std::vector<int>& Indices() const { return _indices; }

    ColliderShape Shape() const override { return ColliderShape::Mesh; }
    Bounds GetBounds() const override;
    // Meshes are not solid: the nearest point on the nearest triangle.
    Vector3 ClosestPoint(const Vector3& position) const override;

protected:
    const char* TypeName() const override { return "MeshCollider"; }

private:
    std::vector<Vector3> _vertices;
    std::vector<int> _indices;
};

}  // namespace daub
