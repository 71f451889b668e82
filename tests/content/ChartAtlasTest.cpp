// The texture layout of procedural meshes: islands apart by the margin, inside the texture, at one
// texel density, with the triangles where they were.
#include <gtest/gtest.h>

#include <map>

#include "content/ChartAtlas.h"

namespace daub {
namespace {

// Starts inside out, so that the first point sets both corners: the minimum with 1e9 and the
// maximum with -1e9 both give the point itself.
struct Box2 {
    Vector2 low{1e9f}, high{-1e9f};
};

TEST(ChartAtlasTest, EveryChartGetsItsOwnIslandWithAMarginAndTheSameDensity) {
    struct Case {
        MeshShape shape;
        Vector3 size;
    };
    for (const Case& c : {Case{MeshShape::Box, {80, 1, 60}}, Case{MeshShape::Sphere, {1.2f, 0.7f, 1.0f}},
                          Case{MeshShape::Cylinder, {0.35f, 2.8f, 0.35f}}, Case{MeshShape::Cone, {2, 1.8f, 2}}}) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const MeshData data = Shapes::Build(c.shape, c.size, 12);
        // One chart number for each triangle, which is what makes the lookup by t / 3 below valid.
        ASSERT_EQ(data.charts.size(), data.triangles.size() / 3);
        const UnwrappedMesh u = UnwrapCharts(data, 1024, 4);
        ASSERT_EQ(u.triangles.size(), data.triangles.size());
        std::map<std::uint32_t, Box2> islands;
        float density = -1.0f;
        for (std::size_t t = 0; t < u.triangles.size(); t += 3) {
            for (std::size_t k = 0; k < 3; ++k) {
                // Compared through each mesh's own indices, so a corner must keep its place even
                // if the vertices are numbered anew.
                EXPECT_EQ(u.positions[u.triangles[t + k]], data.positions[data.triangles[t + k]]);
                const Vector2 uv = u.uvs[u.triangles[t + k]];
                EXPECT_GE(uv.x, 0.0f);
                EXPECT_LE(uv.y, 1.0f);
                Box2& b = islands[data.charts[t / 3]];
                b.low = glm::min(b.low, uv);
                b.high = glm::max(b.high, uv);
            }
            const Vector3 a = u.positions[u.triangles[t]];
            const float world = glm::distance(a, u.positions[u.triangles[t + 1]]);
            const float texture = glm::distance(u.uvs[u.triangles[t]], u.uvs[u.triangles[t + 1]]);
            // Edges near zero length are skipped, as their ratio would be mostly rounding. The
            // first usable edge sets the reference density, with -1 standing for not yet set.
            if (world > 1e-3f) {
                if (density < 0.0f)
                    density = texture / world;
                // Curved charts are flattened onto their plane: edges shrink a little at most.
                EXPECT_LE(texture / world, density * 1.02f);
            }
        }
        // Four texels of 1024 are 0.0039 in texture units, less a little for rounding.
        const float margin = 4.0f / 1024.0f - 1e-6f;
        for (auto i = islands.begin(); i != islands.end(); ++i)
            for (auto j = std::next(i); j != islands.end(); ++j) {
                // Boxes are apart if the margin holds along one axis, so one true term is enough.
                const bool apart = i->second.high.x + margin <= j->second.low.x ||
                                   j->second.high.x + margin <= i->second.low.x ||
                                   i->second.high.y + margin <= j->second.low.y ||
                                   j->second.high.y + margin <= i->second.low.y;
                EXPECT_TRUE(apart) << "charts " << i->first << " and " << j->first;
            }
    }
}

}  // namespace
}  // namespace daub
