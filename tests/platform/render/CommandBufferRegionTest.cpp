// Command buffers that touch part of a target: scissored draws and blits, rectangle copies and
// draws of a chosen set of a renderer's triangles.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace daub::testing {
namespace {

// With no depth test, depth write or culling, the texels a draw covers take _Color whatever was
// there before, so only the scissor or the shape drawn limits the result.
constexpr const char* kFill = R"(@shader Test/Fill
@ztest Always
@zwrite Off
@cull Off
@pass Fill
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform vec4 _Color;
out vec4 o_Color;
void main() { o_Color = _Color; }
)";

// Output 0 red, output 1 green, over the whole target.
constexpr const char* kTwoOutputs = R"(@shader Test/TwoOutputs
@ztest Always
@zwrite Off
@cull Off
@pass Both
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform vec4 _Color;
layout(location = 0) out vec4 o_Color;
layout(location = 1) out vec4 o_Second;
void main() {
    o_Color = _Color;
    o_Second = vec4(0.0, 1.0, 0.0, 1.0);
}
)";

// The tests fill a target with known colours, run a list that should touch part of it, then count
// the texels that differ from a rectangle of one colour on a ground of another.
class CommandBufferRegionTest : public RenderTest {
protected:
    std::shared_ptr<Material> Make(const char* source, const Color& color) {
        auto shader = Shader::FromSource(source, "test.shader");
        // Prewarm is called here so that a shader that does not build is reported in this helper.
        // EXPECT is used because ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(shader && shader->Prewarm());
        auto material = std::make_shared<Material>(shader);
        material->SetColor("_Color", color);
        return material;
    }
    // Whether every texel of `texels` (width w) is `inside` within the rectangle and `outside` elsewhere.
    static int Mismatches(const std::vector<Color>& texels, int w, const RectInt& r, const Color& inside,
                          const Color& outside) {
        // Counts the wrong texels, so 0 means the whole image is right. Passing the same colour
        // for inside and outside checks for one flat colour, and then the rectangle has no effect.
        int bad = 0;
        for (int i = 0; i < static_cast<int>(texels.size()); ++i) {
            // Texels come row by row: at width 16, index 35 is column 3, row 2.
            const int x = i % w, y = i / w;
            // The far edges are left out: {3, 2, 5, 7} covers columns 3 to 7 and rows 2 to 8. An
            // empty rectangle has no inside, so all texels are compared with the outside colour.
            const bool in = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            // Half a step of an 8-bit channel, so a stored value may be off by rounding but not by
            // a whole level.
            bad += Near(texels[static_cast<std::size_t>(i)], in ? inside : outside, 0.5f / 255.0f) ? 0 : 1;
        }
        return bad;
    }
};

TEST_F(CommandBufferRegionTest, ScissorLimitsBlitsAndClearsUntilTurnedOffAndEndsWithTheList) {
    auto target = std::make_shared<RenderTexture>(16, 12);
    const RectInt rect{3, 2, 5, 7};
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    // Runs before the scissor is on, so the whole target starts black.
    cmd.ClearRenderTarget(false, true, Color::Black());
    cmd.EnableScissorRect(rect);
    // Blue should be hidden by the red blit that follows. Blue outside the rectangle would mean
    // that the clear ignored the scissor, and red there that the blit did.
    cmd.ClearRenderTarget(false, true, Color::Blue());
    cmd.Blit(RenderTargetIdentifier(std::shared_ptr<Texture>()), RenderTargetIdentifier(target),
             Make(kFill, Color::Red()));
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(Mismatches(ReadAll(*target), 16, rect, Color::Red(), Color::Black()), 0);

    // The scissor did not outlive the list: a later list fills the whole target.
    CommandBuffer next;
    next.Blit(RenderTargetIdentifier(std::shared_ptr<Texture>()), RenderTargetIdentifier(target),
              Make(kFill, Color::Green()));
    Graphics::ExecuteCommandBuffer(next);
    EXPECT_EQ(Mismatches(ReadAll(*target), 16, rect, Color::Green(), Color::Green()), 0);

    CommandBuffer off;
    // If turning the scissor off had no effect, only texel (0, 0) would turn white and the rest
    // would keep the green of the list before.
    off.EnableScissorRect({0, 0, 1, 1});
    off.DisableScissorRect();
    off.SetRenderTarget(RenderTargetIdentifier(target));
    off.ClearRenderTarget(false, true, Color::White());
    Graphics::ExecuteCommandBuffer(off);
    EXPECT_EQ(Mismatches(ReadAll(*target), 16, rect, Color::White(), Color::White()), 0);
}

