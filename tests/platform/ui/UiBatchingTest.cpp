#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiSystem.h"

namespace daub::testing {
namespace {

UiMesh Quad(Vector2 min, Vector2 max) {
    UiMesh mesh;
    mesh.AddQuad(min, max, Vector2(0.0f), Vector2(1.0f), Color::White());
    return mesh;
}

// Widgets join the latest batch of their texture only when nothing drawn since overlaps them.
TEST(UiBatchingTest, AWidgetJoinsItsTexturesBatchUnlessSomethingDrawnSinceOverlapsIt) {
    const UiTextureSource a{std::make_shared<Texture2D>(2, 2), nullptr};
    const UiTextureSource b{std::make_shared<Texture2D>(2, 2), nullptr};
    const Matrix4x4 at(1.0f);
    struct Case {
        const char* name;
        Vector2 thirdMin, thirdMax;
        std::size_t batches;
    };
    // A at the left, B in the middle, then a third widget of A.
    const Case cases[] = {
        {"clear of B: joins the first batch", {300, 10}, {340, 50}, 2},
        {"over B: drawn after it", {150, 10}, {250, 50}, 3},
        {"touching B's edge only: joins", {200, 10}, {260, 50}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiDrawList list;
        list.Append(Quad({10, 10}, {50, 50}), at, a);
        list.Append(Quad({100, 10}, {200, 50}), at, b);
        list.Append(Quad(c.thirdMin, c.thirdMax), at, a);
        list.Finish();
        ASSERT_EQ(list.batches.size(), c.batches);
        EXPECT_EQ(list.batches[0].source, a);
        EXPECT_EQ(list.batches[1].source, b);
        // Every index is in exactly one batch, in the batches' order.
        int next = 0;
        for (const UiBatch& batch : list.batches) {
            EXPECT_EQ(batch.indexStart, next);
            next += batch.indexCount;
        }
        EXPECT_EQ(next, static_cast<int>(list.indices.size()));
        if (c.batches == 2) {
            // The joined widget's triangles come from the third quad's vertices (8 and up).
            EXPECT_EQ(list.batches[0].indexCount, 12);
            EXPECT_GE(list.indices[6], 8u);
        }
    }
}

// A row of widgets alternating between two textures draws in two batches, each holding its widgets'
// triangles in drawing order; a list cleared and filled again holds only what was appended since.
TEST(UiBatchingTest, AlternatingWidgetsFillTheirBatchesInOrderAndAReusedListStartsEmpty) {
    const UiTextureSource a{std::make_shared<Texture2D>(2, 2), nullptr};
    const UiTextureSource b{std::make_shared<Texture2D>(2, 2), nullptr};
    const Matrix4x4 at(1.0f);
    UiDrawList list;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int widgets = round == 0 ? 7 : 3;
        list.Clear();
        for (int i = 0; i < widgets; ++i)
            list.Append(Quad({10.0f + 50.0f * static_cast<float>(i), 10},
                             {40.0f + 50.0f * static_cast<float>(i), 50}),
                        at, i % 2 == 0 ? a : b);
        list.Finish();
        ASSERT_EQ(list.batches.size(), 2u);
        ASSERT_EQ(list.indices.size(), static_cast<std::size_t>(widgets) * 6);
        int next = 0;
        for (int batch = 0; batch < 2; ++batch) {
            EXPECT_EQ(list.batches[static_cast<std::size_t>(batch)].indexStart, next);
            // The batch's quads are widgets batch, batch + 2, ...: vertices 4 * widget and up, in order.
            for (int widget = batch; widget < widgets; widget += 2, next += 6)
                for (int k = 0; k < 6; ++k) {
                    const std::uint32_t index = list.indices[static_cast<std::size_t>(next + k)];
                    EXPECT_GE(index, static_cast<std::uint32_t>(4 * widget));
                    EXPECT_LT(index, static_cast<std::uint32_t>(4 * widget + 4));
                }
            EXPECT_EQ(list.batches[static_cast<std::size_t>(batch)].indexCount,
                      next - list.batches[static_cast<std::size_t>(batch)].indexStart);
        }
    }
}

// A list reused for a frame with fewer batches holds only that frame's, and one with more again
// starts each batch afresh: its own source, start and count, whatever the batch in that place held.
TEST(UiBatchingTest, AReusedListHoldsOnlyThisFramesBatchesWhenTheirNumberChanges) {
    const UiTextureSource a{std::make_shared<Texture2D>(2, 2), nullptr};
    const UiTextureSource b{std::make_shared<Texture2D>(2, 2), nullptr};
    const Matrix4x4 at(1.0f);
    UiDrawList list;
    // Three stacked widgets, each over the one before: A, B, A make three batches.
    auto stacked = [&](const UiTextureSource& first, const UiTextureSource& second) {
        list.Clear();
        list.Append(Quad({10, 10}, {60, 60}), at, first);
        list.Append(Quad({20, 20}, {70, 70}), at, second);
        list.Append(Quad({30, 30}, {80, 80}), at, first);
        list.Finish();
    };
    stacked(a, b);
    ASSERT_EQ(list.batches.size(), 3u);
    list.Clear();
    list.Append(Quad({100, 100}, {120, 120}), at, b);
    list.Finish();
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(list.batches[0].source, b);
    EXPECT_EQ(list.batches[0].indexStart, 0);
    EXPECT_EQ(list.batches[0].indexCount, 6);
    EXPECT_EQ(list.indices.size(), 6u);
    EXPECT_EQ((list.batches[0].min), Vector2(100, 100));
    stacked(b, a);
    ASSERT_EQ(list.batches.size(), 3u);
    const UiTextureSource expected[] = {b, a, b};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.batches[i].source, expected[i]);
        EXPECT_EQ(list.batches[i].indexStart, static_cast<int>(6 * i));
        EXPECT_EQ(list.batches[i].indexCount, 6);
        EXPECT_EQ(list.batches[i].min, Vector2(10.0f + 10.0f * static_cast<float>(i)));
        EXPECT_EQ(list.batches[i].max, Vector2(60.0f + 10.0f * static_cast<float>(i)));
    }
}

