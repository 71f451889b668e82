#pragma once
// What one brush stroke can change in texture space: the triangles of a sub-mesh that reach the
// brush sphere and the texels they cover. A texel's surface point lies on its triangle, so a
// triangle farther from the centre than the radius gives all its texels a stroke weight of 0.
#include <cstdint>
#include <vector>

#include "platform/math/Types.h"
#include "platform/render/RenderTypes.h"

namespace daub {

class Mesh;

// Appends to `triangles` the vertex indices of the triangles of `subMesh` within `radius` of
// `center` (world space; `positions` are placed by `toWorld`), kept a hair wider than the radius so
// that rounding never drops a triangle the GPU would paint. Returns the texel rectangle (in a
// square texture of `size`) that holds every texel those triangles cover, empty when none reach.
// With `seen` (one entry per triangle of the sub-mesh), every reaching triangle is also marked there.
RectInt CullTriangles(const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions,
                      const Matrix4x4& toWorld, const Vector3& center, float radius, int size,
                      std::vector<std::uint32_t>& triangles, std::vector<std::uint8_t>* seen = nullptr);

// The texels a triangle with these texture coordinates covers, and one more on each side, clipped to a
// square texture of `size` (CullTriangles' rectangle for that triangle alone).
RectInt TriangleTexels(const Vector2& a, const Vector2& b, const Vector2& c, int size);

// A sub-mesh's triangles placed in world space once, for many strokes against one pose.
struct WorldTriangles {
    std::vector<Vector3> corners;     // three per triangle
    std::vector<Vector3> lo, hi;      // each triangle's box
    std::vector<RectInt> texels;      // each triangle's TriangleTexels
    std::vector<std::uint8_t> valid;  // its vertex indices are in range
    std::size_t Count() const { return lo.size(); }
};
void PlaceTriangles(const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions,
                    const Matrix4x4& toWorld, int size, WorldTriangles& out);
// Appends the numbers (in the sub-mesh's order) of the placed triangles within `radius` of `center`, with
// CullTriangles' margin.
void ReachingTriangles(const WorldTriangles& triangles, const Vector3& center, float radius,
                       std::vector<std::uint32_t>& out);

// Marks (in `tiles`, one entry per tile of 2^tileShift texels square in a square texture of `size`) every
// tile within `margin` texels of an edge of the sub-mesh's texture layout that only one triangle of
// non-zero area uses: the islands' borders, and so every texel outside the islands near one.
void MarkBorderTiles(const Mesh& mesh, int subMesh, int size, int tileShift, int margin,
                     std::vector<std::uint8_t>& tiles);

// The smallest rectangle holding both.
RectInt UnionRect(const RectInt& a, const RectInt& b);

// The rectangle grown by `margin` texels on every side, clipped to a square texture of `size`.
RectInt GrowRect(const RectInt& rect, int margin, int size);

// How many texels the island extension reaches past an island for an "_OffsetUV" value; the
// extend shader reads exactly this far.
int ExtendReach(float offsetUV);

// The squared distance from `p` to the triangle abc.
float SquaredDistanceToTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace daub