TEST_F(CommandBufferRegionTest, CopyTextureCopiesExactlyTheRectangleClippedToTheTexture) {
    auto source = std::make_shared<RenderTexture>(16, 12);
    auto dest = std::make_shared<RenderTexture>(16, 12);
    CommandBuffer fill;
    fill.SetRenderTarget(RenderTargetIdentifier(source));
    // These are whole 8-bit levels (51, 102, 153 and 204 of 255), so storing them loses nothing.
    fill.ClearRenderTarget(false, true, Color(0.2f, 0.4f, 0.6f, 0.8f));
    fill.SetRenderTarget(RenderTargetIdentifier(dest));
    fill.ClearRenderTarget(false, true, Color::Black());
    Graphics::ExecuteCommandBuffer(fill);

    struct Case {
        RectInt asked, copied;
    };
    // The second rectangle runs over two edges. Columns 12 to 21 are cut to 12 to 15, a width of
    // 4, and rows -4 to 1 are cut to 0 and 1, a height of 2.
    for (const Case& c : {Case{{3, 2, 5, 7}, {3, 2, 5, 7}}, Case{{12, -4, 10, 6}, {12, 0, 4, 2}}}) {
        CommandBuffer clear;
        clear.SetRenderTarget(RenderTargetIdentifier(dest));
        // Wipes what the case before copied. It has to come before the scissor, which would hold
        // the clear to one texel.
        clear.ClearRenderTarget(false, true, Color::Black());
        // The scissor must not cut the copy.
        clear.EnableScissorRect({0, 0, 1, 1});
        // Texel (0, 0), the only one the scissor lets through, lies outside both rectangles, so a
        // copy that obeyed it would leave the target black.
        clear.CopyTexture(RenderTargetIdentifier(source), RenderTargetIdentifier(dest), c.asked);
        Graphics::ExecuteCommandBuffer(clear);
        EXPECT_EQ(Mismatches(ReadAll(*dest), 16, c.copied, Color(0.2f, 0.4f, 0.6f, 0.8f), Color::Black()), 0)
            << c.asked.x << "," << c.asked.y;
    }
}

TEST_F(CommandBufferRegionTest, CopyTextureRefusesTexturesOfDifferentSizes) {
    auto source = std::make_shared<RenderTexture>(16, 12);
    auto dest = std::make_shared<RenderTexture>(8, 8);
    CommandBuffer cmd;
    // The rectangle fits within both textures, so their sizes alone are the reason for the
    // refusal.
    cmd.CopyTexture(RenderTargetIdentifier(source), RenderTargetIdentifier(dest), {0, 0, 4, 4});
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "CopyTexture needs two colour render textures of one size and format"), 1);
}

TEST_F(CommandBufferRegionTest, ATextureFirstMadeInsideADrawLeavesTheTargetAndScissorAlone) {
    // Sampling a released render texture makes it again, blank, while the draw is being set up.
    auto sampled = std::make_shared<RenderTexture>(8, 8);
    sampled->Create();
    sampled->Release();
    // The sample is added to green, so a blank texture leaves the output at exactly green. The
    // shader has no _Color, so the colour given to Make has no effect on the result.
    auto material = Make(R"(@shader Test/SampleFill
@ztest Always
@zwrite Off
@cull Off
@pass Fill
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _Sampled;
out vec4 o_Color;
void main() { o_Color = vec4(0.0, 1.0, 0.0, 1.0) + texture(_Sampled, vec2(0.5)); }
)",
                         Color::White());
    material->SetTexture("_Sampled", sampled);
    auto target = std::make_shared<RenderTexture>(16, 12);
    const RectInt rect{2, 3, 6, 4};
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    cmd.ClearRenderTarget(false, true, Color::Black());
    cmd.EnableScissorRect(rect);
    cmd.Blit(RenderTargetIdentifier(std::shared_ptr<Texture>()), RenderTargetIdentifier(target), material);
    Graphics::ExecuteCommandBuffer(cmd);
    // Making the texture has to leave the bound target and the scissor as they were. Otherwise the
    // green would miss the target or spread beyond the rectangle.
    EXPECT_EQ(Mismatches(ReadAll(*target), 16, rect, Color::Green(), Color::Black()), 0);
    // The remade texture must still be blank, which also shows that the draw did not land in it.
    EXPECT_EQ(Mismatches(ReadAll(*sampled), 8, {}, Color::Clear(), Color::Clear()), 0);
}