// Counts how often the widget is asked for its geometry.
class CountingImage : public Graphic {
public:
    void PopulateMesh(UiMesh& mesh) override {
        ++fills;
        const UiRect r = GetRect().Rect();
        mesh.AddQuad(r.Min(), r.Max(), Vector2(0.0f), Vector2(1.0f), _color);
    }
    int fills = 0;
};

// Each frame gathers what the canvases draw, as the renderer does.
class UiMeshCacheTest : public UiTest {
protected:
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Step();
            engine.Service<UiSystem>().BuildDrawList(list);
        }
    }
    UiDrawList list;
};

// A switched-off canvas below another hides the graphics on its own object (whatever their order among
// its components) and everything below it; switched on again, they draw in hierarchy order.
TEST_F(UiMeshCacheTest, ASwitchedOffCanvasHidesItsOwnGraphicsAndThoseBelow) {
    Canvas& root = MakeCanvas();
    Image& backdrop = root.GetGameObject().AddComponent<Image>();
    RectTransform& panel = RectTransform::Create("Panel", &root.GetTransform());
    Image& panelImage = panel.GetGameObject().AddComponent<Image>();  // before the panel's canvas
    Canvas& inner = panel.GetGameObject().AddComponent<Canvas>();
    Image& icon = Box("Icon", panel.GetTransform(), Vector2(0.0f), Vector2(20.0f));
    Image& after = Box("After", root.GetTransform(), Vector2(0.0f), Vector2(20.0f));
    std::vector<Graphic*> drawn;
    root.CollectGraphics(drawn);
    EXPECT_EQ(drawn, (std::vector<Graphic*>{&backdrop, &panelImage, &icon, &after}));
    inner.SetEnabled(false);
    drawn.clear();
    root.CollectGraphics(drawn);
    EXPECT_EQ(drawn, (std::vector<Graphic*>{&backdrop, &after}));
    Frame();
    EXPECT_EQ(list.indices.size(), 12u) << "the backdrop and the last box only";
    inner.SetEnabled(true);
    Frame();
    EXPECT_EQ(list.indices.size(), 24u);
}

TEST_F(UiMeshCacheTest, AStillWidgetKeepsItsMeshAndAChangedOneIsFilledAgain) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rect = RectTransform::Create("Widget", &canvas.GetTransform());
    rect.SetSizeDelta({120, 80});
    auto& widget = rect.GetGameObject().AddComponent<CountingImage>();
    Frame();
    const int afterFirst = widget.fills;
    ASSERT_GE(afterFirst, 1);
    Frame(3);
    EXPECT_EQ(widget.fills, afterFirst) << "nothing changed";
    widget.SetColor(Color(1, 0, 0, 1));
    Frame();
    EXPECT_EQ(widget.fills, afterFirst + 1);
    EXPECT_EQ(widget.CachedMesh().vertices[0].color, Color(1, 0, 0, 1));
    rect.SetSizeDelta({140, 80});
    Frame();
    EXPECT_EQ(widget.fills, afterFirst + 2);
    SetScreen(1080, 1920);  // a new canvas scale
    Frame();
    EXPECT_EQ(widget.fills, afterFirst + 3);
}

}  // namespace
}  // namespace daub::testing
