#pragma once
// Geometry for level dressing made in code: boxes, spheres, cylinders, cones, capsules, planes, discs
// and ribbons along a path. Every triangle faces outward (clockwise seen from outside).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace daub {

class Mesh;

enum class MeshShape { Box, Sphere, Cylinder, Cone, Capsule, Plane, Disc };

struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<std::uint32_t> triangles;
    // Per triangle, the flat or gently curved patch it belongs to; the texture layout gives each patch
    // its own island.
    std::vector<std::uint32_t> charts;

    // Appends `other` placed by `placement` (normals follow the placement's rotation and scale; a mirroring
    // placement keeps the faces facing out).
    void Append(const MeshData& other, const Matrix4x4& placement);
    // A mesh with white vertex colours, so that the material's colour shows unchanged. Unwrapped, every
    // chart gets its own island of texture coordinates (so it can be painted in texture space) and
    // vertices shared between charts are split.
    std::shared_ptr<Mesh> ToMesh(std::string name, bool unwrap = false) const;
};

namespace Shapes {

// Centred on the origin and fitting `size` (width, height, depth). `segments` is the number of steps
// around round shapes (at least 3). Capsules take their radius from the smaller of width and depth.
MeshData Build(MeshShape shape, const Vector3& size, int segments);
// A flat strip of `width` along `points`, facing up; points closer than a millimetre are merged.
MeshData Ribbon(const std::vector<Vector3>& points, float width);

}  // namespace Shapes
}  // namespace daub
