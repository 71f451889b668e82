/*
 * Checks image meshes and the canvas draw list by comparing exact numbers. The fixture sets up a
 * canvas and a 64 x 32 texture; a test shapes an Image, has it fill the shared mesh, and then
 * reads the distinct x, y or u values as sorted lists of edges. Repopulating after a property
 * change must replace the old contents of that mesh, since the vertex counts are compared as
 * totals. The last test uses the plain UI fixture instead and has the UI system build a complete
 * draw list from a small hierarchy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "UiTestSupport.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace daub::testing {
namespace {

// Image meshes in the rectangle's local space, on a canvas of one pixel a unit.
class ImageTest : public UiTest {
protected:
    // The base set-up runs first because the canvas is made from what it prepares. Constant pixel
    // size replaces the canvas's default scaling, so that expected positions are plain units.
    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        canvas->SetScaleMode(CanvasScaleMode::ConstantPixelSize);
        texture = std::make_shared<Texture2D>(64, 32);
    }
    Image& Make(Vector2 size) { return Box("Image", canvas->GetTransform(), {0, 0}, size); }
    // The set has already sorted the values and dropped repeats, so neighbouring quads that share
    // an edge give one entry. Values are compared exactly: two edges that differ by a rounding
    // error would show up as two entries.
    static std::vector<float> Sorted(std::set<float> values) { return {values.begin(), values.end()}; }
    static std::vector<float> Xs(const UiMesh& mesh) {
        std::set<float> xs;
        for (const UiVertex& v : mesh.vertices)
            xs.insert(v.position.x);
        return Sorted(xs);
    }
    static std::vector<float> Ys(const UiMesh& mesh) {
        std::set<float> ys;
        for (const UiVertex& v : mesh.vertices)
            ys.insert(v.position.y);
        return Sorted(ys);
    }
    static std::vector<float> Us(const UiMesh& mesh) {
        std::set<float> us;
        for (const UiVertex& v : mesh.vertices)
            us.insert(v.uv.x);
        return Sorted(us);
    }
    Canvas* canvas = nullptr;
    std::shared_ptr<Texture2D> texture;
    UiMesh mesh;
};

// Box centres the image, so a size of 100 x 40 spans -50..50 and -20..20 in local space. Without a
// sprite the texture source must equal the default one.
TEST_F(ImageTest, PlainImageIsOneQuadOfItsColourOverTheRectangle) {
    Image& image = Make({100, 40});
    image.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    image.PopulateMesh(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_EQ(mesh.indices.size(), 6u);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{-50, 50}));
    EXPECT_EQ(Ys(mesh), (std::vector<float>{-20, 20}));
    for (const UiVertex& v : mesh.vertices)
        EXPECT_EQ(v.color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_EQ(image.TextureSource(), UiTextureSource{});
}

TEST_F(ImageTest, SpriteRegionGivesItsTextureCoordinates) {
    Image& image = Make({100, 40});
    image.SetSprite(Sprite::Create(texture, {16, 8, 32, 16}));
    image.PopulateMesh(mesh);
    EXPECT_EQ(Us(mesh), (std::vector<float>{0.25f, 0.75f}));
    image.SetNativeSize();
    EXPECT_EQ(image.GetRect().SizeDelta(), Vector2(32, 16));
}

TEST_F(ImageTest, SlicedImageKeepsItsBordersAndStretchesTheMiddle) {
    Image& image = Make({200, 100});
    // An empty region stands for the whole texture, which is why u runs from 0 to 1. The borders
    // are left, bottom, right, top: x edges fall at -100 + 8 = -92 and 100 - 16 = 84, y edges at
    // -50 + 4 = -46 and 50 - 12 = 38.
    image.SetSprite(Sprite::Create(texture, {}, {8, 4, 16, 12}));
    image.SetType(ImageType::Sliced);
    image.PopulateMesh(mesh);
    // Three columns by three rows, where each patch has four vertices of its own instead of
    // sharing them with its neighbours.
    EXPECT_EQ(mesh.vertices.size(), 9u * 4u);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{-100, -92, 84, 100}));
    EXPECT_EQ(Ys(mesh), (std::vector<float>{-50, -46, 38, 50}));
    EXPECT_EQ(Us(mesh), (std::vector<float>{0, 8.0f / 64, 48.0f / 64, 1}));

    // Leaving out the centre drops one quad but keeps the other eight where they were.
    image.SetFillCenter(false);
    image.PopulateMesh(mesh);
    EXPECT_EQ(mesh.vertices.size(), 8u * 4u);
    for (std::size_t q = 0; q < mesh.vertices.size(); q += 4) {
        // Vertices 0 and 2 of a quad are opposite corners, so their average is its centre. The
        // middle patch spans -92..84 and -46..38, which puts its centre at (-4, -4); adding 4
        // brings that to zero.
        const Vector3 mid = (mesh.vertices[q].position + mesh.vertices[q + 2].position) * 0.5f;
        EXPECT_FALSE(std::abs(mid.x + 4) < 1 && std::abs(mid.y + 4) < 1) << "the middle was drawn";
    }
}

TEST_F(ImageTest, BordersWiderThanTheRectangleShrinkInProportion) {
    Image& image = Make({12, 100});
    image.SetSprite(Sprite::Create(texture, {}, {8, 0, 16, 0}));
    image.SetType(ImageType::Sliced);
    image.PopulateMesh(mesh);
    // 8 + 16 texels into 12 units: 4 and 8; the middle column has no width and is left out.
    EXPECT_EQ(Xs(mesh), (std::vector<float>{-6, -2, 6}));
    // Two columns by one row: the top and bottom borders are zero, so their rows have no height
    // and add no quads either.
    EXPECT_EQ(mesh.vertices.size(), 2u * 4u);
}

TEST_F(ImageTest, SpriteDensityScalesTheBorders) {
    Image& image = Make({200, 100});
    // Eight texels at two texels a unit make a border of 4 units, so the inner edges lie at -96
    // and 96.
    image.SetSprite(Sprite::Create(texture, {}, {8, 8, 8, 8}, 200.0f));  // two texels a unit
    image.SetType(ImageType::Sliced);
    image.PopulateMesh(mesh);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{-100, -96, 96, 100}));
}

TEST_F(ImageTest, PreservedAspectFitsInsideByThePivot) {
    Image& image = Make({200, 100});
    // The largest square that fits in 200 x 100 is 100 x 100, which leaves 100 units of spare
    // width. The pivot shares that out: at 0.5 half goes to either side and the square spans
    // -50..50.
    image.SetSprite(Sprite::Create(texture, {0, 0, 32, 32}));  // square
    image.SetPreserveAspect(true);
    image.PopulateMesh(mesh);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{-50, 50}));
    EXPECT_EQ(Ys(mesh), (std::vector<float>{-50, 50}));
    // With the pivot on the left edge the rectangle itself spans 0..200 locally, and all the spare
    // width goes to the right, leaving the square at 0..100.
    image.GetRect().SetPivot({0, 0.5f});
    image.PopulateMesh(mesh);
    EXPECT_EQ(Xs(mesh), (std::vector<float>{0, 100}));
}

TEST_F(ImageTest, SpriteRegionIsKeptInsideItsTexture) {
    // From (48, 20) only 64 - 48 = 16 by 32 - 20 = 12 texels remain, so the region is cut to that
    // and its corner stays put.
    auto sprite = Sprite::Create(texture, {48, 20, 40, 40});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Rect(), (UiRect{48, 20, 16, 12}));
    EXPECT_EQ(Sprite::Create(nullptr), nullptr);
}

// The draw list: parents before children, siblings in order, inactive and disabled widgets left out,
// runs of the same texture in one batch.
TEST_F(UiTest, DrawListFollowsTheHierarchyAndJoinsRunsOfOneTexture) {
    // This canvas keeps its default scaling, which gives half a pixel a unit on the test screen.
    Canvas& canvas = MakeCanvas();
    auto texture = std::make_shared<Texture2D>(8, 8);
    Image& back = Box("Back", canvas.GetTransform(), {0, 0}, {400, 400}, Color::Red());
    Image& child = Box("Child", back.GetTransform(), {0, 0}, {100, 100}, Color::Green());
    Image& next = Box("Next", canvas.GetTransform(), {0, 0}, {50, 50}, Color::Blue());
    Image& hidden = Box("Hidden", canvas.GetTransform(), {0, 0}, {50, 50}, Color::Black());
    Image& off = Box("Off", canvas.GetTransform(), {0, 0}, {50, 50}, Color::Black());
    RectTransform& label = RectTransform::Create("Label", &canvas.GetTransform());
    label.GetGameObject().AddComponent<Text>().SetText("Hi");
    child.SetSprite(Sprite::Create(texture));
    next.SetSprite(Sprite::Create(texture));
    // Two different ways to be left out: an inactive object, and an active object whose image is
    // disabled. Both are black, so either one would show in the colour order.
    hidden.GetGameObject().SetActive(false);
    off.SetEnabled(false);

    UiDrawList list;
    engine.Service<UiSystem>().BuildDrawList(list);
    // Takes the colour of the first of every four vertices, which gives one entry per quad in
    // drawing order.
    std::vector<Color> order;
    for (std::size_t i = 0; i < list.vertices.size(); i += 4)
        order.push_back(list.vertices[i].color);
    // Three image quads and at least two glyph quads for "Hi".
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(std::vector<Color>(order.begin(), order.begin() + 3),
              (std::vector<Color>{Color::Red(), Color::Green(), Color::Blue()}));
    ASSERT_EQ(list.batches.size(), 3u);  // plain, the texture twice in a row, the font
    // Two quads of six indices each. Child and Next have different parents, yet they are
    // neighbours in drawing order, and that is enough to share a batch.
    EXPECT_EQ(list.batches[1].indexCount, 12);
    EXPECT_NE(list.batches[2].source.font, nullptr);
    // Positions are screen pixels: the 400-unit back square is 200 pixels around the centre.
    EXPECT_EQ(list.vertices[0].position, Vector3(170, 380, 0));
    // Glyph texture coordinates end up inside the atlas.
    for (std::size_t i = 12; i < list.vertices.size(); ++i) {
        // Vertices 0 to 11 belong to the three images, so the walk from 12 meets only glyphs.
        EXPECT_GE(list.vertices[i].uv.x, 0.0f);
        EXPECT_LE(list.vertices[i].uv.y, 1.0f);
    }
}

}  // namespace
}  // namespace daub::testing
