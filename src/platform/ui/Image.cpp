/*
 * Turns an image's sprite, colour and settings into quads in the rectangle's local space.
 * PopulateMesh takes the rectangle from the RectTransform and hands it to one of two paths: up to
 * nine quads for a sliced sprite with a border, a single quad for the rest. AddSliced uses the
 * sprite without a null check, so that choice must stay in front of it. Whatever either path reads
 * from the image must also be in MeshInputs, or CachedMesh would keep returning the old mesh.
 */
#include "platform/ui/Image.h"

#include <array>

#include "platform/render/Texture.h"
#include "platform/ui/RectTransform.h"

namespace daub {

namespace {
// Border widths that do not fit the rectangle shrink in proportion, as one strip would overlap the other.
void FitBorders(float size, float& low, float& high) {
    // Borders of 30 and 10 on a width of 20 give a factor of 0.5, so they become 15 and 5 and meet
    // without overlapping.
    const float sum = low + high;
    if (sum > size && sum > 0.0f) {
        const float k = size / sum;
        low *= k;
        high *= k;
    }
}
}  // namespace

void Image::SetNativeSize() {
    if (!_sprite)
        return;
    RectTransform& rect = GetRect();
    // The anchors are brought together first, so that the parent adds nothing to the size. With
    // anchors 0 to 1 in a parent 800 wide, a size delta of 64 would give 864.
    rect.SetAnchorMax(rect.AnchorMin());
    rect.SetSizeDelta(_sprite->Size());
}

UiTextureSource Image::TextureSource() const {
    return _sprite ? UiTextureSource{_sprite->GetTexture(), nullptr} : UiTextureSource{};
}

void Image::PopulateMesh(UiMesh& mesh) {
    mesh.Clear();
    const UiRect rect = GetRect().Rect();
    if (_sprite && _type == ImageType::Sliced && !_sprite->Border().IsZero())
        AddSliced(mesh, rect);
    else
        AddSimple(mesh, rect);
}

void Image::AddSimple(UiMesh& mesh, const UiRect& area) const {
    UiRect rect = area;
    if (_sprite && _preserveAspect && _sprite->Rect().width > 0.0f && _sprite->Rect().height > 0.0f &&
        rect.width > 0.0f && rect.height > 0.0f) {
        const float spriteRatio = _sprite->Rect().width / _sprite->Rect().height;
        const Vector2 pivot = GetRect().Pivot();
        // The wider side decides which dimension shrinks. A 200 by 100 sprite in a 100 by 100
        // rectangle has ratio 2 against 1, so the height becomes 50, and a pivot of 0.5 moves y up
        // by 25.
        if (spriteRatio > rect.width / rect.height) {
            const float height = rect.width / spriteRatio;
            rect.y += (rect.height - height) * pivot.y;
            rect.height = height;
        } else {
            const float width = rect.height * spriteRatio;
            rect.x += (rect.width - width) * pivot.x;
            rect.width = width;
        }
    }
    const Vector2 uvMin = _sprite ? _sprite->UvMin() : Vector2(0.0f);
    const Vector2 uvMax = _sprite ? _sprite->UvMax() : Vector2(1.0f);
    mesh.AddQuad(rect.Min(), rect.Max(), uvMin, uvMax, _color);
}

void Image::AddSliced(UiMesh& mesh, const UiRect& rect) const {
    const Sprite& sprite = *_sprite;
    const SpriteBorder& border = sprite.Border();
    const UiRect& region = sprite.Rect();
    // The texture coordinates below use the border in texels, while the positions need it in
    // canvas units, hence the two sets of widths.
    const float units = sprite.Size().x / region.width;  // canvas units per texel
    float left = border.left * units, right = border.right * units;
    float bottom = border.bottom * units, top = border.top * units;
    FitBorders(rect.width, left, right);
    FitBorders(rect.height, bottom, top);

    const std::array<float, 4> xs{rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    const std::array<float, 4> ys{rect.y, rect.y + bottom, rect.y + rect.height - top, rect.y + rect.height};
    const auto tw = static_cast<float>(sprite.GetTexture()->Width());
    const auto th = static_cast<float>(sprite.GetTexture()->Height());
    const std::array<float, 4> us{region.x / tw, (region.x + border.left) / tw,
                                  (region.x + region.width - border.right) / tw,
                                  (region.x + region.width) / tw};
    const std::array<float, 4> vs{region.y / th, (region.y + border.bottom) / th,
                                  (region.y + region.height - border.top) / th,
                                  (region.y + region.height) / th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !_fillCenter)
                continue;
            // A side with no border, or a middle used up by shrunken borders, leaves a cell
            // without area, which needs no quad.
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j])
                continue;
            mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
                         _color);
        }
}

void Image::MeshInputs(UiMeshKey& key) const {
    // The base key already holds the rectangle and colour. The sprite counts by its address, so a
    // different sprite object means a new mesh.
    key.pointers.push_back(_sprite.get());
    key.numbers.insert(key.numbers.end(),
                       {static_cast<float>(_type), _fillCenter ? 1.0f : 0.0f, _preserveAspect ? 1.0f : 0.0f});
}

}  // namespace daub
