#pragma once
// Sprites as content: a sprite file names a texture under the content root and, optionally, the region,
// the nine-slice borders (left, bottom, right, top, in texels) and the texels per canvas unit at 100:
//
//   {"kind": "sprite", "texture": "textures/button.png", "rect": [0, 0, 64, 64],
//    "border": [12, 12, 12, 12], "pixelsPerUnit": 100}
//
// A plain image file is a sprite of its whole texture.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Sprite.h"

namespace daub {

class SpriteFile {
public:
    static constexpr std::string_view kSuffix = ".sprite.json";

    // Null with `error` as "<JSON path>: <what was expected>" (the caller names the file).
    static std::shared_ptr<Sprite> Load(std::string_view contentPath, std::string& error);
    static std::shared_ptr<Sprite> Parse(std::string_view text, std::string_view file, std::string& error);
};

}  // namespace daub
