/*
 * Feeds one widget's text, font and settings to LayoutText and turns the placed glyphs into quads.
 * Drawing, measuring and the texture source all go through GetFont, so they agree on the font
 * whose atlas the quads sample.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace daub {

std::shared_ptr<Font> Text::GetFont() const {
    return _font ? _font : Font::Default();
}

TextSettings Text::Settings() const {
    TextSettings settings;
    settings.fontSize = _fontSize;
    settings.lineSpacing = _lineSpacing;
    settings.alignment = _alignment;
    settings.horizontalOverflow = _horizontalOverflow;
    settings.verticalOverflow = _verticalOverflow;
    settings.pixelsPerUnit = PixelsPerUnit();
    return settings;
}

TextLines Text::Layout() const {
    const std::shared_ptr<Font> font = GetFont();
    // Without even a default font the layout is empty, so the widget draws nothing.
    if (!font)
        return {};
    return LayoutText(*font, _text, Settings(), GetRect().Rect());
}

Vector2 Text::PreferredSize() const {
    const std::shared_ptr<Font> font = GetFont();
    if (!font)
        return Vector2(0.0f);
    // With both overflows on, only '\n' breaks lines and none is dropped, so the rectangle passed
    // below moves the glyphs but does not change the size.
    TextSettings settings = Settings();
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    return LayoutText(*font, _text, settings, GetRect().Rect()).size;
}

void Text::PopulateMesh(UiMesh& mesh) {
    // Clear also resets uvInAtlasPixels, so the flag has to be set after it.
    mesh.Clear();
    mesh.uvInAtlasPixels = true;
    for (const PlacedGlyph& glyph : Layout().glyphs)
        mesh.AddQuad(glyph.rect.Min(), glyph.rect.Max(), glyph.atlasMin, glyph.atlasMax, _color);
}

UiTextureSource Text::TextureSource() const {
    return {nullptr, GetFont()};
}

void Text::MeshInputs(UiMeshKey& key) const {
    key.text = _text;
    key.pointers.push_back(_font.get());
    key.numbers.insert(key.numbers.end(),
                       {static_cast<float>(_fontSize), static_cast<float>(_alignment), _lineSpacing,
                        static_cast<float>(_horizontalOverflow), static_cast<float>(_verticalOverflow)});
}

}  // namespace daub