TEST_F(CommandBufferRegionTest, DrawRendererTrianglesDrawsOnlyTheGivenTrianglesOfTheCurrentVertices) {
    // A quad whose two triangles cover the lower-right and upper-left halves of the target.
    MeshRenderer& quad = MakeRenderer("Quad", MakeQuad(2.0f), UnlitMaterial(Color::Red()), {0.5f, 0, 0});
    auto paint = Make(kUVSpaceShader, Color::White());
    const auto& tris = quad.GetComponent<MeshFilter>()->SharedMesh()->Triangles(0);
    // Has to stop the test on failure, because the range taken from index 3 on relies on there
    // being six indices.
    ASSERT_EQ(tris.size(), 6u);
    auto target = std::make_shared<RenderTexture>(16, 16);
    auto whole = std::make_shared<RenderTexture>(16, 16);
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    // The last three indices are the second triangle. They are copied into a shared vector that
    // the command can hold until the list is run.
    cmd.DrawRendererTriangles(quad, paint, 0, 0,
                              std::make_shared<std::vector<std::uint32_t>>(tris.begin() + 3, tris.end()));
    cmd.SetRenderTarget(RenderTargetIdentifier(whole));
    // The same renderer drawn whole, as the reference for the partial draw.
    cmd.DrawRenderer(quad, paint, 0, 0);
    Graphics::ExecuteCommandBuffer(cmd);

    const std::vector<Color> part = ReadAll(*target), all = ReadAll(*whole);
    int drawn = 0, blank = 0, differ = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
        // Neither target is cleared in the list, so alpha 0 marks a texel that was never drawn.
        if (part[i].a == 0.0f) {
            ++blank;
            continue;
        }
        ++drawn;
        // A texel of the chosen triangle is exactly what the whole draw gives there.
        differ += part[i] == all[i] ? 0 : 1;
    }
    // Each triangle covers about half of the 256 texels, near 128; 100 leaves room for the
    // diagonal.
    EXPECT_GT(drawn, 100);
    EXPECT_GT(blank, 100);
    EXPECT_EQ(differ, 0);

    const Mesh* mesh = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    // Starts as all zeros, so a matrix that was not filled in would fail the check on its
    // translation.
    Matrix4x4 model(0.0f);
    ASSERT_TRUE(quad.DrawnVertices(mesh, positions, model));
    EXPECT_EQ(positions->size(), 4u);
    // The matrix is stored by columns and the fourth one holds the translation, here the quad's
    // position.
    EXPECT_EQ(Vector3(model[3]), Vector3(0.5f, 0, 0));
}

TEST_F(CommandBufferRegionTest, SkinnedRendererReportsItsPosedVerticesInWorldSpace) {
    GameObject& object = CreateGameObject("Skinned");
    GameObject& bone = CreateGameObject("Bone");
    bone.GetTransform().SetPosition({0, 3, 0});
    // A copy of the quad's mesh, so the bone data is added to this one alone.
    auto mesh = std::make_shared<Mesh>(*MakeQuad(2.0f));
    // All four vertices follow bone 0 with full weight, so the pose moves them as one.
    mesh->SetBoneWeights(std::vector<BoneWeight>(4, BoneWeight{{0, 0, 0, 0}, {1, 0, 0, 0}}));
    // An identity bind pose puts the bone's rest place at the origin, so a bone at height 3 lifts
    // the vertices by 3.
    mesh->SetBindPoses({Matrix4x4(1.0f)});
    auto& skinned = object.AddComponent<SkinnedMeshRenderer>();
    skinned.SetSharedMesh(mesh);
    skinned.SetBones({Ref<Transform>(&bone.GetTransform())});
    const Mesh* drawn = nullptr;
    const std::vector<Vector3>* positions = nullptr;
    Matrix4x4 model(0.0f);
    ASSERT_TRUE(skinned.DrawnVertices(drawn, positions, model));
    EXPECT_EQ(drawn, mesh.get());
    // The positions already include the bone's placement in the world. Any other matrix here would
    // move them a second time.
    EXPECT_EQ(model, Matrix4x4(1.0f));
    EXPECT_FLOAT_EQ((*positions)[0].y, mesh->Vertices()[0].y + 3.0f);
}

