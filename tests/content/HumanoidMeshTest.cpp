/*
 * Checks the generated humanoid from its raw geometry up to a loaded scene. Some tests take the
 * mesh data directly and inspect triangles, texture charts, normals and blend shapes; others build
 * a figure in the engine, by a direct call or from a scene text, and look at its bones and skin.
 * The link between them is data.vertexBone, which gives a bone for each vertex and serves as chart
 * number and as index into HumanoidBones(). The order of the bones therefore has to agree between
 * the mesh, the skeleton and the built parts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "content/Humanoid.h"
#include "content/HumanoidMesh.h"
#include "content/HumanoidSkeleton.h"
#include "content/Registration.h"
#include "platform/math/Math.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneFile.h"
#include "testing/EngineTest.h"

namespace daub::content {
namespace {

class HumanoidMeshFixture : public testing::EngineTest {
protected:
    HumanoidParts Figure(const Vector3& at, bool kinematic = true) {
        GameObject& root = Create("Figure");
        // Moved and turned before the build, so a skin that fits its bones only at the origin
        // would fail.
        root.GetTransform().SetPosition(at);
        root.GetTransform().SetRotation(Quat::Euler(0.0f, 30.0f, 0.0f));
        HumanoidLook look;
        look.kinematicBones = kinematic;
        return BuildHumanoid(root, look);
    }
};

TEST_F(HumanoidMeshFixture, SkinnedAtTheBindPoseTheSkinLiesOnTheCapsules) {
    const HumanoidParts parts = Figure({3.0f, 0.5f, -2.0f});
    Step();
    // Skinned at the bind pose, the mesh lies on the capsules: every vertex at its bone's radius from the
    // bone's segment.
    Mesh baked;
    parts.body->BakeMesh(baked);
    const HumanoidMeshData data = BuildHumanoidMesh();
    // Fatal, because the loop uses one index for both the baked vertices and data.vertexBone.
    ASSERT_EQ(baked.VertexCount(), data.mesh->VertexCount());
    const Transform& skin = parts.body->GetTransform();
    for (int v = 0; v < baked.VertexCount(); v += 7) {
        const auto bone = static_cast<std::size_t>(data.vertexBone[static_cast<std::size_t>(v)]);
        const Vector3 world = skin.TransformPoint(baked.Vertices()[static_cast<std::size_t>(v)]);
        const Transform& t = parts.bones[bone]->GetTransform();
        // From the skin's space to the world and on into the bone's own space, where its segment
        // runs along y. The figure's position and turn drop out on the way.
        const Vector3 local = t.InverseTransformPoint(world);
        // Gives the nearest point of the segment, which makes the distance right for the round
        // ends as well as the side. If a segment ran from 0 to 0.4, a vertex at y = 0.45 would be
        // measured from 0.4. The start must not lie above the end, as std::clamp requires.
        const float along =
            std::clamp(local.y, SegmentStart(HumanoidBones()[bone]), SegmentEnd(HumanoidBones()[bone]));
        EXPECT_NEAR(glm::distance(local, Vector3(0.0f, along, 0.0f)), HumanoidBones()[bone].radius, 1e-3f)
            << "vertex " << v;
    }
}

// Texel centres a triangle covers under the top-left rule: an edge shared by two triangles belongs to one.
template <class Visit>
void Rasterize(Vector2 a, Vector2 b, Vector2 c, Visit visit) {
    // Twice the signed area of p, q, r, with the sign telling on which side of the line from p to
    // q the point r lies. Double holds the product of two floats exactly, which matters because
    // the result is compared with zero below.
    const auto cross = [](Vector2 p, Vector2 q, Vector2 r) {
        return static_cast<double>(q.x - p.x) * (r.y - p.y) - static_cast<double>(q.y - p.y) * (r.x - p.x);
    };
    // Swapping two corners reverses the winding, so from here on the inside is where all three
    // edge values are positive, whichever way the triangle was given.
    if (cross(a, b, c) < 0.0)
        std::swap(b, c);
    const Vector2 e[3][2] = {{a, b}, {b, c}, {c, a}};
    // The bounding box is cut to the texture, so visit never receives a coordinate outside it and
    // callers can use it as an array index.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(kHumanoidAtlasSize - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(kHumanoidAtlasSize - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            bool inside = true;
            for (const auto& edge : e) {
                const double w = cross(edge[0], edge[1], p);
                const float dx = edge[1].x - edge[0].x, dy = edge[1].y - edge[0].y;
                // Decides who gets a centre that lies exactly on an edge. Two triangles on either
                // side walk their shared edge in opposite directions, so where one sees dy = 2 the
                // other sees -2, and just one of them owns it. Level edges are settled by dx in
                // the same way.
                const bool owns = dy > 0.0f || (dy == 0.0f && dx < 0.0f);
                if (w < 0.0 || (w == 0.0 && !owns)) {
                    inside = false;
                    break;
                }
            }
            if (inside)
                visit(x, y);
        }
}

TEST(HumanoidMeshTest, NoTwoTrianglesShareATexelAndChartsKeepTheirGutter) {
    const HumanoidMeshData data = BuildHumanoidMesh();
    const Mesh& mesh = *data.mesh;
    const auto size = static_cast<std::size_t>(kHumanoidAtlasSize);
    // Holds the chart number of each texel, with -1 for empty.
    std::vector<int> owner(size * size, -1);
    int twice = 0, covered = 0;
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
        const auto& tris = mesh.Triangles(sub);
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            const auto uv = [&](std::size_t k) {
                // Scaled so that one unit is one texel, as Rasterize expects.
                return mesh.UVs(0)[tris[t + k]] * static_cast<float>(size);
            };
            const int chart = data.vertexBone[tris[t]];
            Rasterize(uv(0), uv(1), uv(2), [&](int x, int y) {
                int& o = owner[static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)];
                // Counts a texel that is already taken, even by the same chart, so folds within a
                // chart are found as well as overlaps between charts.
                twice += o >= 0;
                o = chart;
                ++covered;
            });
        }
    }
    EXPECT_EQ(twice, 0);
    EXPECT_GT(covered, static_cast<int>(size * size / 4)) << "the charts use a fair share of the texture";
    const int g = kHumanoidChartGutter / 2;  // at least two empty texels between any two charts
    int tooClose = 0;
    for (int y = 0; y < kHumanoidAtlasSize; ++y)
        for (int x = 0; x < kHumanoidAtlasSize; ++x) {
            const int o = owner[static_cast<std::size_t>(y) * size + static_cast<std::size_t>(x)];
            if (o < 0)
                continue;
            // Looks at the square of g texels to each side. With g = 2, texels of two charts at x
            // = 10 and 12 count as too close, while 10 and 13 do not, as 11 and 12 lie empty
            // between them. A close pair is met from both sides, which does not matter for a check
            // against zero.
            for (int dy = -g; dy <= g; ++dy)
                for (int dx = -g; dx <= g; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kHumanoidAtlasSize || ny >= kHumanoidAtlasSize)
                        continue;
                    const int n = owner[static_cast<std::size_t>(ny) * size + static_cast<std::size_t>(nx)];
                    tooClose += n >= 0 && n != o;
                }
        }
    EXPECT_EQ(tooClose, 0);
}

TEST(HumanoidMeshTest, EachChartIsOnePieceWhoseNeighbouringTrianglesShareTheirEdges) {
    const HumanoidMeshData data = BuildHumanoidMesh();
    const Mesh& mesh = *data.mesh;
    std::vector<std::uint32_t> tris;
    for (int sub = 0; sub < mesh.SubMeshCount(); ++sub)
        tris.insert(tris.end(), mesh.Triangles(sub).begin(), mesh.Triangles(sub).end());
    const std::size_t count = tris.size() / 3;
    std::vector<std::size_t> group(count);
    std::iota(group.begin(), group.end(), 0);
    // Disjoint sets over the triangles: each starts as its own group, and find follows the parents
    // to the root while shortening the path it walks.
    const auto find = [&](std::size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>> edges;
    for (std::size_t t = 0; t < count; ++t) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = tris[3 * t + static_cast<std::size_t>(k)];
            const std::uint32_t b = tris[3 * t + static_cast<std::size_t>((k + 1) % 3)];
            EXPECT_EQ(data.vertexBone[a], data.vertexBone[b]) << "a triangle lies in one chart";
            // The smaller index goes first, so both directions of an edge meet under one key: 7 to
            // 3 and 3 to 7 give {3, 7}. Edges match by vertex number and not by position, so
            // triangles that merely touch through separate vertices are not joined.
            edges[{std::min(a, b), std::max(a, b)}].push_back(t);
        }
    }
    for (const auto& [edge, users] : edges) {
        ASSERT_LE(users.size(), 2u) << "an edge is shared by at most two triangles";
        // An edge with a single user is a border of its chart and joins nothing.
        if (users.size() == 2)
            group[find(users[0])] = find(users[1]);
    }
    // Has to follow all the merges, because a root found earlier may since have been put under
    // another one.
    std::map<int, std::set<std::size_t>> piecesOfChart;
    for (std::size_t t = 0; t < count; ++t)
        piecesOfChart[data.vertexBone[tris[3 * t]]].insert(find(t));
    // The loop below visits only charts that exist, so a bone without triangles would go unnoticed
    // without this count.
    ASSERT_EQ(piecesOfChart.size(), HumanoidBones().size());
    for (const auto& [chart, pieces] : piecesOfChart)
        EXPECT_EQ(pieces.size(), 1u) << HumanoidBones()[static_cast<std::size_t>(chart)].name;
}

TEST(HumanoidMeshTest, FacesPointOutAndTheHeadIsTheFaceSubMesh) {
    const HumanoidMeshData data = BuildHumanoidMesh();
    const Mesh& mesh = *data.mesh;
    ASSERT_EQ(mesh.SubMeshCount(), 2);
    const int head = HumanoidBoneIndex("Head");
    for (int sub = 0; sub < 2; ++sub) {
        const auto& tris = mesh.Triangles(sub);
        ASSERT_FALSE(tris.empty());
        for (std::size_t t = 0; t < tris.size(); t += 3) {
            const Vector3& a = mesh.Vertices()[tris[t]];
            // The direction depends on the order of the corners, and the length is twice the area,
            // so zero means a collapsed triangle.
            const Vector3 face =
                glm::cross(mesh.Vertices()[tris[t + 1]] - a, mesh.Vertices()[tris[t + 2]] - a);
            ASSERT_GT(glm::length(face), 0.0f) << "triangle " << t / 3;
            // Tested at each corner, so a reversed winding or a flipped normal at a single vertex
            // is enough to fail.
            for (int k = 0; k < 3; ++k)
                ASSERT_GT(glm::dot(face, mesh.Normals()[tris[t + static_cast<std::size_t>(k)]]), 0.0f)
                    << "triangle " << t / 3;
            // Comparing two flags checks both ways: a head triangle in sub-mesh 0 fails just like
            // another bone's triangle in sub-mesh 1.
            EXPECT_EQ(data.vertexBone[tris[t]] == head, sub == 1);
        }
    }
}

TEST(HumanoidMeshTest, EachBlendShapeSwellsOnlyItsOwnRegionAlongTheNormals) {
    const HumanoidMeshData data = BuildHumanoidMesh();
    const Mesh& mesh = *data.mesh;
    // The position in this list is also the value that bone.region is compared with below, so the
    // names, the shapes and the regions have to keep the same order.
    const char* names[] = {"HandLeft", "HandRight", "LegRight", "LegLeft", "Head", "Torso"};
    ASSERT_EQ(mesh.BlendShapeCount(), 6);
    for (int shape = 0; shape < 6; ++shape) {
        SCOPED_TRACE(names[shape]);
        EXPECT_EQ(mesh.GetBlendShapeName(shape), names[shape]);
        const BlendShapeFrame& frame = mesh.BlendShapes()[static_cast<std::size_t>(shape)].frames.at(0);
        // The frame carries its own vertex numbers, so its deltas are spread over a full array in
        // which a vertex it does not list stays at zero.
        std::vector<Vector3> delta(static_cast<std::size_t>(mesh.VertexCount()), Vector3(0.0f));
        for (std::size_t k = 0; k < frame.vertices.size(); ++k)
            delta[frame.vertices[k]] = frame.deltaPositions[k];
        int moved = 0;
        for (std::size_t v = 0; v < delta.size(); ++v) {
            const HumanoidBone& bone = HumanoidBones()[static_cast<std::size_t>(data.vertexBone[v])];
            const bool own = static_cast<int>(bone.region) == shape;
            if (!own) {
                // An exact comparison is right here, since a vertex of another region must not be
                // moved even slightly.
                ASSERT_EQ(delta[v], Vector3(0.0f)) << "vertex " << v << " of " << bone.name;
                continue;
            }
            ++moved;
            const float outward = glm::dot(delta[v], mesh.Normals()[v]);
            ASSERT_GT(outward, 0.2f * bone.radius) << "vertex " << v;
            // The part along a unit normal equals the full length only if the delta points the
            // same way: a delta of (3, 4, 0) against (0, 1, 0) would give 4 against 5.
            ASSERT_NEAR(outward, glm::length(delta[v]), 1e-5f) << "along the normal";
        }
        // A region that no bone belongs to would pass the loop with nothing checked, so a minimum
        // number of moved vertices is required.
        EXPECT_GT(moved, 50);
    }
}

TEST_F(HumanoidMeshFixture, AContentFileBuildsTheHumanoidWhenItWakes) {
    ComponentRegistry registry;
    // Has to come before the load, which resolves the type name "Humanoid" in the text through
    // this registry.
    RegisterContentComponents(registry);
    const std::string text =
        R"({"kind": "scene", "objects": [{"name": "Enemy", "transform": {"position": [1, 0, 4]},
        "components": [{"type": "Humanoid", "fields": {"_bodyColor": [0.2, 0.3, 0.9], "_kinematicBones": true}}]}]})";
    // The lambda refers to text and registry instead of copying them, so both have to stay alive
    // until the load has run.
    engine.Scenes().SetBuildList({{"Level", [&](Scene& scene, std::string& error) {
                                       std::vector<std::string> errors;
                                       const bool ok = SceneFile::LoadText(text, "Level.json", scene, nullptr,
                                                                           registry, errors);
                                       // Gathers the loader's separate messages in the one string
                                       // that the scene list passes in.
                                       for (const auto& e : errors)
                                           error += e + "\n";
                                       return ok;
                                   }}});
    ASSERT_TRUE(engine.Scenes().LoadNow(0)) << ::testing::PrintToString(log.Texts(LogLevel::Error));
    GameObject* enemy = Named("Enemy");
    ASSERT_NE(enemy, nullptr);
    const auto* humanoid = enemy->GetComponent<Humanoid>();
    ASSERT_NE(humanoid, nullptr);
    // No step has run since the load, so the build has to be complete once LoadNow returns.
    EXPECT_TRUE(humanoid->IsBuilt());
    Transform* hips = enemy->GetTransform().Find("Armature/Hips");
    ASSERT_NE(hips, nullptr);
    // The file puts the object at x = 1, so hips at 1 show that the bones were built under the
    // placed object and not at the origin.
    EXPECT_NEAR(hips->Position().x, 1.0f, 1e-5f);
    EXPECT_NE(enemy->GetTransform().Find("Armature/Hips/Spine/Chest/Head"), nullptr);
    const auto* skin =
        enemy->GetTransform().Find("Body")->GetGameObject().GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Bones().size(), HumanoidBones().size());
    // Fatal, because the next line reads materials 0 and 1.
    ASSERT_EQ(skin->MaterialCount(), 2);
    EXPECT_NE(skin->SharedMaterials()[0], skin->SharedMaterials()[1]) << "the face has its own material";
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << ::testing::PrintToString(log.Texts(LogLevel::Error));
}

}  // namespace
}  // namespace daub::content
