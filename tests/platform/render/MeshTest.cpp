/*
 * Checks the data side of rendering, that is mesh arrays, uniform values and bounds, without
 * creating a device or drawing a frame. The refusal tests share one pattern: valid data goes in,
 * bad calls follow, and then the stored data, the version counter where there is one and the exact
 * log texts are compared. LogCapture is set up first in those tests, so that it catches each
 * message. The other tests compare computed normals, blend shapes and boxes with values worked out
 * by hand.
 */
#include <gtest/gtest.h>

#include <limits>

#include "RenderFixture.h"
#include "platform/core/Log.h"
#include "platform/math/Math.h"
#include "platform/render/PropertySheet.h"
#include "platform/render/Shader.h"

namespace daub::testing {
namespace {

TEST(MeshTest, RecalculatedNormalsOfClockwiseFacesPointOutwards) {
    auto cube = MakeCube(2.0f);
    // A copy, not a reference, because RecalculateNormals overwrites the mesh's own array and the
    // supplied normals are what the result is measured against.
    const std::vector<Vector3> outward = cube->Normals();
    cube->RecalculateNormals();
    ASSERT_EQ(cube->Normals().size(), outward.size());
    for (std::size_t i = 0; i < outward.size(); ++i)
        EXPECT_LT(glm::distance(cube->Normals()[i], outward[i]), 1e-5f) << i;
    EXPECT_EQ(cube->GetBounds().center, Vector3(0.0f));
    // Extents are half sizes, so a cube with side 2 has extents of 1.
    EXPECT_EQ(cube->GetBounds().extents, Vector3(1.0f));
}

TEST(MeshTest, BadDataIsRefusedWithAMessageAndLeavesTheMeshAsItWas) {
    LogCapture log;
    auto mesh = MakeQuad(1.0f);
    mesh->SetName("Q");
    // Taken before the bad calls, so that the comparison below shows that refused data does not
    // raise the version.
    const std::uint64_t version = mesh->Version();
    const std::vector<Vector3> three(3, Vector3(0.0f));
    EXPECT_FALSE(mesh->SetNormals(three));
    // The channel is checked before the number of entries: the empty list is wrong for four
    // vertices too, but the message names only the channel.
    EXPECT_FALSE(mesh->SetUVs(2, {}));
    EXPECT_FALSE(mesh->SetColors(std::vector<Color>(5)));
    EXPECT_FALSE(mesh->SetTriangles({0, 1}, 0));
    // Four vertices allow indices 0 to 3, so 4 is the first one out of range.
    EXPECT_FALSE(mesh->SetTriangles({0, 1, 4}, 0));
    EXPECT_FALSE(mesh->AddBlendShapeFrame("s", 100, three));
    EXPECT_TRUE(mesh->AddBlendShapeFrame("s", 100, std::vector<Vector3>(4, Vector3(1, 0, 0))));
    // The weight 100 frame is already stored, so a frame at 50 would break the rising order within
    // the shape.
    EXPECT_FALSE(mesh->AddBlendShapeFrame("s", 50, std::vector<Vector3>(4, Vector3(1, 0, 0))));
    // A refused first frame must not leave an empty shape behind, which is why the shape count
    // below stays at 1 with only "s" present.
    EXPECT_FALSE(mesh->AddBlendShapeFrame("t", 0, std::vector<Vector3>(4, Vector3(1, 0, 0))));
    EXPECT_EQ(mesh->Version(), version + 1);  // only the good frame changed it
    // The quad's two triangles, six indices, survive both refused SetTriangles calls.
    EXPECT_EQ(mesh->Triangles(0).size(), 6u);
    EXPECT_EQ(mesh->BlendShapeCount(), 1);
    // The texts are compared as a whole list, so their order must follow the order of the calls
    // above, with one message for each refusal.
    const std::vector<std::string> expected{"Mesh 'Q': SetNormals has 3 entries for 4 vertices",
                                            "Mesh 'Q': SetUVs channel 2 (channels are 0 and 1)",
                                            "Mesh 'Q': SetColors has 5 entries for 4 vertices",
                                            "Mesh 'Q': SetTriangles needs three indices per triangle, got 2",
                                            "Mesh 'Q': triangle index 4 is out of range (4 vertices)",
                                            "Mesh 'Q': blend shape 's' needs one delta per vertex (4)",
                                            "Mesh 'Q': frames of blend shape 's' must come by rising weight",
                                            "Mesh 'Q': blend shape 't' frame weight must be above 0"};
    EXPECT_EQ(log.Texts(LogLevel::Error), expected);
}

// Meshes built from content (a trail along far waypoints) must never carry NaN into bounds and triangles.
TEST(MeshTest, NonFiniteVerticesAndNormalsAreRefused) {
    LogCapture log;
    auto mesh = MakeQuad(1.0f);
    mesh->SetName("Trail");
    const std::vector<Vector3> vertices = mesh->Vertices();
    const std::uint64_t version = mesh->Version();
    std::vector<Vector3> bad = vertices;
    // One bad component in one vertex is enough to have the whole array refused.
    bad[2].y = std::numeric_limits<float>::quiet_NaN();
    mesh->SetVertices(bad);
    // The array has the right length for the mesh, so only the infinite value can be the reason
    // for the refusal.
    bad[2].y = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(mesh->SetNormals(bad));
    EXPECT_EQ(mesh->Vertices(), vertices);
    EXPECT_EQ(mesh->Version(), version);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Mesh 'Trail': SetVertices refused a non-finite vertex",
                                        "Mesh 'Trail': SetNormals refused a non-finite normal"}));
}

