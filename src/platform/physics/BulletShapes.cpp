/*
 * Turns a collider into a Bullet shape with the transform's scale already applied, together with
 * its centre offset and volume. BuildShape first refuses what cannot become a shape, then hands
 * over to the helper for the collider's kind. The scale keeps its sign in centres and mesh
 * vertices, so a mirrored transform puts them on the other side.
 */
#include "platform/physics/BulletShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletSettings.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Checks.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace daub::detail {

namespace {

// Bullet's default margin, smaller on thin boxes so that it stays inside them.
constexpr float kBoxMargin = 0.04f;

ShapeData Sphere(const SphereCollider& c, const Vector3& scale) {
    ShapeData data;
    const float r = c.WorldRadius();
    data.shape = std::make_unique<btSphereShape>(r);
    data.centre = scale * c.Centre();
    data.volume = 4.0f / 3.0f * Mathf::Pi * r * r * r;
    return data;
}

ShapeData Capsule(const CapsuleCollider& c, const Vector3& scale) {
    ShapeData data;
    const float r = c.WorldRadius();
    // Bullet measures a capsule between the centres of its caps: height 2 with radius 0.5 gives 1.
    // A height below the diameter gives 0, which is a sphere.
    const float inner = std::max(c.WorldHeight() - 2.0f * r, 0.0f);
    data.shape = MakeCapsuleShape(r, inner, c.Direction());
    data.centre = scale * c.Centre();
    // A cylinder of length `inner` plus two half spheres, with the common factor taken out.
    data.volume = Mathf::Pi * r * r * (inner + 4.0f / 3.0f * r);
    return data;
}

ShapeData Box(const BoxCollider& c, const Vector3& scale) {
    ShapeData data;
    const Vector3 half = c.WorldHalfExtents();
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards it is the full 0.04.
    box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    data.shape = std::move(box);
    data.centre = scale * c.Centre();
    data.volume = 8.0f * half.x * half.y * half.z;
    return data;
}

ShapeData Mesh(const MeshCollider& c, const Vector3& scale) {
    ShapeData data;
    auto mesh = std::make_unique<MeshStorage>();
    mesh->vertices.reserve(c.Vertices().size() * 3);
    for (const Vector3& v : c.Vertices()) {
        const Vector3 s = v * scale;
        mesh->vertices.insert(mesh->vertices.end(), {s.x, s.y, s.z});
    }
    mesh->indices = c.Indices();
    // Bullet keeps these pointers rather than copying the data, so both vectors must be full
    // before this and must not grow after. MeshStorage is on the heap, so moving the ShapeData
    // leaves the addresses valid.
    mesh->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(mesh->indices.size() / 3), mesh->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(c.Vertices().size()), mesh->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    data.shape = std::make_unique<btBvhTriangleMeshShape>(mesh->array.get(), true);
    // The volume stays 0 for a mesh.
    data.mesh = std::move(mesh);
    return data;
}

}  // namespace

ShapeData BuildShape(const Collider& collider, std::string& error) {
    const Vector3 scale = collider.GetTransform().LossyScale();
    const Vector3 size = glm::abs(scale);
    // The finite test is needed beside the size tests: a NaN compares false with everything and
    // would pass them.
    if (!IsFinite(scale) || size.x < 1e-6f || size.y < 1e-6f || size.z < 1e-6f) {
        error = "the scale " + Format(scale) + " of its transform makes the shape degenerate";
        return {};
    }
    if (collider.Shape() == ColliderShape::Mesh &&
        static_cast<const MeshCollider&>(collider).Indices().empty()) {
        error = "it has no triangles";
        return {};
    }
    ShapeData data;
    switch (collider.Shape()) {
        case ColliderShape::Sphere:
            data = Sphere(static_cast<const SphereCollider&>(collider), scale);
            break;
        case ColliderShape::Capsule:
            data = Capsule(static_cast<const CapsuleCollider&>(collider), scale);
            break;
        case ColliderShape::Box:
            data = Box(static_cast<const BoxCollider&>(collider), scale);
            break;
        case ColliderShape::Mesh:
            data = Mesh(static_cast<const MeshCollider&>(collider), scale);
            break;
    }
    return data;
}

}  // namespace daub::detail
