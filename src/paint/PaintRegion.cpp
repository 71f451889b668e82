/*
 * Works out on the CPU which triangles a brush sphere can reach and which part of a square texture
 * they cover. CullTriangles places and tests a sub-mesh's triangles in one pass, while
 * PlaceTriangles stores them placed once so that ReachingTriangles can test many strokes against
 * them. Both ways share Reach for the margin, then a box test, then SquaredDistanceToTriangle for
 * the final decision. MarkBorderTiles works from the texture layout alone, and the rectangle
 * helpers clip or join texel areas whose far edge is exclusive. No state is held between calls.
 */
#include "paint/PaintRegion.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Mesh.h"

namespace daub {

// Tests corners, edges and interior in turn and returns at the first match, so each later test
// relies on the earlier ones having failed. Their order must stay.
float SquaredDistanceToTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c) {
    // The closest point by the triangle's Voronoi regions.
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    auto squared = [&](const Vector3& q) { return glm::dot(p - q, p - q); };
    if (d1 <= 0.0f && d2 <= 0.0f)
        return squared(a);
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return squared(b);
    // vc is the unscaled weight of corner c; when it is not positive, the nearest point may lie on
    // ab. d1 - d3 is the squared length of ab, so the quotient is the fraction along it: with a
    // (0,0,0), b (4,0,0), c (0,-3,0) and p (1,2,0), d1 is 4, d3 is -12, the fraction is 0.25 and
    // the squared distance 4.
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return squared(a + ab * (d1 / (d1 - d3)));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return squared(c);
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return squared(a + ac * (d2 / (d2 - d6)));
    // The same test for edge bc, measured from b. d4 - d3 is bc dotted with bp and d5 - d6 is
    // minus bc dotted with cp, so together they make the squared length of bc.
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return squared(b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
    const float sum = va + vb + vc;
    if (!(sum > 0.0f))  // degenerate: the nearest of its edges' ends
        return std::min({squared(a), squared(b), squared(c)});
    // Inside the triangle, v and w are the shares of b and c; the share of a is what remains of 1.
    const float v = vb / sum, w = vc / sum;
    return squared(a + ab * v + ac * w);
}

namespace {

// The GPU interpolates positions with its own rounding: keep what lies a little past the edge.
float Reach(const Vector3& center, float radius) {
    // The absolute part grows with the distance from the origin, as float spacing does. Radius 0.5
    // at a centre 99 units out gives 0.5005 + 0.001 = 0.5015.
    return radius * 1.001f + 1e-5f * (1.0f + glm::length(center));
}

// Every texel whose centre the UVs between lo and hi cover, and one more on each side.
RectInt TexelsBetween(const Vector2& lo, const Vector2& hi, int size) {
    const float s = static_cast<float>(size);
    // Clamped while still a float, so texture coordinates far outside 0..1 cannot overflow the
    // cast.
    const auto clampi = [size](float v) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size)));
    };
    // With size 1024, an x range of 0.25 to 0.5 runs from 256 - 1 = 255 to 512 + 1 = 513, a width
    // of 258. A range wholly beyond the texture clamps to zero width.
    const int x0 = clampi(std::floor(lo.x * s) - 1.0f), y0 = clampi(std::floor(lo.y * s) - 1.0f);
    const int x1 = clampi(std::ceil(hi.x * s) + 1.0f), y1 = clampi(std::ceil(hi.y * s) + 1.0f);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

RectInt TriangleTexels(const Vector2& a, const Vector2& b, const Vector2& c, int size) {
    return TexelsBetween(glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), size);
}

