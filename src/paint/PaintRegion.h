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
// square texture of `size`) that holds every texel of those triangles whose surface point lies within
// that reach (and one texel more on each side), empty when none reach. With `rects`, the same texels
// as a few rectangles are appended there: one per cluster of nearby texels, so that a stroke
// reaching two islands far apart in the texture does not cover everything between them. With `seen`
// (one entry per triangle of the sub-mesh), every reaching triangle is also marked there.
RectInt CullTriangles(const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions,
                      const Matrix4x4& toWorld, const Vector3& center, float radius, int size,
                      std::vector<std::uint32_t>& triangles, std::vector<std::uint8_t>* seen = nullptr,
                      std::vector<RectInt>* rects = nullptr);

// The smallest rectangle holding both.
RectInt UnionRect(const RectInt& a, const RectInt& b);

// Adds `r` to the list, merged with every rectangle it (or what it grows into) overlaps or comes
// within a few texels of: the list covers at least what it covered and `r`, in fewer, disjoint pieces.
void JoinRect(std::vector<RectInt>& rects, RectInt r);

// The rectangle grown by `margin` texels on every side, clipped to a square texture of `size`.
RectInt GrowRect(const RectInt& rect, int margin, int size);

// How many texels the island extension reaches past an island for an "_OffsetUV" value; the
// extend shader reads exactly this far.
int ExtendReach(float offsetUV);

// The squared distance from `p` to the triangle abc.
float SquaredDistanceToTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c);

}  // namespace daub
