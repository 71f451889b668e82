#pragma once
// Private to the physics folder: the Bullet shape of a collider, built at its transform's scale.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/BulletMath.h"

namespace daub {
class Collider;
namespace detail {

// Vertex and index storage that a triangle mesh shape points into.
struct MeshStorage {
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct ShapeData {
    ShapeData() = default;
    ShapeData(ShapeData&&) noexcept = default;
    // The old shape goes before the mesh storage it points into.
    ShapeData& operator=(ShapeData&& other) noexcept {
        shape.reset();
        mesh = std::move(other.mesh);
        shape = std::move(other.shape);
        centre = other.centre;
        volume = other.volume;
        return *this;
    }
    ~ShapeData() { shape.reset(); }

    std::unique_ptr<MeshStorage> mesh;
    std::unique_ptr<btCollisionShape> shape;
    // Where the shape's origin sits relative to the transform, in the transform's rotated frame.
    Vector3 centre{0.0f};
    float volume = 0.0f;
};

// Leaves `shape` null and says why in `error` when the scale makes the shape degenerate.
ShapeData BuildShape(const Collider& collider, std::string& error);

}  // namespace detail
}  // namespace daub
