// Blend shapes and skinning: the deformed mesh, its pixels and texture-space draws of the pose.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace daub::testing {
namespace {

// A bar from x = 0 to 2, y -0.25..0.25, facing -Z; columns every 0.5.
std::shared_ptr<Mesh> MakeBar() {
    // Vertices are stored column by column, bottom before top, so the index is 2 * column + row.
    // The tests rely on this: vertex 1 is the top of the left end at (0, 0.25) and vertex 9 the
    // top of the right end at (2, 0.25).
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<BoneWeight> w;
    for (int c = 0; c <= 4; ++c)
        for (int r = 0; r < 2; ++r) {
            const float x = c * 0.5f;
            v.push_back({x, r == 0 ? -0.25f : 0.25f, 0});
            // u runs from 0 to 1 along the bar and v from bottom to top, so each point has its own
            // place in texture space.
            uv.push_back({x / 2.0f, static_cast<float>(r)});
            BoneWeight bw;
            // The column at x = 1 is the joint and is shared half and half by both bones. Columns
            // to its left follow bone 0 and those to its right bone 1, the order in which the
            // bones are later passed to SetBones.
            if (c == 2) {
                bw.boneIndex = {0, 1, 0, 0};
                bw.weight = {0.5f, 0.5f, 0, 0};
            } else {
                bw.boneIndex = {c < 2 ? 0 : 1, 0, 0, 0};
                bw.weight = {1, 0, 0, 0};
            }
            w.push_back(bw);
        }
    std::vector<std::uint32_t> t;
    for (std::uint32_t c = 0; c < 4; ++c) {
        const std::uint32_t a = c * 2;  // bottom-left, top-left, top-right, bottom-right: clockwise
        // Two triangles per cell; the first cell gives 0, 1, 3 and 0, 3, 2. Five columns make four
        // cells, so the loop ends before the last column.
        t.insert(t.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Bar");
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(t, 0);
    // Needs both the vertices and the triangles, so it comes after them.
    mesh->RecalculateNormals();
    mesh->SetBoneWeights(w);
    return mesh;
}

class SkinningTest : public RenderTest {
protected:
    // An "Arm" object with bones Upper (at the origin) and Lower (at x = 1, its child).
    SkinnedMeshRenderer& MakeArm(const Color& color) {
        GameObject& arm = Create("Arm");
        GameObject& upper = Create("Upper", &arm.GetTransform());
        GameObject& lower = Create("Lower", &upper.GetTransform());
        // The rest pose must be complete before the bind poses are read below.
        lower.GetTransform().SetLocalPosition({1, 0, 0});
        auto mesh = MakeBar();
        // A bind pose is the bone's inverse matrix at rest. Multiplied by the bone's current
        // matrix it gives identity while nothing has moved, so the bar keeps its modelled shape.
        // Reading it after a bone had turned would build that turn into the rest shape. The order
        // must match SetBones.
        mesh->SetBindPoses(
            {upper.GetTransform().WorldToLocalMatrix(), lower.GetTransform().WorldToLocalMatrix()});
        auto& skin = arm.AddComponent<SkinnedMeshRenderer>();
        skin.SetSharedMesh(mesh);
        skin.SetBones({Ref<Transform>(upper.GetTransform()), Ref<Transform>(lower.GetTransform())});
        skin.SetRootBone(&upper.GetTransform());
        skin.SetSharedMaterial(UnlitMaterial(color));
        return skin;
    }
    // Index 1 is Lower because MakeArm lists it second.
    static Transform& Lower(SkinnedMeshRenderer& skin) { return *skin.Bones()[1]; }
};

TEST_F(SkinningTest, ASkinnedMeshFollowsItsBonesOnScreenAndWhenBaked) {
    Camera& camera = MakeCamera({1, 0.5f, -4}, {1, 0.5f, 0});
    SkinnedMeshRenderer& skin = MakeArm(Color::Red());
    Step();
    // At rest this point lies on the half that follows the lower bone, and the next one lies above
    // the bar.
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.75f, 0, 0}), Color::Red()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.0f, 0.85f, 0}), Color::Black()));

    // Turns the lower half upwards about the joint at (1, 0). It then covers x from 0.75 to 1.25
    // up to y = 1, so the two probes swap colours.
    Lower(skin).SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.75f, 0, 0}), Color::Black()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.0f, 0.85f, 0}), Color::Red()));

    Mesh baked;
    skin.BakeMesh(baked);
    ASSERT_EQ(baked.VertexCount(), 10);
    // Relative to the joint the corner is (1, 0.25). A quarter turn makes that (-0.25, 1), and
    // adding the joint gives (0.75, 1).
    EXPECT_LT(glm::distance(baked.Vertices()[9], Vector3(0.75f, 1.0f, 0)), 1e-4f);  // (2, 0.25) turned up
    EXPECT_LT(glm::distance(baked.Vertices()[1], Vector3(0.0f, 0.25f, 0)), 1e-4f);  // on the upper bone
    // The turn is about the Z axis, so a normal along -Z must stay as it is.
    EXPECT_LT(glm::distance(baked.Normals()[9], Vector3(0, 0, -1)), 1e-4f);
}

