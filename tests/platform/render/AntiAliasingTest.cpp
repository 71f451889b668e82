// Multisampled targets: smooth edges on the screen, pixels read and sampled after the samples are
// averaged, the camera's depth copied from them, and one sample where the GPU (or format) has none.
#include <cmath>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Shader.h"

namespace daub::testing {
namespace {

class AntiAliasingTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (device && device->Caps().maxSamples < 4)
            GTEST_SKIP() << "the GPU offers " << device->Caps().maxSamples << " samples";
    }

    // A white square turned 30° about the view axis: its edges cross pixels at every slant.
    Camera& TiltedSquare() {
        Camera& camera = MakeCamera({0, 0, -3});
        camera.SetBackgroundColor(Color::Black());
        MeshRenderer& square = MakeRenderer("Square", MakeQuad(1.2f), UnlitMaterial(Color::White()));
        square.GetTransform().SetRotation(Quat::Euler(0, 0, 30));
        return camera;
    }

    // Pixels neither background nor square: edge pixels some of whose samples the square covered.
    static int PartlyCovered(const std::vector<Color>& pixels) {
        int n = 0;
        for (const Color& c : pixels)
            n += c.r > 0.1f && c.r < 0.9f;
        return n;
    }
};

TEST_F(AntiAliasingTest, AMultisampledScreenBlendsTheEdgesAndOneSampleDoesNot) {
    TiltedSquare();
    RenderSystem& render = RenderSystem::Get();
    Step();
    ASSERT_EQ(render.ScreenTarget()->Samples(), 1);
    const std::vector<Color> single = ReadAll(*render.ScreenTarget());
    EXPECT_EQ(PartlyCovered(single), 0);

    render.SetScreenAntiAliasing(4);
    Step();
    auto screen = render.ScreenTarget();
    EXPECT_EQ(screen->Samples(), 4);
    const std::vector<Color> smooth = ReadAll(*screen);
    // The square's outline is about 4 × 1.2 / (2 tan 30° × 3) × 96 pixels long: most edge pixels blend.
    EXPECT_GT(PartlyCovered(smooth), 60);
    // Away from the edges the picture is the same: the inside white, the corners black.
    EXPECT_TRUE(Near(ScreenPixel(32, 48), Color::White())) << ToString(ScreenPixel(32, 48));
    EXPECT_TRUE(Near(ScreenPixel(1, 1), Color::Black())) << ToString(ScreenPixel(1, 1));
    int changed = 0;
    for (std::size_t i = 0; i < smooth.size(); ++i)
        changed += !Near(smooth[i], single[i], 0.02f);
    EXPECT_LE(changed, PartlyCovered(smooth) + 40);

    // Each frame is averaged again: a moved square shows where it is now.
    MeshRenderer* square = nullptr;
    for (Renderer* r : render.Renderers())
        if (r->GetGameObject().Name() == "Square")
            square = static_cast<MeshRenderer*>(r);
    ASSERT_NE(square, nullptr);
    square->GetTransform().SetPosition({5, 0, 0});
    Step();
    EXPECT_TRUE(Near(ScreenPixel(32, 48), Color::Black())) << ToString(ScreenPixel(32, 48));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts(LogLevel::Error));
}

