/*
 * Cuts a region out of a texture and gives its texture coordinates and its size in canvas units.
 * Create is where input is checked and put in range; the other methods divide by the texture's
 * size and _pixelsPerUnit without checks and rely on it.
 */
#include "platform/ui/Sprite.h"

#include <algorithm>

#include "platform/render/Texture.h"

namespace daub {

namespace {
constexpr float kReferencePixelsPerUnit = 100.0f;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, UiRect rect, SpriteBorder border,
                                       float pixelsPerUnit) {
    if (!texture || texture->Width() <= 0 || texture->Height() <= 0)
        return nullptr;
    const auto width = static_cast<float>(texture->Width());
    const auto height = static_cast<float>(texture->Height());
    // An empty region stands for the whole texture.
    if (rect.width <= 0.0f || rect.height <= 0.0f)
        rect = {0.0f, 0.0f, width, height};
    // The corner is limited first because the size limit depends on it: x 90 and width 30 in a
    // texture 100 wide leave a width of 10.
    rect.x = std::clamp(rect.x, 0.0f, width);
    rect.y = std::clamp(rect.y, 0.0f, height);
    rect.width = std::clamp(rect.width, 0.0f, width - rect.x);
    rect.height = std::clamp(rect.height, 0.0f, height - rect.y);
    auto sprite = std::make_shared<Sprite>();
    sprite->_texture = std::move(texture);
    sprite->_rect = rect;
    sprite->_border = {std::max(0.0f, border.left), std::max(0.0f, border.bottom),
                       std::max(0.0f, border.right), std::max(0.0f, border.top)};
    sprite->_pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : kReferencePixelsPerUnit;
    return sprite;
}

Vector2 Sprite::UvMin() const {
    return {_rect.x / static_cast<float>(_texture->Width()),
            _rect.y / static_cast<float>(_texture->Height())};
}

Vector2 Sprite::UvMax() const {
    return {(_rect.x + _rect.width) / static_cast<float>(_texture->Width()),
            (_rect.y + _rect.height) / static_cast<float>(_texture->Height())};
}

Vector2 Sprite::Size() const {
    // A region 64 texels wide at 200 pixels per unit measures 32.
    return _rect.Size() * (kReferencePixelsPerUnit / _pixelsPerUnit);
}

}  // namespace daub