TEST_F(SkinningTest, BoundsFollowTheBonesSoAnArmMovedAwayIsNoLongerVisible) {
    MakeCamera({1, 0.5f, -4}, {1, 0.5f, 0});
    SkinnedMeshRenderer& skin = MakeArm(Color::Red());
    Step();
    EXPECT_TRUE(skin.IsVisible());
    // Moves the upper bone and, with it, its child, while the Arm object stays at the origin.
    // Bounds taken from the object's own transform would still be in view.
    skin.Bones()[0]->SetPosition({0, 50, 0});
    Step();
    EXPECT_FALSE(skin.IsVisible());
    // The moved bar spans x from 0 to 2 and y from 49.75 to 50.25, so both points below lie within
    // it.
    const Bounds b = skin.WorldBounds();
    EXPECT_TRUE(b.Contains({2, 50, 0}) && b.Contains({0, 49.8f, 0})) << b.center.y;
}

// The shader lays the mesh out by its UVs and writes the position as colour, 0.1 * coordinate +
// 0.5. A texel near u = 1 thus tells where the far end of the arm is.
TEST_F(SkinningTest, ATextureSpaceDrawSeesTheCurrentPose) {
    SkinnedMeshRenderer& skin = MakeArm(Color::Red());
    auto paint = std::make_shared<Material>(Shader::FromSource(kUVSpaceShader, "uv.shader"));
    paint->SetColor("_Color", Color::White());
    auto target = std::make_shared<RenderTexture>(32, 8);
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    // Recorded once and executed twice. The second run must show the new pose, so the pose has to
    // be taken at execution and not at recording.
    cmd.DrawRenderer(skin, paint, 0, 0);
    auto farEnd = [&] {
        Graphics::ExecuteCommandBuffer(cmd);
        std::vector<Color> out;
        // Texel 31 of 32 has its centre at u = 0.984, or x = 1.97, and row 4 of 8 lies at y =
        // 0.03. The tolerance of 0.02 covers the distance to the ideal end point (2, 0).
        EXPECT_TRUE(Graphics::ReadPixels(*target, {31, 4, 1, 1}, out));
        return out.at(0);
    };
    const Color straight = farEnd();
    EXPECT_NEAR(straight.r, 0.1f * 2.0f + 0.5f, 0.02f);
    EXPECT_NEAR(straight.g, 0.5f, 0.02f);
    // No frame is stepped between this turn and the next draw, so the draw itself must bring the
    // skinning up to date. The end moves from (2, 0) to (1, 1), giving 0.6 in both channels.
    Lower(skin).SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    const Color bent = farEnd();
    EXPECT_NEAR(bent.r, 0.1f * 1.0f + 0.5f, 0.02f);
    EXPECT_NEAR(bent.g, 0.1f * 1.0f + 0.5f, 0.02f);
}

TEST_F(SkinningTest, AnInstantiatedCharacterIsSkinnedToItsOwnBones) {
    SkinnedMeshRenderer& original = MakeArm(Color::Red());
    SkinnedMeshRenderer& copy = Instantiate(original);
    // The copied bone list must point at the copied bones. If it still held the original's, both
    // arms would bend together.
    ASSERT_NE(copy.Bones()[1].Get(), original.Bones()[1].Get());
    EXPECT_TRUE(copy.Bones()[1]->IsChildOf(copy.GetTransform()));
    // Only the original is bent, so the copy's corner must stay at its rest position (2, 0.25).
    Lower(original).SetLocalRotation(Quat::AngleAxis(90, {0, 0, 1}));
    Mesh a, b;
    original.BakeMesh(a);
    copy.BakeMesh(b);
    EXPECT_LT(glm::distance(a.Vertices()[9], Vector3(0.75f, 1.0f, 0)), 1e-4f);
    EXPECT_LT(glm::distance(b.Vertices()[9], Vector3(2.0f, 0.25f, 0)), 1e-4f);
}

