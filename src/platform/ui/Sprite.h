#pragma once
// A region of a texture to draw as an image, with optional nine-slice borders: the border strips keep
// their size while the image stretches, the corners stay whole.
#include <memory>
#include <string>

#include "platform/math/Types.h"
#include "platform/ui/RectTransform.h"

namespace daub {

class Texture;

struct SpriteBorder {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;  // texture pixels
    bool IsZero() const { return left == 0.0f && bottom == 0.0f && right == 0.0f && top == 0.0f; }
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

class Sprite {
public:
    // The region `rect` (texture pixels, origin bottom left) of the texture; the whole texture when the
    // rectangle is empty. The region is kept inside the texture. Null for a null or empty texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, UiRect rect = {},
                                          SpriteBorder border = {}, float pixelsPerUnit = 100.0f);

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const UiRect& Rect() const { return _rect; }
    const SpriteBorder& Border() const { return _border; }
    // Texture pixels per canvas unit at the reference 100 (a border of 100 texels at 200 is 50 units).
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Texture coordinates of the region's corners.
    Vector2 UvMin() const;
    Vector2 UvMax() const;
    // The region in canvas units (its native size as an image).
    Vector2 Size() const;

private:
    std::shared_ptr<Texture> _texture;
    UiRect _rect;
    SpriteBorder _border;
    float _pixelsPerUnit = 100.0f;
    std::string _name;
};

}  // namespace daub
