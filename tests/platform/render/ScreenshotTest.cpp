// Screenshots of the last frame, with the UI overlay drawn after the cameras.
#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Texture2D.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

class ScreenshotTest : public RenderTest {};

// Follows a frame from the renderer to a PNG and back, then reads a second frame directly. The red
// square sits above the centre so that an upside-down image would be noticed.
TEST_F(ScreenshotTest, APngOfTheLastFrameKeepsUpAtTheTopAndHoldsTheOverlay) {
    Camera& camera = MakeCamera({0, 0, -4});
    MakeRenderer("Top", MakeQuad(1), UnlitMaterial(Color::Red()), {0, 1, 0});
    auto quad = MakeQuad(1.0f);
    auto white = UnlitMaterial(Color::White());
    // A 10-pixel square at pixels 5..15 from the bottom left, drawn in pixel units.
    const auto id = RenderSystem::Get().AddOverlay(0, [&](CommandBuffer& cmd) {
        cmd.DrawMesh(quad, TRS({10, 10, 0}, IdentityRotation(), {10, 10, 1}), white);
    });
    Step();
    TempDir dir;
    ASSERT_TRUE(Screenshot::Capture(dir.Path() / "frame.png"));
    auto image = Texture2D::LoadFile(dir.Path() / "frame.png");
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->Width(), kWidth);
    ASSERT_EQ(image->Height(), kHeight);
    const Vector3 top = camera.WorldToScreenPoint({0, 1, 0});
    EXPECT_TRUE(Near(image->GetPixel(static_cast<int>(top.x), static_cast<int>(top.y)), Color::Red()));
    EXPECT_TRUE(Near(image->GetPixel(10, 10), Color::White()));
    // Pixel 20 lies outside the overlay's 5..15 and must show the camera's background.
    EXPECT_TRUE(Near(image->GetPixel(20, 10), Color::Black()));
    // The same column in the mirrored row must be empty, which rules out a vertical flip.
    EXPECT_TRUE(Near(image->GetPixel(static_cast<int>(top.x), kHeight - 1 - static_cast<int>(top.y)),
                     Color::Black()));

    RenderSystem::Get().RemoveOverlay(id);
    Step();
    std::vector<ColorRGBA8> pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(Screenshot::ReadFrame(pixels, w, h));
    // Row 10 from the bottom is row 85 from the top in a frame 96 high. With the overlay removed,
    // its place is black.
    EXPECT_EQ(pixels[static_cast<std::size_t>((h - 1 - 10) * w + 10)],
              (ColorRGBA8{0, 0, 0, 255}));  // top row first
    // Capture does not create the missing directory. It returns false and logs the path.
    EXPECT_FALSE(Screenshot::Capture(dir.Path() / "missing" / "frame.png"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Screenshot: cannot write " + (dir.Path() / "missing" / "frame.png").string()));
}

}  // namespace
}  // namespace daub::testing