TEST_F(SkinningTest, BlendShapeWeightsMoveVerticesByFrameAndBeyondTheLastFrame) {
    GameObject& object = Create("Blob");
    auto mesh = MakeQuad(1.0f);
    const std::vector<Vector3> right(4, Vector3(1.5f, 0, 0));
    // Only vertex 0 has a delta in "Up". Vertex 3 is therefore moved by "Right" alone, which the
    // loop checks separately.
    std::vector<Vector3> up(4, Vector3(0.0f)), upMore(4, Vector3(0.0f));
    up[0] = {0, 1, 0};
    upMore[0] = {0, 3, 0};
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Right", 100, right));
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Up", 50, up));
    // A name already in use adds a frame to that shape, so the mesh ends up with two shapes:
    // "Right" is 0 and "Up" is 1.
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Up", 100, upMore));
    auto& skin = object.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    struct Case {
        float right, up;
        Vector3 vertex0;
    };
    const Vector3 base = mesh->Vertices()[0];
    // Below the first frame the delta is scaled from zero: weight 25 of 50 gives half of 1.
    // Between frames it is interpolated: 75 lies midway between 1 and 3 and gives 2. Past the last
    // frame it goes on growing: 150 gives 1.5 * 1.5 = 2.25.
    const Case cases[] = {{0, 0, base},
                          {100, 0, base + Vector3(1.5f, 0, 0)},
                          {50, 0, base + Vector3(0.75f, 0, 0)},
                          {150, 0, base + Vector3(2.25f, 0, 0)},  // not clamped
                          {0, 25, base + Vector3(0, 0.5f, 0)},    // half way to the first frame
                          {0, 75, base + Vector3(0, 2.0f, 0)},    // between the frames
                          {0, 100, base + Vector3(0, 3.0f, 0)}};
    for (const Case& c : cases) {
        skin.SetBlendShapeWeight(0, c.right);
        skin.SetBlendShapeWeight(1, c.up);
        EXPECT_EQ(skin.GetBlendShapeWeight(0), c.right);
        // The deltas are applied to the baked copy; the shared mesh keeps its vertices, which is
        // why they can serve as the reference in each case.
        Mesh baked;
        skin.BakeMesh(baked);
        EXPECT_LT(glm::distance(baked.Vertices()[0], c.vertex0), 1e-5f) << c.right << " " << c.up;
        EXPECT_LT(glm::distance(baked.Vertices()[3], mesh->Vertices()[3] + right[3] * (c.right / 100.0f)),
                  1e-5f);
    }
    // Valid indices are 0 and 1, so 2 is the first one past the end. It is reported with the
    // object's name and the number of shapes.
    skin.SetBlendShapeWeight(2, 10);
    skin.SetBlendShapeWeight(-1, 10);
    EXPECT_EQ(log.Count(LogLevel::Error, "SkinnedMeshRenderer 'Blob': no blend shape 2 (the mesh has 2)"), 1);
}

TEST_F(SkinningTest, ABlendShapeAtFullWeightMovesWhatIsDrawn) {
    // Aimed midway between the quad's two positions, so both probes are in view before and after
    // the move.
    Camera& camera = MakeCamera({0.75f, 0, -4}, {0.75f, 0, 0});
    GameObject& object = Create("Blob");
    auto mesh = MakeQuad(1.0f);
    // The shift of 1.5 is larger than the quad, so the old and new places do not overlap and each
    // probe sees just one of them.
    ASSERT_TRUE(mesh->AddBlendShapeFrame("Right", 100, std::vector<Vector3>(4, Vector3(1.5f, 0, 0))));
    auto& skin = object.AddComponent<SkinnedMeshRenderer>();
    skin.SetSharedMesh(mesh);
    skin.SetSharedMaterial(UnlitMaterial(Color::Green()));
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Green()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.5f, 0, 0}), Color::Black()));
    skin.SetBlendShapeWeight(0, 100);
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Black()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.5f, 0, 0}), Color::Green()));
}

}  // namespace
}  // namespace daub::testing
