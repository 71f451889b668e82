// Command buffers drawing into render textures: texture-space draws of renderers, blits,
// temporaries and globals.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Texture2D.h"

namespace daub::testing {
namespace {

// The alpha output carries the source's width, which is z of the texel size, divided by 100: a
// source 4 wide gives 0.04 and one 8 wide gives 0.08. One draw thus checks both the sampled colour
// and the size passed along with it.
constexpr const char* kInvert = R"(@shader Test/Invert
@ztest Always
@zwrite Off
@cull Off
@pass Invert
@vertex
out vec2 v_UV;
void main() { v_UV = a_UV0; gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    o_Color = vec4(1.0 - c.rgb, _MainTex_TexelSize.z / 100.0);
}
)";

// Samples the global "_Sampled" texture.
constexpr const char* kSampleGlobal = R"(@shader Test/SampleGlobal
@ztest Always
@zwrite Off
@pass Sample
@vertex
out vec2 v_UV;
void main() { v_UV = a_UV0; gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _Sampled;
uniform float _Scale;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_Sampled, v_UV) * _Scale; }
)";

// The tests record a list, run it and read single texels or the whole target back. Values that a
// shader needs are set by each test, on the material, in a property block or as globals.
class CommandBufferTest : public RenderTest {
protected:
    std::shared_ptr<Material> Make(const char* source) {
        auto shader = Shader::FromSource(source, "test.shader");
        EXPECT_TRUE(shader && shader->Prewarm());
        return std::make_shared<Material>(shader);
    }
    // Reads a single texel. If nothing comes back, the result is -1 in all channels, which no
    // expected colour here is near.
    Color At(RenderTexture& rt, int x, int y) {
        std::vector<Color> out;
        EXPECT_TRUE(Graphics::ReadPixels(rt, {x, y, 1, 1}, out));
        return out.empty() ? Color(-1, -1, -1, -1) : out[0];
    }
};

TEST_F(CommandBufferTest, DrawRendererUsesTheRendererWhereItIsNowAndValuesAtExecution) {
    MeshRenderer& quad = MakeRenderer("Quad", MakeQuad(2.0f), UnlitMaterial(Color::Red()), {1, 2, 3});
    auto paint = Make(kUVSpaceShader);
    auto target = std::make_shared<RenderTexture>(32, 32);
    CommandBuffer cmd("paint");
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    cmd.ClearRenderTarget(true, true, Color::Clear());
    cmd.DrawRenderer(quad, paint, 0, 0);
    paint->SetColor("_Color", Color::White());  // after recording: the run sees it

    Graphics::ExecuteCommandBuffer(cmd);
    // The expected colours follow 0.5 + position / 10, times _Color: the centre at (1, 2, 3) gives
    // 0.6, 0.7, 0.8. The corner of the quad at (0, 1, 3) gives 0.5, 0.6, 0.8. Texel centres lie
    // slightly off these points, which the wider tolerance allows for.
    EXPECT_TRUE(Near(At(*target, 16, 16), {0.6f, 0.7f, 0.8f, 1.0f}, 0.02f)) << ToString(At(*target, 16, 16));
    EXPECT_TRUE(Near(At(*target, 0, 0), {0.5f, 0.6f, 0.8f, 1.0f}, 0.02f)) << ToString(At(*target, 0, 0));

    quad.GetTransform().SetPosition({-2, 0, 0});
    paint->SetColor("_Color", Color(1, 1, 1, 0.5f));
    // The same list runs again without being recorded anew. It picks up the moved quad, where x =
    // -2 gives 0.3, and the new alpha of 0.5.
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_TRUE(Near(At(*target, 16, 16), {0.3f, 0.5f, 0.5f, 0.5f}, 0.02f)) << ToString(At(*target, 16, 16));
}

