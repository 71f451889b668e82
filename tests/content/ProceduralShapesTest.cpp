#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "content/ProceduralShapes.h"

namespace daub {
namespace {

Vector3 FaceNormal(const MeshData& m, std::size_t t) {
    const Vector3& a = m.positions[m.triangles[t]];
    return glm::cross(m.positions[m.triangles[t + 1]] - a, m.positions[m.triangles[t + 2]] - a);
}

// Clockwise from the front in the engine's left-handed frame: the cross product of the edges faces out,
// the same way as the corners' normals. A face wound the other way is culled and leaves a hole.
void ExpectFacesAgreeWithNormals(const MeshData& m) {
    ASSERT_EQ(m.triangles.size() % 3, 0u);
    ASSERT_FALSE(m.triangles.empty());
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
        const Vector3 face = FaceNormal(m, t);
        for (std::size_t k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(face, m.normals[m.triangles[t + k]]), 0.0f) << "triangle " << t / 3;
    }
    for (const Vector3& n : m.normals)
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
}

void Extent(const MeshData& m, Vector3& low, Vector3& high) {
    low = high = m.positions.front();
    for (const Vector3& p : m.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
}

TEST(ProceduralShapesTest, EveryShapeFacesOutwardAndFillsItsSize) {
    struct Case {
        MeshShape shape;
        Vector3 size;
        Vector3 extent;  // what the shape spans
    };
    const Case cases[] = {
        {MeshShape::Box, {1, 2, 3}, {1, 2, 3}},
        {MeshShape::Sphere, {2, 1, 0.5f}, {2, 1, 0.5f}},
        {MeshShape::Cylinder, {0.5f, 3, 0.5f}, {0.5f, 3, 0.5f}},
        {MeshShape::Cone, {2, 1.5f, 2}, {2, 1.5f, 2}},
        // The round ends keep the smaller of width and depth as their diameter.
        {MeshShape::Capsule, {0.4f, 2, 0.6f}, {0.4f, 2, 0.4f}},
        {MeshShape::Capsule, {1, 0.2f, 1}, {1, 1, 1}},  // never shorter than its diameter
        {MeshShape::Plane, {4, 0, 2}, {4, 0, 2}},
        {MeshShape::Disc, {1, 0, 1}, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        const MeshData m = Shapes::Build(c.shape, c.size, 16);
        ExpectFacesAgreeWithNormals(m);
        Vector3 low, high;
        Extent(m, low, high);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(high[i] - low[i], c.extent[i], 1e-4f) << "axis " << i;
            EXPECT_NEAR(high[i] + low[i], 0.0f, 1e-4f) << "centred on axis " << i;
        }
    }
}

TEST(ProceduralShapesTest, FlatShapesFaceUp) {
    for (MeshShape shape : {MeshShape::Plane, MeshShape::Disc})
        for (const Vector3& n : Shapes::Build(shape, {3, 0, 3}, 8).normals)
            EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

TEST(ProceduralShapesTest, ARibbonFollowsItsPathAtItsWidthFacingUp) {
    // A corner, a repeated point and a climb.
    const std::vector<Vector3> path = {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {5, 0, 5}, {10, 2, 5}};
    const MeshData m = Shapes::Ribbon(path, 2.0f);
    ExpectFacesAgreeWithNormals(m);
    ASSERT_EQ(m.positions.size(), 8u);  // two edges for each distinct point
    for (std::size_t i = 0; i < m.positions.size(); i += 2) {
        EXPECT_NEAR(glm::distance(m.positions[i], m.positions[i + 1]), 2.0f, 1e-4f);
        EXPECT_GT(m.normals[i].y, 0.5f);
    }
    EXPECT_EQ(m.positions[0], Vector3(-1, 0, 0));  // left of the walker, who faces +Z
    EXPECT_EQ(m.positions[1], Vector3(1, 0, 0));
    EXPECT_TRUE(Shapes::Ribbon({{1, 0, 1}, {1, 0, 1}}, 1.0f).triangles.empty());
}

TEST(ProceduralShapesTest, AppendingPlacesTheCopyAndKeepsItsFacesOutward) {
    MeshData merged = Shapes::Build(MeshShape::Box, Vector3(1.0f), 4);
    const std::size_t first = merged.positions.size();
    const MeshData box = merged;
    const Matrix4x4 placement =
        glm::scale(glm::translate(Matrix4x4(1.0f), Vector3(10, 0, 0)), Vector3(1.0f, 1.0f, -2.0f));
    merged.Append(box, placement);
    ASSERT_EQ(merged.positions.size(), 2 * first);
    ASSERT_EQ(merged.triangles.size(), 2 * box.triangles.size());
    for (std::size_t i = box.triangles.size(); i < merged.triangles.size(); ++i)
        EXPECT_GE(merged.triangles[i], first);
    EXPECT_NEAR(merged.positions[first].x, box.positions[0].x + 10.0f, 1e-5f);
    ExpectFacesAgreeWithNormals(merged);  // the copy is mirrored in z
}

}  // namespace
}  // namespace daub
