/*
 * Checks text from bytes to placed glyphs: UTF-8 decoding first, then line breaking, alignment,
 * truncation and atlas rasterising. Layout tests pass a string, a rectangle and settings through
 * Lay to LayoutText, then read the resulting lines and glyph quads directly or reduce them to one
 * ink box with Bounds. Limits are mostly derived from the font itself, by laying out a reference
 * string first and comparing against its width or height, so few font metrics are written down.
 * The y axis points up throughout: later lines have smaller baselines. The last test goes through
 * a Text component on a canvas instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestSupport.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

namespace daub::testing {
namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    std::u32string expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Utf8Case. It makes failures show the case name in place of the raw struct.
void PrintTo(const Utf8Case& c, std::ostream* os) {
    *os << c.name;
}

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesAndReplacesMalformedSequences) {
    EXPECT_EQ(DecodeUtf8(GetParam().text), GetParam().expected);
}

// A malformed sequence is expected to give one U+FFFD for the whole run, not one for each byte: ED
// A0 80 becomes a single replacement. An ordinary letter after a broken sequence survives, as the
// C after E2 82 does. Some literals are split in two because a hex escape swallows every hex digit
// that follows, so "\x80A" would be read as one oversized escape. For a valid pair, D0 98 carries
// the bits 0x10 and 0x18, and 0x10 * 64 + 0x18 = 0x418.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Test,
    ::testing::Values(Utf8Case{"Ascii", "LEVEL 7", U"LEVEL 7"},
                      Utf8Case{"Cyrillic", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", U"\u0418\u0433\u0440\u0430"},
                      Utf8Case{"ThreeAndFourBytes", "\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
                      Utf8Case{"TruncatedAtTheEnd", "A\xD0", U"A\uFFFD"},
                      Utf8Case{"StrayContinuation",
                               "\x80"
                               "A",
                               U"\uFFFDA"},
                      Utf8Case{"Overlong",
                               "\xC0\x80"
                               "B",
                               U"\uFFFDB"},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", U"\uFFFD"},
                      Utf8Case{"BrokenInTheMiddle",
                               "\xE2\x82"
                               "C",
                               U"\uFFFDC"}),
    [](const auto& p) { return std::string(p.param.name); });

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        // A fatal failure in SetUp keeps the test body from running, so Lay can dereference font
        // without a check of its own.
        ASSERT_NE(font, nullptr) << "DejaVu Sans is needed: install fonts-dejavu-core";
    }
    TextLines Lay(std::string_view text, const UiRect& area, TextSettings settings = {}) {
        return LayoutText(*font, text, settings, area);
    }
    static UiRect Bounds(const TextLines& lines) {
        // The box starts inside out so that the first glyph replaces both corners. With no glyphs
        // it stays that way and the width comes out near -2e9, which is why the alignment test
        // first asserts a positive width.
        Vector2 low(1e9f), high(-1e9f);
        for (const PlacedGlyph& g : lines.glyphs) {
            low = glm::min(low, g.rect.Min());
            high = glm::max(high, g.rect.Max());
        }
        return {low.x, low.y, high.x - low.x, high.y - low.y};
    }
    std::shared_ptr<Font> font;
};

TEST_F(TextLayoutTest, DefaultFontCoversLatinAndCyrillic) {
    // The loop uses EXPECT, so one run lists every code point the font lacks.
    for (char32_t c : std::u32string(
             U"LEVEL COMPLETED FAILED Lv.0123456789 \u0418\u0433\u0440\u0430 \u0401\u0451\u0416\u044F"))
        EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<int>(c);
}

struct AlignCase {
    const char* name;
    TextAnchor anchor;
    // The fraction is applied to both the ink and the area, so the same edge of each is compared.
    // For an area from -200 to 200, 1 gives x = 200 and 0.5 gives x = 0.
    float column;  // 0 left, 0.5 centre, 1 right
    // This one selects a branch in the test, where 0 and 1 are compared exactly; other values
    // count as middle.
    float row;     // 0 top, 0.5 middle, 1 bottom
};
void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class AlignmentTest : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentTest, PlacesTheLineByTheAnchor) {
    const AlignCase& c = GetParam();
    const UiRect area{-200, -100, 400, 200};
    TextSettings settings;
    settings.fontSize = 40;
    settings.alignment = c.anchor;
    const UiRect ink = Bounds(Lay("HH", area, settings));
    // At size 40 this is 6 units. The vertical checks for the top and bottom rows allow twice
    // that, 12 units, because the line is taller than its capitals.
    const float slack = 0.15f * static_cast<float>(settings.fontSize);  // side bearings, space above capitals
    ASSERT_GT(ink.width, 0.0f);
    // The ink's left, centre or right edge sits at the rectangle's.
    const float inkX = ink.x + ink.width * c.column, areaX = area.x + area.width * c.column;
    EXPECT_NEAR(inkX, areaX, slack);
    // For the top row the ink's upper edge must lie between 88 and 100, for the bottom row its
    // lower edge between -100 and -88. The outer limits have no tolerance: ink may fall short of
    // the rectangle's edge but not cross it.
    if (c.row == 0.0f) {
        EXPECT_LE(ink.y + ink.height, area.y + area.height);
        EXPECT_GE(ink.y + ink.height, area.y + area.height - 2 * slack);
    } else if (c.row == 1.0f) {
        EXPECT_GE(ink.y, area.y);
        EXPECT_LE(ink.y, area.y + 2 * slack);
    } else {
        EXPECT_NEAR(ink.y + ink.height * 0.5f, area.y + area.height * 0.5f, slack);
    }
}

// No name generator is passed, so the tests are numbered and PrintTo supplies the readable name in
// the output.
INSTANTIATE_TEST_SUITE_P(Anchors, AlignmentTest,
                         ::testing::Values(AlignCase{"UpperLeft", TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{"UpperCenter", TextAnchor::UpperCenter, 0.5f, 0},
                                           AlignCase{"UpperRight", TextAnchor::UpperRight, 1, 0},
                                           AlignCase{"MiddleLeft", TextAnchor::MiddleLeft, 0, 0.5f},
                                           AlignCase{"MiddleCenter", TextAnchor::MiddleCenter, 0.5f, 0.5f},
                                           AlignCase{"MiddleRight", TextAnchor::MiddleRight, 1, 0.5f},
                                           AlignCase{"LowerLeft", TextAnchor::LowerLeft, 0, 1},
                                           AlignCase{"LowerCenter", TextAnchor::LowerCenter, 0.5f, 1},
                                           AlignCase{"LowerRight", TextAnchor::LowerRight, 1, 1}));

TEST_F(TextLayoutTest, WrapsBeforeTheWordThatWouldOverflow) {
    TextSettings single;
    single.horizontalOverflow = HorizontalWrapMode::Overflow;
    // Both widths are measured unwrapped, so they give the wrapping test below its limits in the
    // font's own units.
    const float firstTwo = Lay("one two", {0, 0, 1000, 100}, single).lineWidths.at(0);
    const float all = Lay("one two three", {0, 0, 1000, 100}, single).lineWidths.at(0);

    TextSettings wrapping;
    wrapping.verticalOverflow = VerticalWrapMode::Overflow;
    // Half way between the two widths, "one two" fits and "one two three" does not, whatever the
    // font's metrics are.
    const UiRect narrow{0, 0, (firstTwo + all) * 0.5f, 100};
    const TextLines lines = Lay("one two three", narrow, wrapping);
    ASSERT_EQ(lines.lineWidths.size(), 2u);
    // Equality also shows that the blank at the break adds nothing to the first line's width.
    EXPECT_FLOAT_EQ(lines.lineWidths[0], firstTwo);
    // 3 + 3 + 5 letters. Blanks produce no glyph, so indices 0 to 5 are "onetwo" and index 6 is
    // the first letter of "three".
    EXPECT_EQ(lines.glyphs.size(), 11u);  // the blank at the break is gone, the other is not drawn
    // "three" starts the second line at the left edge.
    const PlacedGlyph& t = lines.glyphs[6];
    EXPECT_EQ(t.codepoint, U't');
    // A fifth of the em, 2.8 units, leaves room for the letter's side bearing.
    EXPECT_LT(t.rect.x, 0.2f * 14);
    EXPECT_LT(t.rect.y, lines.glyphs[0].rect.y);
}

TEST_F(TextLayoutTest, BreaksAWordThatAloneIsTooWide) {
    TextSettings settings;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const UiRect area{0, 0, 30, 100};
    const TextLines lines = Lay("ABCDEFGHIJ", area, settings);
    // With no blank to break at, the word has to be split between letters. The checks below
    // require each piece to fit and all ten letters to survive the splitting.
    EXPECT_GT(lines.lineWidths.size(), 2u);
    for (float w : lines.lineWidths)
        EXPECT_LE(w, area.width + 1e-3f);
    EXPECT_EQ(lines.glyphs.size(), 10u);
}

TEST_F(TextLayoutTest, NewlinesKeepEmptyLinesAndSpacingScalesTheirDistance) {
    TextSettings settings;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    const TextLines normal = Lay("a\n\nb", {0, 0, 200, 50}, settings);
    ASSERT_EQ(normal.baselines.size(), 3u);
    EXPECT_EQ(normal.lineWidths[1], 0.0f);
    const float gap = normal.baselines[0] - normal.baselines[1];
    EXPECT_GT(gap, 14.0f);  // at least the em size
    EXPECT_FLOAT_EQ(normal.baselines[1] - normal.baselines[2], gap);
    settings.lineSpacing = 2.0f;
    const TextLines doubled = Lay("a\n\nb", {0, 0, 200, 50}, settings);
    // Baselines 0 and 2 are two line steps apart and each step has doubled, hence 2 * 2 gaps.
    EXPECT_FLOAT_EQ(doubled.baselines[0] - doubled.baselines[2], 4 * gap);
}

TEST_F(TextLayoutTest, TruncateDropsTheLinesBelowTheRectangle) {
    TextSettings settings;
    // The height of a single line, measured in a rectangle tall enough not to truncate it, is the
    // unit for the area below.
    const float line = Lay("x", {0, 0, 200, 1000}, settings).size.y;
    const UiRect area{0, 0, 200, line * 2.5f};
    // In 2.5 line heights the third line would fit only by half, so it is dropped whole and two
    // remain.
    EXPECT_EQ(Lay("1\n2\n3\n4\n5", area, settings).baselines.size(), 2u);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Lay("1\n2\n3\n4\n5", area, settings).baselines.size(), 5u);
}

TEST_F(TextLayoutTest, TruncatingIntoLessThanOneLineLeavesNothing) {
    TextSettings settings;
    const float line = Lay("x", {0, 0, 200, 1000}, settings).size.y;
    // The first line gets no exemption: at 0.9 of its height it goes too, glyphs included. The fit
    // must still accept equality, as the last check here needs.
    const TextLines lines = Lay("1\n2", {0, 0, 200, line * 0.9f}, settings);
    EXPECT_TRUE(lines.baselines.empty());
    EXPECT_TRUE(lines.glyphs.empty());
    // Exactly one line's height holds that line.
    EXPECT_EQ(Lay("1\n2", {0, 0, 200, line}, settings).baselines.size(), 1u);
}

TEST_F(TextLayoutTest, TrailingBlanksDoNotPushAlignedLinesOffTheirEdge) {
    const UiRect area{-200, -100, 400, 200};
    // Left anchors are left out because trailing blanks could not move their ink. If the blanks
    // counted, right-aligned ink would shift by their full width and centred ink by half of it.
    for (TextAnchor anchor : {TextAnchor::UpperRight, TextAnchor::MiddleCenter, TextAnchor::LowerRight}) {
        TextSettings settings;
        settings.fontSize = 40;
        settings.alignment = anchor;
        const UiRect bare = Bounds(Lay("HH", area, settings));
        const UiRect padded = Bounds(Lay("HH   ", area, settings));
        EXPECT_FLOAT_EQ(padded.x, bare.x) << static_cast<int>(anchor);
        EXPECT_FLOAT_EQ(padded.width, bare.width) << static_cast<int>(anchor);
    }
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedForTheScreenNotTheCanvas) {
    TextSettings settings;
    settings.fontSize = 60;
    settings.pixelsPerUnit = 0.5f;  // a half-size screen: 30-pixel glyphs
    const TextLines lines = Lay("H", {0, 0, 400, 200}, settings);
    ASSERT_EQ(lines.glyphs.size(), 1u);
    const PlacedGlyph& h = lines.glyphs[0];
    // The quad's lower corner maps to the larger atlas y, so the maximum is subtracted from the
    // minimum to get a positive height.
    const float atlasHeight = h.atlasMin.y - h.atlasMax.y;
    // 0.73 * 30 is 21.9 pixels; rasterising at the canvas size of 60 would give about 44 and fail.
    EXPECT_NEAR(atlasHeight, 0.73f * 30, 2.0f);  // DejaVu's capitals stand 0.73 em
    // The quad is in canvas units, so the pixel height is divided by pixelsPerUnit, and dividing
    // by 0.5 doubles it.
    EXPECT_FLOAT_EQ(h.rect.height, atlasHeight * 2.0f);
    // The atlas holds the glyph's coverage where the quad samples it.
    const FontAtlas& atlas = font->Atlas();
    // One texel in from the left edge at mid height falls on the H's left stem, clear of the
    // partly covered texels at its border.
    const int cx = static_cast<int>(h.atlasMin.x) + 1,
              cy = static_cast<int>((h.atlasMin.y + h.atlasMax.y) * 0.5f);
    // Coverage is stored row by row, one value a texel.
    EXPECT_GT(atlas.Alpha()[static_cast<std::size_t>(cy) * atlas.Width() + cx], 200);
}

TEST_F(UiTest, TextMeasuresItsPreferredSizeAtItsFontSize) {
    Canvas& canvas = MakeCanvas();
    RectTransform& rect = RectTransform::Create("Title", &canvas.GetTransform());
    Text& text = rect.GetGameObject().AddComponent<Text>();
    text.SetText("LEVEL 12");
    text.SetFontSize(40);
    const Vector2 size = text.PreferredSize();
    // Changing the size after a measurement also checks that the second call does not return the
    // first result.
    text.SetFontSize(80);
    const Vector2 twice = text.PreferredSize();
    EXPECT_GT(size.x, 40.0f);
    EXPECT_NEAR(twice.x, 2 * size.x, 0.04f * size.x);  // hinting-free glyphs scale evenly
    EXPECT_NEAR(twice.y, 2 * size.y, 0.04f * size.y);
    text.SetText("   ");
    EXPECT_TRUE(text.Layout().glyphs.empty());
}

}  // namespace
}  // namespace daub::testing