TEST_F(CommandBufferTest, DrawRendererAppliesTheRenderersPropertyBlock) {
    MeshRenderer& quad = MakeRenderer("Quad", MakeQuad(2.0f), UnlitMaterial(Color::Red()));
    auto paint = Make(kUVSpaceShader);
    paint->SetColor("_Color", Color::White());
    MaterialPropertyBlock block;
    // Differs from the material's white. At the origin white would give 0.5 in all three colour
    // channels, while the block's green leaves only the second.
    block.SetColor("_Color", Color(0, 1, 0, 1));
    quad.SetPropertyBlock(block);
    auto target = std::make_shared<RenderTexture>(8, 8);
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    cmd.DrawRenderer(quad, paint, 0, 0);
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_TRUE(Near(At(*target, 4, 4), {0.0f, 0.5f, 0.0f, 1.0f}, 0.02f)) << ToString(At(*target, 4, 4));
}

TEST_F(CommandBufferTest, BlitCopiesAndDrawsThroughAMaterialWithTheSourceAsMainTex) {
    auto source = std::make_shared<Texture2D>(4, 4);
    // Point filtering here and on the copy keeps texels from blending, so both results can be
    // compared texel by texel.
    source->SetFilter(FilterMode::Point);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source->SetPixel(x, y, Color(x / 3.0f, y / 3.0f, 0.25f, 1.0f));
    source->Apply();
    auto copy = std::make_shared<RenderTexture>(4, 4);
    copy->SetFilter(FilterMode::Point);
    auto inverted = std::make_shared<RenderTexture>(4, 4);

    CommandBuffer cmd;
    cmd.Blit(RenderTargetIdentifier(source), RenderTargetIdentifier(copy));
    // Reads what the blit before it wrote, so the order of the two matters.
    cmd.Blit(RenderTargetIdentifier(copy), RenderTargetIdentifier(inverted), Make(kInvert));
    Graphics::ExecuteCommandBuffer(cmd);

    const std::vector<Color> copied = ReadAll(*copy), flipped = ReadAll(*inverted);
    // Stops the test before the loops index into an image that is too short.
    ASSERT_EQ(copied.size(), 16u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const Color want(x / 3.0f, y / 3.0f, 0.25f, 1.0f);
            EXPECT_TRUE(Near(copied[static_cast<std::size_t>(y * 4 + x)], want)) << x << "," << y;
            // The inverting pass also sees the source's texel size (width 4).
            EXPECT_TRUE(
                Near(flipped[static_cast<std::size_t>(y * 4 + x)], {1 - want.r, 1 - want.g, 0.75f, 0.04f}))
                << x << "," << y << " " << ToString(flipped[static_cast<std::size_t>(y * 4 + x)]);
        }
}

TEST_F(CommandBufferTest, BlitOfATargetOntoItselfReadsTheOldContents) {
    auto target = std::make_shared<RenderTexture>(8, 8);
    CommandBuffer cmd;
    cmd.SetRenderTarget(RenderTargetIdentifier(target));
    cmd.ClearRenderTarget(false, true, Color(0.2f, 0.4f, 0.6f, 1.0f));
    // The target is both source and destination, so its old contents must be kept apart for
    // reading while it is drawn over. Inverting 0.2, 0.4, 0.6 once gives 0.8, 0.6, 0.4, and the
    // width of 8 gives alpha 0.08.
    cmd.Blit(RenderTargetIdentifier(target), RenderTargetIdentifier(target), Make(kInvert));
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_TRUE(Near(At(*target, 3, 3), {0.8f, 0.6f, 0.4f, 0.08f})) << ToString(At(*target, 3, 3));
}