void PlaceTriangles(const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions,
                    const Matrix4x4& toWorld, int size, WorldTriangles& out) {
    // Emptied before the sub-mesh check, so a bad sub-mesh leaves Count() at 0 and not the
    // triangles of an earlier call.
    out.corners.clear();
    out.lo.clear();
    out.hi.clear();
    out.texels.clear();
    out.valid.clear();
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount())
        return;
    const std::vector<std::uint32_t>& indices = mesh.Triangles(subMesh);
    const std::vector<Vector2>& uvs = mesh.UVs(0);
    const std::size_t count = positions.size();
    // Each vertex is transformed once here, however many triangles share it.
    std::vector<Vector3> world(count);
    for (std::size_t i = 0; i < count; ++i)
        world[i] = Vector3(toWorld * Vector4(positions[i], 1.0f));
    const std::size_t n = indices.size() / 3;
    out.corners.resize(n * 3, Vector3(0.0f));
    out.lo.resize(n, Vector3(0.0f));
    out.hi.resize(n, Vector3(0.0f));
    out.texels.resize(n, RectInt{});
    out.valid.resize(n, 0);
    auto uv = [&](std::uint32_t i) { return i < uvs.size() ? uvs[i] : Vector2(0.0f); };
    for (std::size_t t = 0; t < n; ++t) {
        const std::uint32_t i0 = indices[t * 3], i1 = indices[t * 3 + 1], i2 = indices[t * 3 + 2];
        // A triangle with a bad index keeps its slot with valid at 0, so slot t remains triangle t
        // of the sub-mesh.
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        const Vector3 &a = world[i0], &b = world[i1], &c = world[i2];
        out.corners[t * 3] = a;
        out.corners[t * 3 + 1] = b;
        out.corners[t * 3 + 2] = c;
        out.lo[t] = glm::min(a, glm::min(b, c));
        out.hi[t] = glm::max(a, glm::max(b, c));
        out.texels[t] = TriangleTexels(uv(i0), uv(i1), uv(i2), size);
        out.valid[t] = 1;
    }
}

void ReachingTriangles(const WorldTriangles& triangles, const Vector3& center, float radius,
                       std::vector<std::uint32_t>& out) {
    // Written as a negation so that a NaN radius is refused along with zero and negative ones.
    if (!(radius > 0.0f))
        return;
    const float reach = Reach(center, radius), reach2 = reach * reach;
    for (std::size_t t = 0; t < triangles.Count(); ++t) {
        if (!triangles.valid[t])
            continue;
        // A cheap rejection before the exact distance. The box is widened by the same reach, so it
        // drops no triangle that the distance test would keep.
        if (glm::any(glm::lessThan(center, triangles.lo[t] - reach)) ||
            glm::any(glm::greaterThan(center, triangles.hi[t] + reach)))
            continue;
        const Vector3* c = &triangles.corners[t * 3];
        if (SquaredDistanceToTriangle(center, c[0], c[1], c[2]) > reach2)
            continue;
        out.push_back(static_cast<std::uint32_t>(t));
    }
}

RectInt CullTriangles(const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions,
                      const Matrix4x4& toWorld, const Vector3& center, float radius, int size,
                      std::vector<std::uint32_t>& triangles, std::vector<std::uint8_t>* seen) {
    // These early exits leave `triangles` and `seen` as they were.
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount() || !(radius > 0.0f))
        return {};
    const std::vector<std::uint32_t>& indices = mesh.Triangles(subMesh);
    const std::vector<Vector2>& uvs = mesh.UVs(0);
    const float reach = Reach(center, radius);
    const float reach2 = reach * reach;
    // Starts inverted, so the first reaching corner sets both bounds. If no triangle reaches, lo
    // stays above hi, which the check after the loop reads as empty.
    Vector2 lo(1e30f), hi(-1e30f);
    const std::size_t count = positions.size();
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count)
            continue;
        const Vector3 a = Vector3(toWorld * Vector4(positions[i0], 1.0f));
        const Vector3 b = Vector3(toWorld * Vector4(positions[i1], 1.0f));
        const Vector3 c = Vector3(toWorld * Vector4(positions[i2], 1.0f));
        const Vector3 boxLo = glm::min(a, glm::min(b, c)) - reach,
                      boxHi = glm::max(a, glm::max(b, c)) + reach;
        if (glm::any(glm::lessThan(center, boxLo)) || glm::any(glm::greaterThan(center, boxHi)))
            continue;
        if (SquaredDistanceToTriangle(center, a, b, c) > reach2)
            continue;
        // Three vertex indices per triangle are appended here, whereas ReachingTriangles appends
        // one triangle number.
        triangles.insert(triangles.end(), {i0, i1, i2});
        // Marks are set and not cleared, so one `seen` list can gather the triangles of several
        // strokes.
        if (seen && t / 3 < seen->size())
            (*seen)[t / 3] = 1;
        for (std::uint32_t i : {i0, i1, i2}) {
            // A vertex without texture coordinates counts as (0,0), the same fallback as in
            // PlaceTriangles.
            const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2(0.0f);
            lo = glm::min(lo, uv);
            hi = glm::max(hi, uv);
        }
    }
    if (lo.x > hi.x)
        return {};
    return TexelsBetween(lo, hi, size);
}