TEST_F(CommandBufferRegionTest, TwoTargetsTakeOneOutputEachUntilATargetOfItsOwnComes) {
    auto first = std::make_shared<RenderTexture>(16, 12);
    auto second = std::make_shared<RenderTexture>(16, 12);
    auto both = Make(kTwoOutputs, Color::Red());
    const RectInt all{0, 0, 16, 12};
    // Sets both targets back to blue between the steps and checks that one clear reaches both, so
    // a colour left from an earlier draw can't pass for a new one.
    auto blank = [&] {
        CommandBuffer clear;
        clear.SetRenderTarget(RenderTargetIdentifier(first), RenderTargetIdentifier(second));
        clear.ClearRenderTarget(false, true, Color::Blue());  // clears both
        Graphics::ExecuteCommandBuffer(clear);
        EXPECT_EQ(Mismatches(ReadAll(*first), 16, all, Color::Blue(), Color::Blue()), 0);
        EXPECT_EQ(Mismatches(ReadAll(*second), 16, all, Color::Blue(), Color::Blue()), 0);
    };
    blank();
    CommandBuffer paired;
    paired.SetRenderTarget(RenderTargetIdentifier(first), RenderTargetIdentifier(second));
    // CurrentActive keeps the pair that was just set; naming a target here would replace it.
    // Output 0 goes to the first target and output 1 to the second.
    paired.Blit(RenderTargetIdentifier(std::shared_ptr<Texture>()),
                RenderTargetIdentifier(BuiltinRenderTextureType::CurrentActive), both);
    Graphics::ExecuteCommandBuffer(paired);
    EXPECT_EQ(Mismatches(ReadAll(*first), 16, all, Color::Red(), Color::Red()), 0);
    EXPECT_EQ(Mismatches(ReadAll(*second), 16, all, Color::Green(), Color::Green()), 0);

    // A target set on its own ends the pairing: the second keeps what it had.
    blank();
    CommandBuffer single;
    single.SetRenderTarget(RenderTargetIdentifier(first), RenderTargetIdentifier(second));
    single.SetRenderTarget(RenderTargetIdentifier(first));
    single.DrawMesh(MakeQuad(2.0f), Matrix4x4(1.0f), both, 0, 0);
    Graphics::ExecuteCommandBuffer(single);
    // Red in the first target shows that the draw took place, which gives meaning to the second
    // one staying blue.
    EXPECT_EQ(Mismatches(ReadAll(*first), 16, all, Color::Red(), Color::Red()), 0);
    EXPECT_EQ(Mismatches(ReadAll(*second), 16, all, Color::Blue(), Color::Blue()), 0);

    // The second made anew on the GPU (its old storage freed, its id free to be handed out again) is the one
    // drawn into.
    second->Release();
    auto third = std::make_shared<RenderTexture>(16, 12);  // may take the freed id
    // Has to be created between the release and the new creation of the second target, as only
    // then can it take the freed id.
    third->Create();
    ASSERT_TRUE(second->Create());
    CommandBuffer again;
    again.SetRenderTarget(RenderTargetIdentifier(first), RenderTargetIdentifier(second));
    again.DrawMesh(MakeQuad(2.0f), Matrix4x4(1.0f), both, 0, 0);
    Graphics::ExecuteCommandBuffer(again);
    EXPECT_EQ(Mismatches(ReadAll(*second), 16, all, Color::Green(), Color::Green()), 0);
    // A pairing remembered by the old id could have drawn the green into this texture instead.
    EXPECT_EQ(Mismatches(ReadAll(*third), 16, all, Color::Clear(), Color::Clear()), 0);
}

TEST_F(CommandBufferRegionTest, TwoTargetsOfDifferentSizesAreRefusedAndNothingIsDrawn) {
    auto first = std::make_shared<RenderTexture>(16, 12);
    // Only the width differs, which is enough for the pair to be refused.
    auto second = std::make_shared<RenderTexture>(8, 12);
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(first), RenderTargetIdentifier(second));
    cmd.DrawMesh(MakeQuad(2.0f), Matrix4x4(1.0f), Make(kTwoOutputs, Color::Red()), 0, 0);
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be drawn together"), 1);
    // The first target would be valid on its own, yet it must stay blank too: the draw is dropped
    // as a whole and not sent to one of the two.
    EXPECT_EQ(Mismatches(ReadAll(*first), 16, {0, 0, 16, 12}, Color::Clear(), Color::Clear()), 0);
    EXPECT_EQ(Mismatches(ReadAll(*second), 8, {0, 0, 8, 12}, Color::Clear(), Color::Clear()), 0);
}

}  // namespace
}  // namespace daub::testing
