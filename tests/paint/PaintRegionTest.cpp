// What one stroke can change in texture space: every texel whose surface point lies within the brush
// is inside the rectangles, and the rectangles hold little more than that (a large triangle under a
// small brush, two islands far apart in the texture).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "paint/PaintRegion.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/render/Mesh.h"

namespace daub {
namespace {

constexpr int kSize = 1024;

Mesh MakeMesh(std::vector<Vector3> positions, std::vector<Vector2> uvs,
              std::vector<std::uint32_t> triangles) {
    Mesh mesh;
    mesh.SetVertices(std::move(positions));
    mesh.SetUVs(0, std::move(uvs));
    mesh.SetTriangles(std::move(triangles), 0);
    return mesh;
}

bool Inside(const RectInt& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

struct Stroke {
    std::vector<RectInt> rects;
    RectInt bounds;
    std::vector<std::uint32_t> triangles;
};

Stroke Cull(const Mesh& mesh, const Vector3& centre, float radius,
            const Matrix4x4& toWorld = Matrix4x4(1.0f)) {
    Stroke s;
    s.bounds = CullTriangles(mesh, 0, mesh.Vertices(), toWorld, centre, radius, kSize, s.triangles, nullptr,
                             &s.rects);
    return s;
}

// Texels whose centre lies on a triangle of the mesh and whose surface point (the triangle's affine
// map, as the GPU interpolates it) is nearer than the radius, and how many of them no rectangle holds.
struct Coverage {
    int reached = 0, missed = 0;
};
Coverage Check(const Mesh& mesh, const Matrix4x4& toWorld, const Vector3& centre, float radius,
               const Stroke& s) {
    Coverage c;
    const auto& idx = mesh.Triangles(0);
    const auto& uv = mesh.UVs(0);
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const Vector2 a = uv[idx[t]], b = uv[idx[t + 1]], d = uv[idx[t + 2]];
        const Vector3 pa = Vector3(toWorld * Vector4(mesh.Vertices()[idx[t]], 1.0f));
        const Vector3 pb = Vector3(toWorld * Vector4(mesh.Vertices()[idx[t + 1]], 1.0f));
        const Vector3 pc = Vector3(toWorld * Vector4(mesh.Vertices()[idx[t + 2]], 1.0f));
        const float det = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
        if (std::abs(det) < 1e-12f)
            continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, d.x}) * kSize)));
        const int x1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, d.x}) * kSize)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, d.y}) * kSize)));
        const int y1 = std::min(kSize - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, d.y}) * kSize)));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p((static_cast<float>(x) + 0.5f) / kSize,
                                (static_cast<float>(y) + 0.5f) / kSize);
                const float v = ((p.x - a.x) * (d.y - a.y) - (d.x - a.x) * (p.y - a.y)) / det;
                const float w = ((b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y)) / det;
                if (v < 0.0f || w < 0.0f || v + w > 1.0f)
                    continue;
                const Vector3 world = pa + (pb - pa) * v + (pc - pa) * w;
                if (glm::length(world - centre) >= radius)
                    continue;
                ++c.reached;
                bool held = false;
                for (const RectInt& r : s.rects)
                    held = held || Inside(r, x, y);
                c.missed += held && Inside(s.bounds, x, y) ? 0 : 1;
            }
    }
    return c;
}

long Area(const std::vector<RectInt>& rects) {
    long area = 0;
    for (const RectInt& r : rects)
        area += static_cast<long>(r.width) * r.height;
    return area;
}