void MarkBorderTiles(const Mesh& mesh, int subMesh, int size, int tileShift, int margin,
                     std::vector<std::uint8_t>& tiles) {
    // `size` must be a multiple of the tile width, so that the last texel falls in the last tile:
    // with size 1024 and tileShift 5 there are 32 tiles per row, and 1023 >> 5 is 31.
    const int perRow = size >> tileShift;
    tiles.assign(static_cast<std::size_t>(perRow * perRow), 0);
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount())
        return;
    const std::vector<std::uint32_t>& indices = mesh.Triangles(subMesh);
    const std::vector<Vector2>& uvs = mesh.UVs(0);
    std::vector<std::uint64_t> edges;
    edges.reserve(indices.size());
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t i[3] = {indices[t], indices[t + 1], indices[t + 2]};
        if (i[0] >= uvs.size() || i[1] >= uvs.size() || i[2] >= uvs.size())
            continue;
        // A zero-area triangle adds no edges; otherwise one lying along a border could bring that
        // edge's count to two and hide it.
        const Vector2 ab = uvs[i[1]] - uvs[i[0]], ac = uvs[i[2]] - uvs[i[0]];
        if (ab.x * ac.y - ab.y * ac.x == 0.0f)
            continue;  // covers no texel
        for (int k = 0; k < 3; ++k) {
            const std::uint64_t a = i[k], b = i[(k + 1) % 3];
            // The smaller index goes in the high half, so neighbours that walk an edge in opposite
            // directions give one key: 7 to 3 and 3 to 7 both become 3 << 32 | 7.
            edges.push_back(std::min(a, b) << 32 | std::max(a, b));
        }
    }
    // Sorting puts equal keys side by side, so the length of each run is the number of triangles
    // using that edge.
    std::sort(edges.begin(), edges.end());
    const float s = static_cast<float>(size);
    for (std::size_t e = 0; e < edges.size();) {
        std::size_t end = e + 1;
        while (end < edges.size() && edges[end] == edges[e])
            ++end;
        // Two users make an inner edge. One makes a border, and three or more are marked as well.
        // Where a seam has separate vertices on each side, the indices differ, so both sides count
        // as borders.
        if (end - e != 2) {
            const Vector2 a = uvs[edges[e] >> 32], b = uvs[edges[e] & 0xffffffffu];
            const Vector2 lo = glm::min(a, b) * s, hi = glm::max(a, b) * s;
            const auto clampi = [size](float v) {
                return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size - 1)));
            };
            // The edge's whole bounding box is marked, so a slanted edge marks more tiles than it
            // crosses. For x from 100.5 to 130.2, margin 4 and tileShift 5, the range is 96 to
            // 135, which is tiles 3 to 4.
            const int x0 = clampi(std::floor(lo.x) - static_cast<float>(margin)) >> tileShift;
            const int x1 = clampi(std::ceil(hi.x) + static_cast<float>(margin)) >> tileShift;
            const int y0 = clampi(std::floor(lo.y) - static_cast<float>(margin)) >> tileShift;
            const int y1 = clampi(std::ceil(hi.y) + static_cast<float>(margin)) >> tileShift;
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    tiles[static_cast<std::size_t>(y * perRow + x)] = 1;
        }
        e = end;
    }
}

// An empty rectangle still counts by its position: {0,0,0,0} joined with {100,100,10,10} gives
// {0,0,110,110}. Callers that want empties ignored must leave them out.
RectInt UnionRect(const RectInt& a, const RectInt& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// {2,0,10,10} grown by 4 in a texture of 1024 becomes {0,0,16,14}. A rectangle wholly outside ends
// with zero size, not a negative one, but an empty one inside the texture does grow.
RectInt GrowRect(const RectInt& rect, int margin, int size) {
    const int x0 = std::max(rect.x - margin, 0), y0 = std::max(rect.y - margin, 0);
    const int x1 = std::min(rect.x + rect.width + margin, size),
              y1 = std::min(rect.y + rect.height + margin, size);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Fractions round up and the result stops at 4: 1.0 gives 1, 1.5 gives 2 and 9 gives 4. Zero,
// negative and NaN offsets give 0.
int ExtendReach(float offsetUV) {
    if (!(offsetUV > 0.0f))
        return 0;
    return std::min(static_cast<int>(std::ceil(offsetUV)), 4);
}

}  // namespace daub
