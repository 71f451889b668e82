/*
 * Checks how anchors, pivot, offsets and canvas scale turn into corners on the screen. Tests build
 * rectangles under a canvas, read them back in pixels through PixelRect and compare them within a
 * small tolerance. Tables of cases cover placement in a parent of fixed size and fitting to
 * different screens. Single tests cover changes to an existing layout: setting offsets, resizing a
 * parent or the screen, moving a transform directly, reparenting and copying. Some changes are
 * read back at once, while others need a frame or a forced canvas update first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

// Allowed error per component, used for pixels, canvas units and scale factors alike.
constexpr float kTolerance = 1e-3f;

// Compares x and y separately, so a failure names the axis as well as the corner given in `what`.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what << " y";
}

// Anchors and pivot are fractions, of the parent and of the rectangle itself. The position and
// size difference are in units, which equal pixels in this test.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Expected corners in the 400 x 200 parent's own space (its pivot at its lower-left corner).
    Vector2 low, high;
};
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class PlacementTest : public UiTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    const PlacementCase& c = GetParam();
    Canvas& canvas = MakeCanvas();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    // Pinned to the canvas's lower-left corner, with offsets that make it 400 x 200.
    RectTransform& parent =
        Widget("Parent", canvas.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {400, 200}, {0, 0});
    RectTransform& rect = RectTransform::Create("Rect", &parent.GetTransform());
    rect.SetAnchors(c.anchorMin, c.anchorMax);
    rect.SetPivot(c.pivot);
    rect.SetSizeDelta(c.sizeDelta);
    rect.SetAnchoredPosition(c.anchoredPosition);
    // The canvas's lower-left corner is the screen's, so the parent's space is screen pixels here.
    auto [low, high] = PixelRect(rect);
    ExpectNear(low, c.low, "lower left");
    ExpectNear(high, c.high, "upper right");
    // An offset is the distance of a corner from its own anchor. For CentredMoved the lower-left
    // corner (160, 55) less the anchor point (200, 100) gives (-40, -45), and the upper-right
    // corner (260, 105) gives (60, 5).
    ExpectNear(rect.OffsetMin(), c.low - c.anchorMin * Vector2(400, 200), "offsetMin");
    ExpectNear(rect.OffsetMax(), c.high - c.anchorMax * Vector2(400, 200), "offsetMax");
}

// The size is the distance between the anchors plus sizeDelta, and the pivot lands at the anchored
// position, measured from the point the pivot's fraction picks between the anchors. CentredMoved:
// the pivot is at (200 + 10, 100 - 20) = (210, 80), so a 100 x 50 rectangle spans 160..260 and
// 55..105. StretchedWithShiftedPivot: the size is 400 - 40 = 360 by 200 - 60 = 140, starting at
// (10, 20) and ending at (370, 160).
INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementTest,
    ::testing::Values(
        PlacementCase{
            "Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {150, 75}, {250, 125}},
        PlacementCase{"CentredMoved",
                      {0.5f, 0.5f},
                      {0.5f, 0.5f},
                      {0.5f, 0.5f},
                      {10, -20},
                      {100, 50},
                      {160, 55},
                      {260, 105}},
        PlacementCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 40}, {345, 155}, {395, 195}},
        PlacementCase{"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {390, 180}},
        PlacementCase{
            "StretchedWithShiftedPivot", {0, 0}, {1, 1}, {0, 0}, {10, 20}, {-40, -60}, {10, 20}, {370, 160}},
        PlacementCase{"BottomStrip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {0, 80}, {0, 10}, {400, 90}},
        PlacementCase{"RightHalf", {0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 0}, {400, 200}}),
    [](const auto& p) { return std::string(p.param.name); });

// The pivot is off-centre on both axes, so setting one corner has to adjust both the size and the
// anchored position for the other corner to stay put.
TEST_F(UiTest, OffsetsSetTheCornersAndKeepEachOther) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rect =
        Widget("Rect", canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.25f, 0.75f});
    rect.SetOffsetMin({30, 40});
    rect.SetOffsetMax({-50, -60});
    ExpectNear(rect.OffsetMin(), {30, 40}, "offsetMin");
    ExpectNear(rect.OffsetMax(), {-50, -60}, "offsetMax");
    // With stretched anchors sizeDelta is offsetMax less offsetMin: -50 - 30 = -80 and -60 - 40 =
    // -100.
    ExpectNear(rect.SizeDelta(), {-80, -100}, "sizeDelta");
    // Canvas units are half pixels on this screen.
    auto [low, high] = PixelRect(rect);
    ExpectNear(low, {15, 20}, "lower left");
    ExpectNear(high, {540 - 25, 960 - 30}, "upper right");
}

// A screen in pixels with the canvas scale and the corners expected on it.
struct ScreenCase {
    const char* name;
    int width, height;
    ScreenRect safeArea;  // zero size: none reported
    // Pixels per canvas unit. The canvas matches the width of its 1080-unit reference by default,
    // so a 540-pixel width gives 0.5 and 1920 gives 16 / 9, whatever the height.
    float scale;
    Vector2 panelLow, panelHigh;  // pixels
    Vector2 badgeLow, badgeHigh;  // the 100 x 100 unit badge 20 units in from the panel's top-left corner
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class ScreenFitTest : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The panel takes its anchors from the safe area as a fraction of the screen (as the game's safe-area
// component does); what matters here is that canvas scaling, anchors and corners agree with pixels.
TEST_P(ScreenFitTest, CanvasScalesAndAnchorsFollowTheSafeArea) {
    const ScreenCase& c = GetParam();
    // The screen and its safe area are set before the canvas is made, so its first scale factor is
    // already the one for this screen.
    SetScreen(c.width, c.height);
    if (c.safeArea.width > 0)
        Screen::SetSafeArea(c.safeArea);
    Canvas& canvas = MakeCanvas();
    EXPECT_NEAR(canvas.ScaleFactor(), c.scale, kTolerance);

    // When a case reports no safe area this must come back as the whole screen, since the panel is
    // then expected to fill it.
    const ScreenRect safe = Screen::SafeArea();
    const Vector2 screen(static_cast<float>(c.width), static_cast<float>(c.height));
    // Dividing by the screen size turns pixels into anchor fractions, so the panel needs no
    // knowledge of the canvas scale.
    RectTransform& panel =
        Widget("Panel", canvas.GetTransform(), Vector2(safe.x, safe.y) / screen,
               Vector2(safe.x + safe.width, safe.y + safe.height) / screen, {0, 0}, {0, 0});
    RectTransform& badge = RectTransform::Create("Badge", &panel.GetTransform());
    // Anchor and pivot both sit at the top-left corner. As y grows upwards, moving in from the top
    // takes a negative y.
    badge.SetAnchors({0, 1}, {0, 1});
    badge.SetPivot({0, 1});
    badge.SetSizeDelta({100, 100});
    badge.SetAnchoredPosition({20, -20});

    auto [panelLow, panelHigh] = PixelRect(panel);
    ExpectNear(panelLow, c.panelLow, "panel lower left");
    ExpectNear(panelHigh, c.panelHigh, "panel upper right");
    auto [badgeLow, badgeHigh] = PixelRect(badge);
    ExpectNear(badgeLow, c.badgeLow, "badge lower left");
    ExpectNear(badgeHigh, c.badgeHigh, "badge upper right");
}

// The badge's inset is in canvas units and so grows with the scale, while the safe area is in
// pixels and does not. SmallWithoutNotch: 20 units are 10 pixels, so the badge's top is at 960 -
// 10 = 950. LandscapeCutOut: its left edge is 120 pixels of cut-out plus 20 * 16 / 9.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenFitTest,
    ::testing::Values(
        ScreenCase{"SmallWithoutNotch", 540, 960, {}, 0.5f, {0, 0}, {540, 960}, {10, 900}, {60, 950}},
        ScreenCase{"ReferenceSize", 1080, 1920, {}, 1.0f, {0, 0}, {1080, 1920}, {20, 1800}, {120, 1900}},
        ScreenCase{"TallWithNotch",
                   1080,
                   2400,
                   {0, 90, 1080, 2190},
                   1.0f,
                   {0, 90},
                   {1080, 2280},
                   {20, 2160},
                   {120, 2260}},
        ScreenCase{"LandscapeCutOut",
                   1920,
                   1080,
                   {120, 0, 1680, 1080},
                   16.0f / 9.0f,
                   {120, 0},
                   {1800, 1080},
                   {120 + 20 * 16.0f / 9.0f, 1080 - 120 * 16.0f / 9.0f},
                   {120 + 120 * 16.0f / 9.0f, 1080 - 20 * 16.0f / 9.0f}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiTest, CanvasRefitsWhenTheScreenChanges) {
    Canvas& canvas = MakeCanvas();
    // A strip 200 units high along the top edge. Matched by width, the new screen has one pixel a
    // unit, so the strip starts at 2400 - 200 = 2200.
    RectTransform& bar = Widget("Bar", canvas.GetTransform(), {0, 1}, {1, 1}, {0, -200}, {0, 0});
    SetScreen(1080, 2400);
    Step();
    auto [low, high] = PixelRect(bar);
    ExpectNear(low, {0, 2200}, "lower left");
    ExpectNear(high, {1080, 2400}, "upper right");
    // Matching the height instead: 2400 / 1920 pixels a unit, the canvas 864 units wide.
    canvas.SetMatchWidthOrHeight(1.0f);
    // Applies the new match setting without running a frame. The strip is now 200 * 1.25 = 250
    // pixels high and starts at 2150.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(canvas.ScaleFactor(), 1.25f, kTolerance);
    // Assigns to the variables bound above, as a second structured binding could not reuse their
    // names.
    std::tie(low, high) = PixelRect(bar);
    ExpectNear(low, {0, 2150}, "lower left by height");
    ExpectNear(high, {1080, 2400}, "upper right by height");
}

TEST_F(UiTest, ResizingAParentRelaysItsChildrenAtOnce) {
    Canvas& canvas = MakeCanvas();
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    RectTransform& parent =
        Widget("Parent", canvas.GetTransform(), {0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0});
    // Anchored to the parent's right edge, 50 units wide and inset by 10 at the top and bottom.
    // Before the resize it spans x 150..200 and y 10..90.
    RectTransform& child = Widget("Child", parent.GetTransform(), {1, 0}, {1, 1}, {-50, 10}, {0, -10});
    parent.SetSizeDelta({300, 200});
    // Read without a step in between: the child must already have followed the parent's right edge
    // to 300 and its top to 200.
    auto [low, high] = PixelRect(child);
    ExpectNear(low, {250, 10}, "lower left");
    ExpectNear(high, {300, 190}, "upper right");
}

TEST_F(UiTest, MovingAlongTheLocalDownAxisSinksAndReturns) {
    Canvas& canvas = MakeCanvas();
    Image& button = Box("Button", canvas.GetTransform(), {100, 200}, {200, 100});
    RectTransform& rect = button.GetRect();
    rect.GetTransform().SetLocalEulerAngles({0, 0, 90});  // its own down is sideways on the screen
    const Vector3 down = -rect.Up();
    // Makes sure the turn took effect; without it the move below would run along the screen's
    // vertical axis and prove less.
    ASSERT_NEAR(std::abs(down.x), 1.0f, kTolerance);
    const Vector3 before = rect.GetTransform().Position();
    const float depth = 12.0f;  // world units: screen pixels

    // Moves the transform behind the layout's back. The next step must take the new place over
    // into the anchored position instead of putting the rectangle back where it was.
    rect.GetTransform().Translate(down * depth, Space::World);
    Step();  // the layout keeps the moved rectangle where it is
    const Vector3 sunk = rect.GetTransform().Position();
    EXPECT_NEAR(glm::distance(sunk, before + down * depth), 0.0f, kTolerance);
    // Half a pixel a canvas unit on this screen.
    ExpectNear(rect.AnchoredPosition(), Vector2(100, 200) + Vector2(down) * depth / 0.5f, "anchoredPosition");

    // The opposite move has to restore both the world position and the anchored position, so that
    // repeated sinking and returning does not make the widget drift.
    rect.GetTransform().Translate(-down * depth, Space::World);
    Step();
    EXPECT_NEAR(glm::distance(rect.GetTransform().Position(), before), 0.0f, kTolerance);
    ExpectNear(rect.AnchoredPosition(), {100, 200}, "anchoredPosition back");
}

TEST_F(UiTest, ReparentingKeepsTheScreenPlaceAndCopiesKeepTheirValues) {
    Canvas& canvas = MakeCanvas();
    // The canvas is 1080 units wide here, so the two halves are 540 units each, which is 270
    // pixels.
    RectTransform& left = Widget("Left", canvas.GetTransform(), {0, 0}, {0.5f, 1}, {0, 0}, {0, 0});
    RectTransform& right = Widget("Right", canvas.GetTransform(), {0.5f, 0}, {1, 1}, {0, 0}, {0, 0});
    RectTransform& item = RectTransform::Create("Item", &left.GetTransform());
    item.SetSizeDelta({100, 100});
    item.SetAnchoredPosition({10, 20});
    const auto [low, high] = PixelRect(item);

    // Changing the parent keeps the screen place, so the anchored position has to absorb the 540
    // units between the two halves: 10 becomes -530.
    item.GetTransform().SetParent(&right.GetTransform());
    Step();
    auto [movedLow, movedHigh] = PixelRect(item);
    ExpectNear(movedLow, low, "kept lower left");
    ExpectNear(movedHigh, high, "kept upper right");
    ExpectNear(item.AnchoredPosition(), {10 - 540, 20}, "anchoredPosition in the right half");

    // A copy works the other way round: it keeps the layout values and gives up the place. The
    // same -530 measured in the left half puts it 540 units, or 270 pixels, to the left of the
    // original.
    RectTransform& copy = Instantiate(item, &left.GetTransform());
    Step();
    ExpectNear(copy.AnchoredPosition(), {10 - 540, 20}, "copy's anchoredPosition");
    ExpectNear(copy.SizeDelta(), {100, 100}, "copy's size");
    auto [copyLow, copyHigh] = PixelRect(copy);
    ExpectNear(copyLow, low - Vector2(270, 0), "copy lower left");
    ExpectNear(copyHigh, high - Vector2(270, 0), "copy upper right");
}

}  // namespace
}  // namespace daub::testing