TEST(PropertySheetTest, NonFiniteUniformsAreRefusedAndReportedOnce) {
    LogCapture log;
    PropertySheet sheet;
    const int id = Shader::PropertyToID("_GuardTestOffset");
    sheet.SetVector(id, Vector4(1, 2, 3, 4));
    // Six bad calls through two different setters must give a single message, since a bad value
    // set each frame would otherwise flood the log.
    for (int frame = 0; frame < 3; ++frame) {
        sheet.SetVector(id, Vector4(1, std::numeric_limits<float>::infinity(), 3, 4));
        sheet.SetFloat(id, std::numeric_limits<float>::quiet_NaN());
    }
    const PropertySheet::Entry* entry = sheet.Find(id);
    ASSERT_NE(entry, nullptr);
    // The vector set before the loop is still there. The refused SetFloat did not cut the entry
    // down to one value either.
    EXPECT_EQ(entry->values, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Shader property '_GuardTestOffset' refused a non-finite value"});
}

TEST(MeshTest, BlendShapesKeepOnlyTheVerticesTheyMoveAndAreFoundByName) {
    auto mesh = MakeQuad(1.0f);
    std::vector<Vector3> delta(4, Vector3(0.0f));
    delta[2] = {0, 1, 0};
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Head", 100, delta));
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Arm", 40, delta));
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Arm", 100, delta));
    // Indices follow the order in which names first appear: "Head" is 0 and "Arm" is 1. The second
    // "Arm" frame joins the existing shape, and an unknown name gives -1.
    EXPECT_EQ(mesh->GetBlendShapeIndex("Arm"), 1);
    EXPECT_EQ(mesh->GetBlendShapeIndex("Leg"), -1);
    EXPECT_EQ(mesh->GetBlendShapeName(0), "Head");
    EXPECT_EQ(mesh->GetBlendShapeFrameCount(1), 2);
    // Three of the four deltas are zero, so the frame stores only vertex 2.
    EXPECT_EQ(mesh->BlendShapes()[0].frames[0].vertices, std::vector<std::uint32_t>{2});
}

TEST(BoundsTest, ATransformedBoxHoldsTheRotatedCorners) {
    const Bounds b{{1, 0, 0}, {1, 0.5f, 0.25f}};
    // Scaling by 2 gives centre (2, 0, 0) and extents (2, 1, 0.5). The quarter turn about Y takes
    // +X to -Z and swaps the X and Z extents, giving (0, 0, -2) and (0.5, 1, 2). The move then
    // lifts the centre to (0, 2, -2).
    const Matrix4x4 m = TRS({0, 2, 0}, Quat::Euler(0, 90, 0), Vector3(2.0f));
    const Bounds t = b.Transformed(m);
    EXPECT_LT(glm::distance(t.center, Vector3(0, 2, -2)), 1e-5f);
    EXPECT_LT(glm::distance(t.extents, Vector3(0.5f, 1.0f, 2.0f)), 1e-5f);
}

}  // namespace
}  // namespace daub::testing
