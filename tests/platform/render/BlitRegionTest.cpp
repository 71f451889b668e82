// Blits over part of a target read the same part of the source and leave the rest alone.
#include "RenderFixture.h"
#include "platform/render/Texture2D.h"

namespace daub::testing {
namespace {

// Source and target are both 8 by 4, so each target texel has one source texel at the same place
// and the expected colour follows from its column and row alone.
class BlitRegionTest : public RenderTest {
protected:
    // 8 x 4 texels whose red is the column / 7 and green the row / 3.
    std::shared_ptr<Texture2D> Ramp() {
        auto t = std::make_shared<Texture2D>(8, 4);
        // Point sampling keeps neighbouring texels from blending, so the exact steps of the ramp
        // can be compared.
        t->SetFilter(FilterMode::Point);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                t->SetPixel(x, y, Color(x / 7.0f, y / 3.0f, 0.0f, 1.0f));
        return t;
    }
    // The ramp has no blue in it, so a texel that is still blue can't be mistaken for one the blit
    // wrote.
    std::shared_ptr<RenderTexture> Blue() {
        auto target = std::make_shared<RenderTexture>(8, 4);
        CommandBuffer cmd;
        cmd.SetRenderTarget(RenderTargetIdentifier(target));
        cmd.ClearRenderTarget(false, true, Color::Blue());
        Graphics::ExecuteCommandBuffer(cmd);
        return target;
    }
};

TEST_F(BlitRegionTest, OnlyTheRegionIsDrawnFromTheSamePartOfTheSource) {
    auto source = Ramp();
    auto target = Blue();
    CommandBuffer cmd;
    // The region is given as left, bottom, right, top in fractions of the target. Here that is
    // columns 0.25 * 8 = 2 up to 6 and rows 0.5 * 4 = 2 up to 4, the ends left out.
    cmd.BlitRegion(RenderTargetIdentifier(source), RenderTargetIdentifier(target), {0.25f, 0.5f, 0.75f, 1.0f});
    Graphics::ExecuteCommandBuffer(cmd);
    const std::vector<Color> pixels = ReadAll(*target);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2;
            const Color expected = inside ? Color(x / 7.0f, y / 3.0f, 0.0f, 1.0f) : Color::Blue();
            const Color& got = pixels[static_cast<std::size_t>(y * 8 + x)];
            EXPECT_TRUE(Near(got, expected)) << x << "," << y << ": " << ToString(got);
        }
}

TEST_F(BlitRegionTest, AnEmptyOrOutsideRegionDrawsNothingAndALaterWholeBlitDrawsEverything) {
    auto source = Ramp();
    auto target = Blue();
    CommandBuffer cmd;
    // Left and right are equal, so the region has no width. The next one starts at 1.2, past the
    // right edge.
    cmd.BlitRegion(RenderTargetIdentifier(source), RenderTargetIdentifier(target), {0.5f, 0.5f, 0.5f, 1.0f});
    cmd.BlitRegion(RenderTargetIdentifier(source), RenderTargetIdentifier(target), {1.2f, 0.0f, 1.5f, 1.0f});
    Graphics::ExecuteCommandBuffer(cmd);
    for (const Color& c : ReadAll(*target))
        EXPECT_TRUE(Near(c, Color::Blue())) << ToString(c);

    cmd.Clear();
    // A partial blit goes first so that a region carried over to the whole blit would leave blue
    // texels behind.
    cmd.BlitRegion(RenderTargetIdentifier(source), RenderTargetIdentifier(target), {0.0f, 0.0f, 0.5f, 0.5f});
    cmd.Blit(RenderTargetIdentifier(source), RenderTargetIdentifier(target));
    Graphics::ExecuteCommandBuffer(cmd);
    const std::vector<Color> pixels = ReadAll(*target);
    // Index 31 is column 7, row 3, the far corner outside the earlier region. Index 0 lies inside
    // it.
    EXPECT_TRUE(Near(pixels[7 * 1 + 24], Color(1.0f, 1.0f, 0.0f, 1.0f))) << ToString(pixels[31]);
    EXPECT_TRUE(Near(pixels[0], Color(0.0f, 0.0f, 0.0f, 1.0f)));
}

}  // namespace
}  // namespace daub::testing
