#pragma once
// Lays a UTF-8 text out in a rectangle: lines broken at '\n' and, when wrapping, before the word that
// would overflow the width (inside a word only when the word alone is too wide), aligned by a
// text anchor. Sizes are in rectangle units; glyphs are rasterised at the size times pixelsPerUnit.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace daub {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
    int fontSize = 14;  // the em size in rectangle units
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Truncate drops the lines that do not fit the rectangle's height.
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float pixelsPerUnit = 1.0f;  // screen pixels per rectangle unit
};

struct PlacedGlyph {
    char32_t codepoint = 0;
    UiRect rect;             // rectangle units
    Vector2 atlasMin{0.0f};  // atlas pixels of the quad's lower-left corner
    Vector2 atlasMax{0.0f};  // and of its upper-right corner
};

struct TextLines {
    std::vector<PlacedGlyph> glyphs;  // visible glyphs only (no blanks)
    std::vector<float> lineWidths;
    std::vector<float> baselines;
    Vector2 size{0.0f};  // the widest line and the height of the lines kept
};

// Code points of UTF-8 text; each malformed sequence (or stray byte) gives one U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

TextLines LayoutText(Font& font, std::string_view text, const TextSettings& settings, const UiRect& area);

}  // namespace daub
