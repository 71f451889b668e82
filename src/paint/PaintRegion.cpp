#include "paint/PaintRegion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Mesh.h"

namespace daub {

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
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && d4 - d3 >= 0.0f && d5 - d6 >= 0.0f)
        return squared(b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))));
    const float sum = va + vb + vc;
    if (!(sum > 0.0f))  // degenerate: the nearest of its edges' ends
        return std::min({squared(a), squared(b), squared(c)});
    const float v = vb / sum, w = vc / sum;
    return squared(a + ab * v + ac * w);
}

namespace {

// Texels of a square texture of `size` whose centres lie within the UV box, and one more on each side.
RectInt TexelsOf(const Vector2& lo, const Vector2& hi, int size) {
    const float s = static_cast<float>(size);
    const auto clampi = [size](float v) {
        return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(size)));
    };
    const int x0 = clampi(std::floor(lo.x * s) - 1.0f), y0 = clampi(std::floor(lo.y * s) - 1.0f);
    const int x1 = clampi(std::ceil(hi.x * s) + 1.0f), y1 = clampi(std::ceil(hi.y * s) + 1.0f);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The UV box of the part of triangle abc within `reach` of `center`: the sphere cuts the triangle's
// plane in a disc, which the triangle's affine UV map turns into an ellipse; its box, clipped to the
// triangle's own UV box. A large triangle (a ground) under a small brush gives the brush's texels only.
void ReachedUV(const Vector3& a, const Vector3& b, const Vector3& c, const Vector2& ua, const Vector2& ub,
               const Vector2& uc, const Vector3& center, float reach, Vector2& lo, Vector2& hi) {
    const Vector2 triangleLo = glm::min(ua, glm::min(ub, uc)), triangleHi = glm::max(ua, glm::max(ub, uc));
    lo = triangleLo;
    hi = triangleHi;
    const Vector3 e1 = b - a, e2 = c - a;
    const float g11 = glm::dot(e1, e1), g12 = glm::dot(e1, e2), g22 = glm::dot(e2, e2);
    const float det = g11 * g22 - g12 * g12;
    // Degenerate or nearly so: the triangle's own box is safe.
    if (!(det > 1e-12f * g11 * g22) || !(det > 0.0f))
        return;
    const Vector3 normal = glm::cross(e1, e2) / std::sqrt(det);
    const float height = glm::dot(center - a, normal);
    const float disc = std::sqrt(std::max(reach * reach - height * height, 0.0f));
    const Vector3 foot = center - normal * height;
    // Plane coordinates (s, t) of a point q: G⁻¹ Eᵀ (q - a); its UV: ua + s (ub - ua) + t (uc - ua).
    const Vector2 d1 = ub - ua, d2 = uc - ua;
    const auto planeOf = [&](const Vector3& w, float& s, float& t) {
        const float p1 = glm::dot(e1, w), p2 = glm::dot(e2, w);
        s = (g22 * p1 - g12 * p2) / det;
        t = (g11 * p2 - g12 * p1) / det;
    };
    float s = 0.0f, t = 0.0f;
    planeOf(foot - a, s, t);
    const Vector2 mid = ua + d1 * s + d2 * t;
    // Each UV coordinate's gradient in the plane: E G⁻¹ (its two deltas).
    const auto gradient = [&](float k1, float k2) {
        const float x = (g22 * k1 - g12 * k2) / det, y = (g11 * k2 - g12 * k1) / det;
        return glm::length(e1 * x + e2 * y);
    };
    const Vector2 half(disc * gradient(d1.x, d2.x), disc * gradient(d1.y, d2.y));
    if (!std::isfinite(mid.x) || !std::isfinite(mid.y) || !std::isfinite(half.x) || !std::isfinite(half.y))
        return;
    lo = glm::max(lo, mid - half);
    hi = glm::min(hi, mid + half);
    if (lo.x > hi.x || lo.y > hi.y) {  // only rounding at a touch can miss: the whole triangle then
        lo = triangleLo;
        hi = triangleHi;
    }
}

bool Near(const RectInt& a, const RectInt& b, int gap) {
    return a.x - gap < b.x + b.width && b.x - gap < a.x + a.width && a.y - gap < b.y + b.height &&
           b.y - gap < a.y + a.height;
}

}  // namespace

RectInt CullTriangles(const Mesh& mesh, int subMesh, const std::vector<Vector3>& positions,
                      const Matrix4x4& toWorld, const Vector3& center, float radius, int size,
                      std::vector<std::uint32_t>& triangles, std::vector<std::uint8_t>* seen,
                      std::vector<RectInt>* rects) {
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount() || !(radius > 0.0f))
        return {};
    const std::vector<std::uint32_t>& indices = mesh.Triangles(subMesh);
    const std::vector<Vector2>& uvs = mesh.UVs(0);
    // The GPU interpolates positions with its own rounding: keep what lies a little past the edge.
    const float reach = radius * 1.001f + 1e-5f * (1.0f + glm::length(center));
    const float reach2 = reach * reach;
    std::vector<RectInt> found;
    const std::size_t count = positions.size();
    const auto uvOf = [&uvs](std::uint32_t i) { return i < uvs.size() ? uvs[i] : Vector2(0.0f); };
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
        triangles.insert(triangles.end(), {i0, i1, i2});
        if (seen && t / 3 < seen->size())
            (*seen)[t / 3] = 1;
        Vector2 lo, hi;
        ReachedUV(a, b, c, uvOf(i0), uvOf(i1), uvOf(i2), center, reach, lo, hi);
        JoinRect(found, TexelsOf(lo, hi, size));
    }
    RectInt bounds{};
    for (std::size_t i = 0; i < found.size(); ++i)
        bounds = i == 0 ? found[i] : UnionRect(bounds, found[i]);
    if (rects)
        rects->insert(rects->end(), found.begin(), found.end());
    return bounds;
}

RectInt UnionRect(const RectInt& a, const RectInt& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

void JoinRect(std::vector<RectInt>& rects, RectInt r) {
    constexpr int kGap = 8;  // texels; nearer rectangles are one quad
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (Near(rects[i], r, kGap)) {
                r = UnionRect(rects[i], r);
                rects[i] = rects.back();
                rects.pop_back();
                merged = true;
                break;
            }
    }
    rects.push_back(r);
}

RectInt GrowRect(const RectInt& rect, int margin, int size) {
    const int x0 = std::max(rect.x - margin, 0), y0 = std::max(rect.y - margin, 0);
    const int x1 = std::min(rect.x + rect.width + margin, size),
              y1 = std::min(rect.y + rect.height + margin, size);
    return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

int ExtendReach(float offsetUV) {
    if (!(offsetUV > 0.0f))
        return 0;
    return std::min(static_cast<int>(std::ceil(offsetUV)), 4);
}

}  // namespace daub
