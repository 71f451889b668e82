// Render textures: blank on creation, float formats and their fallback, depth, temporaries.
#include "RenderFixture.h"
#include "platform/render/CommandBuffer.h"

namespace daub::testing {
namespace {

class RenderTextureTest : public RenderTest {
protected:
    // Clears the whole target to one colour through a command buffer. The target need not be
    // created beforehand; the float tests rely on that.
    void Fill(const std::shared_ptr<RenderTexture>& target, const Color& c) {
        CommandBuffer cmd;
        cmd.SetRenderTarget(RenderTargetIdentifier(target));
        cmd.ClearRenderTarget(true, true, c);
        Graphics::ExecuteCommandBuffer(cmd);
    }
};

TEST_F(RenderTextureTest, ATextureIsCreatedBlankAndIsBlankAgainAfterRelease) {
    auto rt = std::make_shared<RenderTexture>(8, 4, 24);
    EXPECT_FALSE(rt->IsCreated());
    ASSERT_TRUE(rt->Create());
    EXPECT_TRUE(rt->IsCreated());
    for (const Color& c : ReadAll(*rt))
        ASSERT_EQ(c, Color::Clear());
    // Measured while the texture exists, so the figure includes its memory and the drop after
    // Release can be checked exactly.
    const std::int64_t bytes = device->Stats().textureBytes;
    Fill(rt, Color(0.2f, 0.4f, 0.6f, 0.8f));
    // The fill is uniform, so one pixel stands for all of them.
    EXPECT_TRUE(Near(ReadAll(*rt)[5], {0.2f, 0.4f, 0.6f, 0.8f}));
    rt->Release();
    EXPECT_FALSE(rt->IsCreated());
    // 8 by 4 pixels at 4 bytes each, once for colour and once for depth, makes 256 bytes.
    EXPECT_EQ(device->Stats().textureBytes, bytes - 8 * 4 * 4 * 2);  // colour and depth
    for (const Color& c : ReadAll(*rt))                              // used again: created again, blank
        ASSERT_EQ(c, Color::Clear());
    EXPECT_TRUE(rt->IsCreated());
}

TEST_F(RenderTextureTest, FloatTargetsKeepValuesOutsideZeroToOne) {
    for (RenderTextureFormat f : {RenderTextureFormat::ARGBFloat, RenderTextureFormat::ARGBHalf}) {
        auto rt = std::make_shared<RenderTexture>(2, 2, 0, f);
        // These values can be held exactly in half floats as well as full ones, so the tight
        // tolerance of 1e-3 suits both formats. An 8-bit target would clamp 2.5, -1 and 16.
        Fill(rt, Color(2.5f, -1.0f, 0.125f, 16.0f));
        // Checked after the fill, which has created the texture, so this is the format actually in
        // use and shows that no fallback took place.
        EXPECT_EQ(rt->Format(), f);
        EXPECT_TRUE(Near(ReadAll(*rt)[3], {2.5f, -1.0f, 0.125f, 16.0f}, 1e-3f)) << ToString(ReadAll(*rt)[3]);
        EXPECT_TRUE(Graphics::SupportsRenderTextureFormat(f));
    }
}

TEST_F(RenderTextureTest, SizesAndChangesOfACreatedTextureAreRefused) {
    // A width of zero is below the smallest size. The texture has no name yet, so the message
    // quotes an empty one, and the upper limit is read from the device because it depends on the
    // GPU.
    RenderTexture empty(0, 4);
    EXPECT_FALSE(empty.Create());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "RenderTexture '': cannot create 0x4 (sizes are 1.." +
                                                  std::to_string(device->Caps().maxTextureSize) + ")"));
    RenderTexture rt(4, 4);
    rt.SetName("Paint");
    ASSERT_TRUE(rt.Create());
    // A new descriptor is refused while the texture exists on the GPU. The same call succeeds
    // after Release.
    EXPECT_FALSE(rt.SetDescriptor({8, 8, RenderTextureFormat::ARGB32, 0}));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "RenderTexture 'Paint': cannot change a created render texture; Release it first"));
    rt.Release();
    EXPECT_TRUE(rt.SetDescriptor({8, 8, RenderTextureFormat::ARGB32, 0}));
    EXPECT_EQ(rt.Width(), 8);
}

// The pool of temporaries is static and shared, so the test clears idle leftovers first and then
// compares counts relative to its own starting point.
TEST_F(RenderTextureTest, TemporariesAreReusedByDescriptorAndFreedWhenIdle) {
    for (int i = 0; i < 10; ++i)
        RenderTexture::TrimTemporaries(8);  // what earlier users released goes first
    const RenderTextureDescriptor d{16, 8, RenderTextureFormat::ARGB32, 0};
    auto a = RenderTexture::GetTemporary(d);
    // The first texture is still handed out, so an equal descriptor must yield a second one.
    auto b = RenderTexture::GetTemporary(d);
    EXPECT_NE(a, b);
    RenderTexture::ReleaseTemporary(a);
    // Returned textures are handed out again for an equal descriptor. From here the first texture
    // is in use once more and has to be released a second time below.
    EXPECT_EQ(RenderTexture::GetTemporary(d), a);
    EXPECT_NE(RenderTexture::GetTemporary({16, 8, RenderTextureFormat::ARGB32, 24}), a);
    // The count includes textures that are handed out, as the first one is at this point. The
    // others taken above are never released, so trimming leaves them alone and the count falls by
    // exactly one.
    const int pooled = RenderTexture::PooledCount();
    RenderTexture::ReleaseTemporary(a);
    for (int i = 0; i < 10; ++i)
        RenderTexture::TrimTemporaries(8);
    EXPECT_EQ(RenderTexture::PooledCount(), pooled - 1);
    // The local pointer still keeps the trimmed texture alive, so a new texture cannot reuse its
    // address and the comparison is reliable.
    EXPECT_NE(RenderTexture::GetTemporary(d), a);
}

// Runs on a device told to offer no float targets, by switching off the third option that the base
// fixture leaves on.
class NoFloatTargetsTest : public RenderTextureTest {
protected:
    HeadlessOptions Options() const override { return {kWidth, kHeight, false}; }
};

TEST_F(NoFloatTargetsTest, FloatFormatsFallBackToEightBitsWithOneWarningPerFormat) {
    EXPECT_FALSE(Graphics::SupportsRenderTextureFormat(RenderTextureFormat::ARGBFloat));
    // Two textures are made because a warning issued per texture, rather than per format, would
    // show up as a count of 2.
    for (int i = 0; i < 2; ++i) {
        auto rt = std::make_shared<RenderTexture>(2, 2, 0, RenderTextureFormat::ARGBFloat);
        ASSERT_TRUE(rt->Create());
        EXPECT_EQ(rt->Format(), RenderTextureFormat::ARGB32);
        // The descriptor keeps the format that was asked for, while Format reports the one in use.
        EXPECT_EQ(rt->Descriptor().colorFormat, RenderTextureFormat::ARGBFloat);
        Fill(rt, Color(2.0f, 0.5f, 0.0f, 1.0f));
        EXPECT_TRUE(Near(ReadAll(*rt)[0], {1.0f, 0.5f, 0.0f, 1.0f}));  // clamped to 8 bits
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "RenderTexture: the GPU cannot draw into ARGBFloat; using ARGB32"),
              1);
}

}  // namespace
}  // namespace daub::testing
