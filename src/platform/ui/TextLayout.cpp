/*
 * Turns UTF-8 bytes into positioned glyph quads. LayoutText decodes the text, splits it at '\n',
 * lets BreakParagraph cut each paragraph into ranges of code points, drops the lines that do not
 * fit, then walks the rest to place glyphs. Measure scales the font's pixel metrics to rectangle
 * units, the same scale the placing uses. The y axis grows upward, so line offsets are subtracted
 * from the top.
 */
#include "platform/ui/TextLayout.h"

#include <cmath>

#include "platform/ui/Font.h"

namespace daub {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
// Absorbs float rounding, so that a text in a rectangle of its own measured size neither wraps nor
// loses a line.
constexpr float kFitTolerance = 1e-3f;

bool IsContinuation(unsigned char c) {
    return (c & 0xC0u) == 0x80u;
}

struct Line {
    std::size_t begin = 0, end = 0;  // code points; a break's blank is in neither line
};

class Measure {
public:
    Measure(Font& font, int pixelSize, float unit) : _font(font), _size(pixelSize), _unit(unit) {}
    float Advance(char32_t c) { return _font.Glyph(c, _size).advance * _unit; }
    float Kern(char32_t a, char32_t b) { return _font.Kerning(a, b, _size) * _unit; }
    // Without the blanks at the end, which hang past the edge.
    float Width(const std::u32string& text, std::size_t begin, std::size_t end) {
        // Trimming aligns right and centred lines by their visible end; a line of blanks alone has
        // width 0.
        while (end > begin && text[end - 1] == U' ')
            --end;
        float width = 0.0f;
        for (std::size_t i = begin; i < end; ++i)
            width += Advance(text[i]) + (i > begin ? Kern(text[i - 1], text[i]) : 0.0f);
        return width;
    }

private:
    Font& _font;
    int _size;
    float _unit;
};

// Adds code points until one overflows, then goes back to the last blank. With "aaa bbb", advances
// of 1, no kerning and width 5, index 5 would make 6, so the line is [0, 3) and the next starts at
// 4. An empty paragraph still gives one empty line, which keeps blank lines in the text.
void BreakParagraph(const std::u32string& text, std::size_t begin, std::size_t end, bool wrap, float width,
                    Measure& measure, std::vector<Line>& lines) {
    std::size_t pos = begin;
    do {
        float used = 0.0f;
        std::size_t fit = pos, lastBlank = std::u32string::npos;
        for (; fit < end; ++fit) {
            const char32_t c = text[fit];
            const float add = measure.Advance(c) + (fit > pos ? measure.Kern(text[fit - 1], c) : 0.0f);
            if (c == U' ')
                lastBlank = fit;
            else if (wrap && fit > pos && used + add > width + kFitTolerance)
                break;
            used += add;
        }
        if (fit >= end) {
            lines.push_back({pos, end});
            return;
        }
        if (lastBlank != std::u32string::npos && lastBlank > pos) {
            lines.push_back({pos, lastBlank});
            pos = lastBlank + 1;
        } else {
            // `fit` is past `pos` here, so the line takes at least one code point and the loop
            // ends even at width 0.
            lines.push_back({pos, fit});  // one word wider than the rectangle
            pos = fit;
        }
        // Further blanks at the break are swallowed; if nothing else remains, no extra line is
        // added.
        while (pos < end && text[pos] == U' ')
            ++pos;
    } while (pos < end);
}

// Column and Row rely on TextAnchor listing three columns per row: LowerCenter is 7, so 7 % 3 = 1
// gives column 0.5 and 7 / 3 = 2 gives row 1.
float Column(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
}

float Row(TextAnchor a) {
    return static_cast<float>(static_cast<int>(a) / 3) * 0.5f;  // 0 upper, 0.5 middle, 1 lower
}
}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        // `minimum` is the smallest value that needs this length; it rejects overlong forms such
        // as C0 80, which would decode to 0.
        char32_t value = 0, minimum = 0;
        if (lead < 0x80u) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0u) == 0xC0u) {
            length = 2, value = lead & 0x1Fu, minimum = 0x80;
        } else if ((lead & 0xF0u) == 0xE0u) {
            length = 3, value = lead & 0x0Fu, minimum = 0x800;
        } else if ((lead & 0xF8u) == 0xF0u) {
            length = 4, value = lead & 0x07u, minimum = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        int taken = 1;
        // Stops at the first byte that is not a continuation and leaves it for the next round: E2
        // 82 41 gives U+FFFD and then 'A'.
        while (taken < length && i + static_cast<std::size_t>(taken) < text.size() &&
               IsContinuation(static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]))) {
            value = (value << 6) |
                    (static_cast<unsigned char>(text[i + static_cast<std::size_t>(taken)]) & 0x3Fu);
            ++taken;
        }
        const bool complete = taken == length;
        const bool valid =
            complete && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        out.push_back(valid ? value : kReplacement);
        i += static_cast<std::size_t>(taken);
    }
    return out;
}