// A ground of 40 x 20 units in two triangles, its texture stretched over it (u along x, v along z).
Mesh Ground() {
    return MakeMesh({{-20, 0, -10}, {-20, 0, 10}, {20, 0, 10}, {20, 0, -10}},
                    {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {0, 1, 2, 0, 2, 3});
}

TEST(PaintRegionTest, ABrushOnALargeTriangleCoversItsOwnTexelsNotTheTriangles) {
    const Mesh ground = Ground();
    struct Case {
        Vector3 centre;
        float radius;
        int maxWidth,
            maxHeight;  // texels: the disc's image (1024 / 40 along x, 1024 / 20 along z) and margins
    } cases[] = {
        {{0.0f, 0.0f, 0.0f}, 0.5f, 26 + 6, 52 + 6},    // on the surface
        {{3.0f, 0.4f, -2.0f}, 0.5f, 16 + 6, 31 + 6},   // above it: the disc is 0.3 across, not 0.5
        {{-19.9f, 0.0f, 9.9f}, 1.0f, 29 + 6, 57 + 6},  // at the corner: clipped to the texture
        {{10.0f, -0.2f, 4.0f}, 0.25f, 8 + 6, 16 + 6},
    };
    for (const Case& c : cases) {
        const std::string where = "centre " + std::to_string(c.centre.x) + "," + std::to_string(c.centre.y) +
                                  "," + std::to_string(c.centre.z) + " radius " + std::to_string(c.radius);
        const Stroke s = Cull(ground, c.centre, c.radius);
        const Coverage cov = Check(ground, Matrix4x4(1.0f), c.centre, c.radius, s);
        EXPECT_GT(cov.reached, 20) << where;
        EXPECT_EQ(cov.missed, 0) << where;
        ASSERT_FALSE(s.rects.empty()) << where;
        EXPECT_LE(s.bounds.width, c.maxWidth) << where;
        EXPECT_LE(s.bounds.height, c.maxHeight) << where;
        EXPECT_EQ(s.triangles.size() % 3, 0u);
    }
}

TEST(PaintRegionTest, ABrushOutOfReachOfEveryTriangleGivesNoTexels) {
    const Mesh ground = Ground();
    const Stroke above = Cull(ground, {0.0f, 0.51f, 0.0f}, 0.5f);
    EXPECT_TRUE(above.rects.empty());
    EXPECT_EQ(above.bounds.width, 0);
    EXPECT_TRUE(above.triangles.empty());
}

// Two triangles side by side in the world (they share an edge) whose UVs lie in opposite corners of
// the texture, as two islands of one mesh may.
TEST(PaintRegionTest, AStrokeOverTwoIslandsFarApartGivesARectangleForEach) {
    const Mesh mesh =
        MakeMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 0}},
                 {{0.02f, 0.02f}, {0.02f, 0.2f}, {0.2f, 0.02f}, {0.98f, 0.98f}, {0.98f, 0.8f}, {0.8f, 0.98f}},
                 {0, 1, 2, 3, 4, 5});
    const Vector3 centre(0.0f, 0.0f, 0.5f);
    const Stroke s = Cull(mesh, centre, 0.1f);
    EXPECT_EQ(s.triangles.size(), 6u);
    ASSERT_EQ(s.rects.size(), 2u);
    EXPECT_EQ(Check(mesh, Matrix4x4(1.0f), centre, 0.1f, s).missed, 0);
    // Nothing of the texture between them, and far less than the box around both.
    for (const RectInt& r : s.rects)
        EXPECT_FALSE(Inside(r, kSize / 2, kSize / 2));
    EXPECT_LT(Area(s.rects) * 20, static_cast<long>(s.bounds.width) * s.bounds.height);
}

// Random triangles, UV maps (stretched, sheared, mirrored), placements and brushes: no texel the brush
// reaches is left out.
TEST(PaintRegionTest, NoReachedTexelIsLeftOutOfRandomTrianglesAndBrushes) {
    Random::InitState(1225);
    int reached = 0, missed = 0;
    long kept = 0, covered = 0, whole = 0;
    for (int i = 0; i < 300; ++i) {
        auto point = [] {
            return Vector3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                           Random::Range(-1.0f, 1.0f));
        };
        auto uv = [] { return Vector2(Random::Range(0.0f, 1.0f), Random::Range(0.0f, 1.0f)); };
        const Mesh mesh = MakeMesh({point(), point(), point()}, {uv(), uv(), uv()}, {0, 1, 2});
        const Matrix4x4 toWorld =
            TRS(point(), Quat::Euler(Random::Range(0.0f, 360.0f), Random::Range(0.0f, 360.0f), 0.0f),
                Vector3(Random::Range(0.5f, 3.0f)));
        const auto& v = mesh.Vertices();
        const float a = Random::Value(), b = Random::Value() * (1.0f - a);
        const Vector3 onSurface =
            Vector3(toWorld * Vector4(v[0] + (v[1] - v[0]) * a + (v[2] - v[0]) * b, 1.0f));
        const Vector3 centre = onSurface + point() * Random::Range(0.0f, 0.3f);
        const float radius = Random::Range(0.05f, 0.6f);
        const Stroke s = Cull(mesh, centre, radius, toWorld);
        const Coverage c = Check(mesh, toWorld, centre, radius, s);
        reached += c.reached;
        missed += c.missed;
        kept += Area(s.rects);
        covered += c.reached;
        const auto& u = mesh.UVs(0);
        const Vector2 lo = glm::min(u[0], glm::min(u[1], u[2])), hi = glm::max(u[0], glm::max(u[1], u[2]));
        if (!s.rects.empty())
            whole += static_cast<long>((hi.x - lo.x) * kSize) * static_cast<long>((hi.y - lo.y) * kSize);
    }
    EXPECT_GT(reached, 10000);
    EXPECT_EQ(missed, 0);
    // The rectangles hold a fraction of what the reached triangles' own boxes would (about 0.3 here).
    EXPECT_LT(kept * 2, whole);
}

}  // namespace
}  // namespace daub
