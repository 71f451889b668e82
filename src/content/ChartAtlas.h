#pragma once
// Texture coordinates for procedural meshes: every chart (a flat or gently curved patch) becomes its
// own island, flattened onto its plane, all at one texel density, packed in shelves with a margin of
// a few texels so that paint extended past an island's edge never reaches another.
#include <cstdint>
#include <vector>

#include "content/ProceduralShapes.h"

namespace daub {

struct UnwrappedMesh {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> triangles;
};

// Vertices shared between charts are split, one copy per chart; triangles keep their order.
UnwrappedMesh UnwrapCharts(const MeshData& data, int textureSize = 1024, int marginTexels = 4);

}  // namespace daub
