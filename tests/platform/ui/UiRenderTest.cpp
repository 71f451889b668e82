#include <gtest/gtest.h>

#include <memory>

#include "UiTestSupport.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"

namespace daub::testing {
namespace {

// The interface drawn by the real GL device without a window and read back from the screen.
class UiRenderTest : public UiTest {
protected:
    static constexpr int kWidth = 540, kHeight = 960;  // half the reference: half a pixel a unit

    void SetUp() override {
        UiTest::SetUp();
        device = GraphicsDevice::CreateHeadless({kWidth, kHeight});
        ASSERT_NE(device, nullptr) << "no headless GL device";
        canvas = &MakeCanvas();
        // An opaque black backdrop over the whole canvas, so every frame starts from black.
        Image& backdrop = Box("Backdrop", canvas->GetTransform(), {0, 0}, {0, 0}, Color::Black());
        backdrop.GetRect().SetAnchors({0, 0}, {1, 1});
        backdrop.GetRect().SetSizeDelta({0, 0});
    }
    void TearDown() override {
        UiTest::TearDown();
        device.reset();
    }

    void Frame() {
        Step();
        ASSERT_TRUE(
            Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, kWidth, kHeight}, pixels));
    }
    const Color& Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kWidth + x]; }
    bool Lit(int x, int y) const { return Pixel(x, y).r > 0.5f; }
    // The screen-pixel box of a glyph of the text's layout.
    static RectInt GlyphBox(const Text& text, const PlacedGlyph& glyph) {
        const Transform& t = text.GetTransform();
        const Vector3 low = t.TransformPoint({glyph.rect.x, glyph.rect.y, 0});
        const Vector3 high =
            t.TransformPoint({glyph.rect.x + glyph.rect.width, glyph.rect.y + glyph.rect.height, 0});
        return {static_cast<int>(low.x), static_cast<int>(low.y), static_cast<int>(high.x - low.x) + 1,
                static_cast<int>(high.y - low.y) + 1};
    }
    // Runs of lit pixels along row y between x0 and x1.
    int RunsInRow(int y, int x0, int x1) const {
        int runs = 0;
        bool inside = false;
        for (int x = x0; x <= x1; ++x) {
            const bool lit = Lit(x, y);
            runs += lit && !inside;
            inside = lit;
        }
        return runs;
    }

    std::unique_ptr<GraphicsDevice> device;
    Canvas* canvas = nullptr;
    std::vector<Color> pixels;
};

TEST_F(UiRenderTest, CyrillicTextRendersItsGlyphsInItsColour) {
    RectTransform& rect = RectTransform::Create("Title", &canvas->GetTransform());
    rect.SetSizeDelta({1000, 300});
    Text& text = rect.GetGameObject().AddComponent<Text>();
    text.SetText("\xD0\xA8\xD0\x81");  // Ш Ё
    text.SetFontSize(160);             // 80 pixels on this screen
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetColor(Color::Red());
    Frame();

    const TextLines lines = text.Layout();
    ASSERT_EQ(lines.glyphs.size(), 2u);
    int lit = 0, stray = 0, blue = 0;
    const RectInt sha = GlyphBox(text, lines.glyphs[0]), yo = GlyphBox(text, lines.glyphs[1]);
    auto inside = [](const RectInt& r, int x, int y) {
        return x >= r.x - 1 && y >= r.y - 1 && x <= r.x + r.width && y <= r.y + r.height;
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (!Lit(x, y))
                continue;
            ++lit;
            stray += !inside(sha, x, y) && !inside(yo, x, y);
            blue += Pixel(x, y).g > 0.1f || Pixel(x, y).b > 0.1f;
        }
    EXPECT_GT(lit, 800);
    EXPECT_EQ(stray, 0) << "lit pixels outside the glyphs";
    EXPECT_EQ(blue, 0) << "the text is not in its colour";
    // Ш: three stems across its middle row; Ё: two dots above the E.
    EXPECT_EQ(RunsInRow(sha.y + sha.height / 2, sha.x - 1, sha.x + sha.width), 3);
    EXPECT_EQ(RunsInRow(yo.y + yo.height - 4, yo.x - 1, yo.x + yo.width), 2);
}

TEST_F(UiRenderTest, ImagesDrawInHierarchyOrderWithTheirSpritesAndTints) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    texture->SetFilter(FilterMode::Point);
    texture->SetPixel(0, 0, Color::Red());    // bottom left
    texture->SetPixel(1, 0, Color::Green());  // bottom right
    texture->SetPixel(0, 1, Color::Blue());   // top left
    texture->SetPixel(1, 1, Color::White());  // top right
    texture->Apply();
    Image& picture = Box("Picture", canvas->GetTransform(), {0, 0}, {400, 400});
    picture.SetSprite(Sprite::Create(texture));
    Image& tinted = Box("Tinted", canvas->GetTransform(), {0, 600}, {200, 200}, {1, 1, 0, 1});
    Image& half = Box("Half", tinted.GetTransform(), {0, 0}, {100, 100}, {0, 0, 1, 0.5f});
    (void)half;
    Frame();

    // The picture is 200 pixels square around the centre (270, 480).
    EXPECT_TRUE(Pixel(220, 430).r > 0.9f && Pixel(220, 430).g < 0.1f);
    EXPECT_TRUE(Pixel(320, 430).g > 0.9f && Pixel(320, 430).r < 0.1f);
    EXPECT_TRUE(Pixel(220, 530).b > 0.9f && Pixel(220, 530).r < 0.1f);
    EXPECT_GT(Pixel(320, 530).r + Pixel(320, 530).g + Pixel(320, 530).b, 2.7f);
    // The yellow box 300 pixels up, with its child half covering it in translucent blue.
    const Color& edge = Pixel(270 - 40, 780);
    EXPECT_TRUE(edge.r > 0.9f && edge.g > 0.9f && edge.b < 0.1f);
    const Color& mixed = Pixel(270, 780);
    EXPECT_NEAR(mixed.r, 0.5f, 0.02f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.02f);
    EXPECT_TRUE(Pixel(10, 10).r < 0.01f);  // backdrop
}

TEST_F(UiRenderTest, InterfaceDrawsOverTheSceneWhateverItsDepth) {
    // A red square a unit from the camera fills the view; the interface box still shows on top.
    GameObject& camObject = Create("Camera");
    camObject.SetTag("MainCamera");
    camObject.AddComponent<Camera>().SetBackgroundColor(Color::Black());
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-5, -5, 1}, {-5, 5, 1}, {5, 5, 1}, {5, -5, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3});
    GameObject& wall = Create("Wall");
    wall.AddComponent<MeshFilter>().SetSharedMesh(mesh);
    auto material = Material::Create("Daub/Unlit");
    material->SetColor("_Color", Color::Red());
    wall.AddComponent<MeshRenderer>().SetSharedMaterial(material);
    canvas->GetGameObject().GetComponentInChildren<Image>()->SetEnabled(false);  // no backdrop
    Box("Box", canvas->GetTransform(), {0, 0}, {100, 100}, Color::Green());
    Frame();
    EXPECT_TRUE(Pixel(270, 480).g > 0.9f && Pixel(270, 480).r < 0.1f);
    EXPECT_TRUE(Pixel(100, 100).r > 0.9f && Pixel(100, 100).g < 0.1f);
}

}  // namespace
}  // namespace daub::testing
