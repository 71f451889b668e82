#pragma once
// A widget that draws a UTF-8 text in its rectangle with a TrueType font (DejaVu Sans unless set),
// at a size in canvas units, in its colour, aligned by a text anchor. Glyphs are rasterised for the
// canvas's scale, so text stays sharp on every screen.
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace daub {

class ComponentRegistry;

class Font;

class Text final : public Graphic {
public:
    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // The font set, else the default font (null when even that is missing).
    std::shared_ptr<Font> GetFont() const;
    void SetFont(std::shared_ptr<Font> font) { _font = std::move(font); }
    int FontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }
    HorizontalWrapMode HorizontalOverflow() const { return _horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { _horizontalOverflow = mode; }
    VerticalWrapMode VerticalOverflow() const { return _verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode) { _verticalOverflow = mode; }

    // The text laid out in the rectangle as it is drawn now.
    TextLines Layout() const;
    // The size the text takes without wrapping or truncation.
    Vector2 PreferredSize() const;

    void PopulateMesh(UiMesh& mesh) override;
    UiTextureSource TextureSource() const override;

protected:
    void MeshInputs(UiMeshKey& key) const override;

private:
    friend void RegisterUiComponents(ComponentRegistry& registry);
    TextSettings Settings() const;

    std::string _text;
    std::shared_ptr<Font> _font;
    int _fontSize = 14;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    float _lineSpacing = 1.0f;
    HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
};

}  // namespace daub