TEST_F(CommandBufferTest, TemporaryTargetsAreGlobalTexturesUntilReleasedAndComeFromThePool) {
    // The same name as the sampler in kSampleGlobal. The material never gets a texture, so the
    // shader can find the temporary only as a global.
    const int tempId = Shader::PropertyToID("_Sampled");
    auto result = std::make_shared<RenderTexture>(8, 8);
    CommandBuffer cmd;
    cmd.GetTemporaryRT(tempId, 8, 8, 0, FilterMode::Point);
    cmd.SetRenderTarget(RenderTargetIdentifier(tempId));
    cmd.ClearRenderTarget(false, true, Color(0.5f, 0.25f, 1.0f, 1.0f));
    cmd.SetGlobalFloat("_Scale", 0.5f);
    // An empty source, because the shader reads _Sampled and not _MainTex. With the scale of 0.5
    // the cleared colour 0.5, 0.25, 1, 1 comes out as 0.25, 0.125, 0.5, 0.5.
    cmd.Blit(RenderTargetIdentifier(), RenderTargetIdentifier(result), Make(kSampleGlobal));
    EXPECT_EQ(Shader::GetGlobalTexture(tempId), nullptr);  // nothing happens while recording
    Graphics::ExecuteCommandBuffer(cmd);

    EXPECT_TRUE(Near(At(*result, 2, 2), {0.25f, 0.125f, 0.5f, 0.5f})) << ToString(At(*result, 2, 2));
    // The list has ended but the temporary is still set: it lives on across lists until one
    // releases it by its id.
    const auto temporary = std::dynamic_pointer_cast<RenderTexture>(Shader::GetGlobalTexture(tempId));
    ASSERT_NE(temporary, nullptr);
    EXPECT_EQ(temporary->Width(), 8);

    CommandBuffer release;
    release.ReleaseTemporaryRT(tempId);
    Graphics::ExecuteCommandBuffer(release);
    EXPECT_EQ(Shader::GetGlobalTexture(tempId), nullptr);
    // Asks for the same size, format, depth and filter as the released one, so the pool can hand
    // back that very object instead of making a new one.
    EXPECT_EQ(RenderTexture::GetTemporary({8, 8, RenderTextureFormat::ARGB32, 0}, FilterMode::Point),
              temporary);
    // Gives back what the check above took, so the pool does not end with a texture still on loan.
    RenderTexture::ReleaseTemporary(temporary);
}

TEST_F(CommandBufferTest, ATargetThatIsNoRenderTextureIsAnErrorAndDrawsNothing) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    CommandBuffer cmd;
    // A real texture, but one that can't be drawn into. The name in the next command belongs to no
    // texture at all, and each of the two causes one error.
    cmd.Blit(RenderTargetIdentifier(), RenderTargetIdentifier(texture));
    cmd.SetRenderTarget(RenderTargetIdentifier("_NoSuchTexture"));
    Graphics::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(log.Count(LogLevel::Error, "is not a render texture"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "CommandBuffer: the render target '_NoSuchTexture' is not a render texture"));
}

}  // namespace
}  // namespace daub::testing

namespace daub::testing {
namespace {

// Uses no fixture, since the buffers are only recorded and never run. The pool hands out
// references, so a caller gives a buffer back with Release and does not delete it.
TEST(CommandBufferPoolTest, AReleasedBufferIsHandedOutAgainEmptyAndRenamed) {
    CommandBuffer& first = CommandBufferPool::Get("Paint");
    // Puts a command into the buffer so that the later count of 0 shows it was emptied.
    first.ClearRenderTarget(true, true, Color::Black());
    CommandBuffer& second = CommandBufferPool::Get("Blur");
    EXPECT_NE(&first, &second);  // both in use: two buffers
    CommandBufferPool::Release(first);
    CommandBuffer& again = CommandBufferPool::Get("Copy");
    // The first buffer is the one just released while the second is still in use, so it is the one
    // handed out again.
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.CommandCount(), 0);
    EXPECT_EQ(again.Name(), "Copy");
    // Both buffers go back at the end, so none stays marked as in use after the test.
    CommandBufferPool::Release(again);
    CommandBufferPool::Release(second);
}

}  // namespace
}  // namespace daub::testing
