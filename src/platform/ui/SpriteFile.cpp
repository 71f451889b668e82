/*
 * Turns a content path into a Sprite. Load picks the route by the path's ending: an image is
 * loaded as a texture and wrapped whole, while a sprite file is read as text and handed to Parse.
 * Parse checks the fields before it loads the texture, so a malformed file costs no image load.
 * Failures return null, with the reason passed out through `error`.
 */
#include "platform/ui/SpriteFile.h"

#include <nlohmann/json.hpp>

#include "platform/io/JsonText.h"
#include "platform/io/Paths.h"
#include "platform/render/Texture2D.h"

namespace daub {

namespace {
using Json = nlohmann::json;

bool EndsWith(std::string_view text, std::string_view suffix) {
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Reads [a, b, c, d] of numbers; false with the reason.
bool ReadFour(const Json& value, float out[4], std::string& what) {
    if (!value.is_array() || value.size() != 4) {
        what = "an array of 4 numbers";
        return false;
    }
    // On failure `out` may already hold the leading numbers, so a caller must drop it, as Parse
    // does by returning.
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) {
            what = "an array of 4 numbers";
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

}  // namespace

std::shared_ptr<Sprite> SpriteFile::Parse(std::string_view text, std::string_view file, std::string& error) {
    Json root;
    if (!json_text::ParseKindOfFile(text, "sprite", root, error))
        return nullptr;
    if (!root.contains("texture") || !root["texture"].is_string()) {
        error = "$.texture: expected the content path of a texture";
        return nullptr;
    }
    float rect[4] = {0, 0, 0, 0}, border[4] = {0, 0, 0, 0};
    std::string what;
    // The pairs hold pointers to the two arrays, so ReadFour fills them directly. An absent key
    // leaves its zeros: no border, and a region that stands for the whole texture.
    for (auto [key, out] : {std::pair{"rect", rect}, std::pair{"border", border}})
        if (root.contains(key) && !ReadFour(root[key], out, what)) {
            error = std::string("$.") + key + ": expected " + what;
            return nullptr;
        }
    float density = 100.0f;
    if (root.contains("pixelsPerUnit")) {
        // Zero is refused because texels are divided by this density to get canvas units.
        if (!root["pixelsPerUnit"].is_number() || root["pixelsPerUnit"].get<float>() <= 0.0f) {
            error = "$.pixelsPerUnit: expected a number above 0";
            return nullptr;
        }
        density = root["pixelsPerUnit"].get<float>();
    }
    std::string textureError;
    auto texture = Texture2D::LoadContent(root["texture"].get<std::string>(), textureError);
    if (!texture) {
        error = "$.texture: " + textureError;
        return nullptr;
    }
    auto sprite = Sprite::Create(std::move(texture), {rect[0], rect[1], rect[2], rect[3]},
                                 {border[0], border[1], border[2], border[3]}, density);
    sprite->SetName(std::string(file));
    return sprite;
}

std::shared_ptr<Sprite> SpriteFile::Load(std::string_view contentPath, std::string& error) {
    if (!EndsWith(contentPath, kSuffix)) {
        auto texture = Texture2D::LoadContent(contentPath, error);
        if (!texture)
            return nullptr;
        auto sprite = Sprite::Create(std::move(texture));
        sprite->SetName(std::string(contentPath));
        return sprite;
    }
    std::string text;
    if (!Paths::ReadContent(contentPath, text, error))
        return nullptr;
    return Parse(text, contentPath, error);
}

}  // namespace daub