TEST_F(AntiAliasingTest, ATextureDrawnWithSamplesIsSampledAndItsDepthCopiedAfterAveraging) {
    // A camera draws the square into a multisampled texture; the screen's camera shows that texture.
    RenderTextureDescriptor wanted{48, 48, RenderTextureFormat::ARGB32, 24};
    wanted.antiAliasing = 4;
    auto target = std::make_shared<RenderTexture>(wanted);
    Camera& offscreen = TiltedSquare();
    offscreen.SetTargetTexture(target);
    offscreen.SetDepthTextureMode(DepthTextureMode::Depth);
    offscreen.SetBackgroundColor(Color(0.0f, 0.0f, 1.0f, 1.0f));

    GameObject& shown = Create("Shown");
    shown.SetLayer(5);
    shown.GetTransform().SetPosition({0, 100, 0});
    auto material = std::make_shared<Material>(Shader::Find("Daub/Unlit"));
    material->SetTexture("_MainTex", target);
    shown.AddComponent<MeshFilter>().SetSharedMesh(MakeQuad(3.5f));  // a little more than the view's height
    shown.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    offscreen.SetCullingMask(~(1u << 5));
    Camera& screen = MakeCamera({0, 100, -3}, {0, 100, 1});
    screen.SetCullingMask(1u << 5);
    screen.SetDepth(1);
    Step();

    ASSERT_EQ(target->Samples(), 4);
    EXPECT_TRUE(Near(ScreenPixel(32, 48), Color::White())) << ToString(ScreenPixel(32, 48));
    EXPECT_TRUE(Near(ScreenPixel(1, 1), Color::Blue())) << ToString(ScreenPixel(1, 1));
    // The camera's depth texture holds the square's depth in the middle and the far plane in the corner.
    auto depth = std::dynamic_pointer_cast<RenderTexture>(Shader::GetGlobalTexture("_CameraDepthTexture"));
    ASSERT_NE(depth, nullptr);
    std::vector<Color> depths;
    ASSERT_TRUE(Graphics::ReadPixels(*depth, {0, 0, 48, 48}, depths));
    const float depth24 = depths[24 * 48 + 24].r;
    EXPECT_LT(depth24, 0.999f) << depth24;
    EXPECT_GT(depths[1 * 48 + 1].r, 0.999f) << depths[1 * 48 + 1].r;
    // The target's own depth texture, asked for, holds the averaged depth too (copied out to be read).
    ASSERT_NE(target->GpuDepthTexture(), 0u);
    RenderTexture own(48, 48, 24, RenderTextureFormat::Depth);
    device->CopyDepth(target->GpuResolvedFramebuffer(), own.GpuFramebuffer(), 48, 48);
    ASSERT_TRUE(Graphics::ReadPixels(own, {0, 0, 48, 48}, depths));
    EXPECT_NEAR(depths[24 * 48 + 24].r, depth24, 1e-4f);
    EXPECT_GT(depths[1 * 48 + 1].r, 0.999f) << depths[1 * 48 + 1].r;
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts(LogLevel::Error));
}

TEST_F(AntiAliasingTest, FloatTargetsAndSamplesBeyondTheGpusDrawOneOrTheMost) {
    RenderTextureDescriptor half{8, 8, RenderTextureFormat::ARGBHalf, 0};
    half.antiAliasing = 4;
    RenderTexture floats(half);
    ASSERT_TRUE(floats.Create());
    EXPECT_EQ(floats.Samples(), 1);

    RenderTextureDescriptor many{8, 8, RenderTextureFormat::ARGB32, 0};
    many.antiAliasing = 64;
    RenderTexture most(many);
    ASSERT_TRUE(most.Create());
    EXPECT_EQ(most.Samples(), device->Caps().maxSamples);
    // Released, its storage goes with it: made again, it starts blank.
    const std::int64_t bytes = device->Stats().textureBytes;
    const int framebuffers = device->Stats().framebuffers;
    most.Release();
    EXPECT_EQ(device->Stats().framebuffers, framebuffers - 2);
    EXPECT_EQ(device->Stats().textureBytes, bytes - 8 * 8 * 4 - 8 * 8 * 4 * device->Caps().maxSamples);
    EXPECT_EQ(most.Samples(), 1);
    for (const Color& c : ReadAll(most))
        ASSERT_EQ(c, Color::Clear());
    EXPECT_EQ(most.Samples(), device->Caps().maxSamples);
}

TEST(AntiAliasingNullTest, TheNullDeviceGivesOneSample) {
    auto device = GraphicsDevice::CreateNull(16, 16);
    ASSERT_NE(device, nullptr);
    RenderTextureDescriptor wanted{16, 16, RenderTextureFormat::ARGB32, 24};
    wanted.antiAliasing = 4;
    RenderTexture rt(wanted);
    ASSERT_TRUE(rt.Create());
    EXPECT_EQ(rt.Samples(), 1);
    EXPECT_NE(rt.GpuFramebuffer(), 0u);
    EXPECT_EQ(rt.GpuFramebuffer(), rt.GpuResolvedFramebuffer());
}

}  // namespace
}  // namespace daub::testing