TextLines LayoutText(Font& font, std::string_view utf8, const TextSettings& settings, const UiRect& area) {
    TextLines result;
    const float pixelsPerUnit = settings.pixelsPerUnit > 0.0f ? settings.pixelsPerUnit : 1.0f;
    // The font is asked for whole pixel sizes: 15 units at scale 1.25 is 18.75, rounded to 19
    // pixels, which is 15.2 units.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(settings.fontSize * pixelsPerUnit)));
    const float unit = 1.0f / pixelsPerUnit;
    Measure measure(font, pixelSize, unit);
    const std::u32string text = DecodeUtf8(utf8);

    std::vector<Line> lines;
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == U'\n') {
            BreakParagraph(text, start, i, wrap, area.width, measure, lines);
            start = i + 1;
        }

    const FontVerticalMetrics px = font.VerticalMetrics(pixelSize);
    const float ascent = px.ascent * unit, descent = px.descent * unit;
    const float lineHeight = px.LineHeight() * unit * settings.lineSpacing;
    auto blockHeight = [&](std::size_t n) {
        return n == 0 ? 0.0f : (ascent - descent) + static_cast<float>(n - 1) * lineHeight;
    };
    std::size_t kept = lines.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate)
        while (kept > 0 && blockHeight(kept) > area.height + kFitTolerance)
            --kept;
    lines.resize(kept);
    const float height = blockHeight(kept);
    // In an area from 0 to 100, a block 40 high has its top at 100, 70 or 40 for the upper, middle
    // and lower rows.
    const float top = area.y + area.height - (area.height - height) * Row(settings.alignment);

    for (std::size_t l = 0; l < lines.size(); ++l) {
        const float lineWidth = measure.Width(text, lines[l].begin, lines[l].end);
        const float baseline = top - ascent - static_cast<float>(l) * lineHeight;
        float pen = area.x + (area.width - lineWidth) * Column(settings.alignment);
        result.lineWidths.push_back(lineWidth);
        result.baselines.push_back(baseline);
        result.size.x = std::max(result.size.x, lineWidth);
        for (std::size_t i = lines[l].begin; i < lines[l].end; ++i) {
            const char32_t c = text[i];
            if (i > lines[l].begin)
                pen += measure.Kern(text[i - 1], c);
            const GlyphInfo& g = font.Glyph(c, pixelSize);
            if (g.inAtlas) {
                PlacedGlyph placed;
                placed.codepoint = c;
                placed.rect = {pen + g.left * unit, baseline + (g.top - static_cast<float>(g.height)) * unit,
                               static_cast<float>(g.width) * unit, static_cast<float>(g.height) * unit};
                // Atlas rows count downward, so the quad's lower edge is at y + height.
                placed.atlasMin = {static_cast<float>(g.x), static_cast<float>(g.y + g.height)};
                placed.atlasMax = {static_cast<float>(g.x + g.width), static_cast<float>(g.y)};
                result.glyphs.push_back(placed);
            }
            pen += g.advance * unit;
        }
    }
    result.size.y = height;
    return result;
}

}  // namespace daub
