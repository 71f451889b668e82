// 2D textures: PNG files, pixel access, orientation on the GPU and sampling modes.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "platform/io/Paths.h"
#include "platform/render/Texture2D.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

class Texture2DTest : public RenderTest {
protected:
    // Draws the texture over a target of w by h and returns the texels as the GPU sampled them,
    // bottom row first. Filter, wrap mode and upload therefore all affect the result.
    std::vector<Color> Through(const std::shared_ptr<Texture2D>& texture, int w, int h) {
        auto rt = std::make_shared<RenderTexture>(w, h);
        Graphics::Blit(texture, rt);
        return ReadAll(*rt);
    }
};

TEST_F(Texture2DTest, PngFilesRoundTripWithTheBottomRowFirstInMemoryAndOnTheGpu) {
    auto texture = std::make_shared<Texture2D>(3, 2);
    texture->SetFilter(FilterMode::Point);
    // Red depends on the column and green on the row, so all six pixels differ and a flip or a
    // swap of axes would show. The largest values, 200 in both, still fit in a byte.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            texture->SetPixel(x, y,
                              Color::FromRGBA8(static_cast<std::uint8_t>(x * 100),
                                               static_cast<std::uint8_t>(y * 200), 7, 255));
    TempDir dir;
    const auto file = dir.Path() / "t.png";
    const std::vector<std::uint8_t> png = texture->EncodeToPNG();
    // Binary mode keeps the bytes of the PNG unaltered on platforms that translate line ends. The
    // temporary stream closes with the statement, before the file is loaded.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    auto loaded = Texture2D::LoadFile(file);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 3);
    EXPECT_EQ(loaded->Height(), 2);
    EXPECT_EQ(loaded->GetPixels32(), texture->GetPixels32());
    EXPECT_EQ(loaded->Name(), "t");
    // With point sampling and a target of the same size, each target texel takes exactly one
    // source texel.
    loaded->SetFilter(FilterMode::Point);
    const std::vector<Color> gpu = Through(loaded, 3, 2);
    // Turns the flat index back into a pixel: i = 4 is column 1 of row 1.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(Near(gpu[static_cast<std::size_t>(i)], texture->GetPixel(i % 3, i / 3))) << i;
}

TEST_F(Texture2DTest, ChangesReachTheGpuOnApplyAndFilteringFollowsTheFilterMode) {
    auto texture = std::make_shared<Texture2D>(2, 1);
    texture->SetWrap(TextureWrapMode::Clamp);
    texture->SetFilter(FilterMode::Point);
    ASSERT_TRUE(texture->SetPixels(std::vector<Color>{Color::Black(), Color::White()}));
    texture->Apply();
    // Texel 1 of 4 samples u = 1.5 / 4 = 0.375, which lies in the left source texel, so point
    // sampling returns that texel's colour alone.
    EXPECT_TRUE(Near(Through(texture, 4, 1)[1], Color::Black()));
    texture->SetPixel(0, 0, Color::Red());
    EXPECT_TRUE(Near(Through(texture, 4, 1)[1], Color::Black()));  // not applied yet
    texture->Apply();
    EXPECT_TRUE(Near(Through(texture, 4, 1)[1], Color::Red()));
    // Changing the filter takes effect without another Apply. At u = 0.375 the sample is a quarter
    // of the way from the red centre to the white one, so green and blue become 0.25.
    texture->SetFilter(FilterMode::Bilinear);
    // Texel centres at 0.25 and 0.75; the target's second texel samples u = 0.375.
    EXPECT_TRUE(Near(Through(texture, 4, 1)[1], {1.0f, 0.25f, 0.25f, 1.0f}, 0.02f))
        << ToString(Through(texture, 4, 1)[1]);
}

TEST_F(Texture2DTest, MissingAndBrokenFilesAndWrongPixelCountsAreErrors) {
    TempDir dir;
    EXPECT_EQ(Texture2D::LoadFile(dir.Path() / "none.png"), nullptr);
    std::ofstream(dir.Path() / "bad.png") << "not a png";
    EXPECT_EQ(Texture2D::LoadFile(dir.Path() / "bad.png"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "bad.png is not a readable image"), 1);
    // One message for the missing file and one for the unreadable one.
    EXPECT_EQ(log.Count(LogLevel::Error, "Texture2D: "), 2);
    Texture2D t(2, 2);
    // 2x2 needs four colours, and a wrong number is refused with an error.
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(3)));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Texture2D::SetPixels: 3 colours given for 2x2 pixels"));
    // A content path may not climb out of the content root.
    EXPECT_EQ(Texture2D::Load("../outside.png"), nullptr);
}

// What content loaders (materials, sprites, texture fields) report for a texture they cannot use.
TEST_F(Texture2DTest, ContentTexturesSayWhyTheyCannotBeUsed) {
    TempDir dir;
    Paths::SetContentRoot(dir.Path());
    // A folder with an image's name. It exists on disk but is no file, so it must be reported as
    // missing.
    std::filesystem::create_directories(dir.Path() / "textures" / "folder.png");
    std::ofstream(dir.Path() / "textures" / "text.png") << "not a png";
    const std::vector<std::uint8_t> png = Texture2D(2, 1).EncodeToPNG();
    std::ofstream(dir.Path() / "textures" / "good.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    struct Case {
        const char* path;
        const char* error;
    };
    for (const Case& c : {Case{"textures/none.png", "the texture textures/none.png does not exist"},
                          Case{"textures/folder.png", "the texture textures/folder.png does not exist"},
                          Case{"textures/text.png", "the texture textures/text.png is not an image"}}) {
        // A fresh string for each case, so that no message can carry over from the one before.
        std::string error;
        EXPECT_EQ(Texture2D::LoadContent(c.path, error), nullptr) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    EXPECT_EQ(Texture2D::LoadContent("../outside.png", error), nullptr);
    // Only the path is required to appear; the rest of the wording is left open.
    EXPECT_NE(error.find("../outside.png"), std::string::npos) << error;
    // Cleared so that the last check can show that a successful load leaves no message behind.
    error.clear();
    const auto good = Texture2D::LoadContent("textures/good.png", error);
    ASSERT_NE(good, nullptr) << error;
    EXPECT_EQ(good->Width(), 2);
    EXPECT_EQ(error, "");
    // The root is shared by the whole process and would otherwise keep pointing at the temporary
    // folder.
    Paths::SetContentRoot({});
}

}  // namespace
}  // namespace daub::testing
