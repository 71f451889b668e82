#include "platform/ui/SpriteFile.h"

#include <nlohmann/json.hpp>

#include "platform/io/Files.h"
#include "platform/io/JsonText.h"
#include "platform/io/Paths.h"
#include "platform/render/Texture2D.h"

namespace daub {

namespace {
using Json = nlohmann::json;

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Reads [a, b, c, d] of numbers; false with the reason.
bool ReadFour(const Json& value, float out[4], std::string& what) {
    if (!value.is_array() || value.size() != 4) {
        what = "an array of 4 numbers";
        return false;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) {
            what = "an array of 4 numbers";
            return false;
        }
        out[i] = value[i].get<float>();
    }
    return true;
}

std::shared_ptr<Texture2D> LoadTexture(std::string_view path, std::string& error) {
    std::filesystem::path file;
    if (!Paths::ResolveContent(path, file, error))
        return nullptr;
    if (!std::filesystem::is_regular_file(file)) {
        error = "the texture " + std::string(path) + " does not exist";
        return nullptr;
    }
    auto texture = Texture2D::LoadFile(file);
    if (!texture)
        error = "the texture " + std::string(path) + " is not an image";
    return texture;
}
}  // namespace

std::shared_ptr<Sprite> SpriteFile::Parse(std::string_view text, std::string_view file, std::string& error) {
    Json root;
    json_text::ParseError parseError;
    if (!json_text::Parse(text, root, parseError)) {
        error = parseError.path.empty() ? "$: " + parseError.message + " (expected a JSON object)"
                                        : parseError.path + ": " + parseError.message;
        return nullptr;
    }
    if (!root.is_object()) {
        error = "$: expected a JSON object";
        return nullptr;
    }
    // Compared as JSON: a kind that is no string (an array, a number) is a wrong kind, not an exception.
    if (const auto kind = root.find("kind"); kind == root.end() || *kind != "sprite") {
        error = "$.kind: expected \"sprite\"";
        return nullptr;
    }
    if (!root.contains("texture") || !root["texture"].is_string()) {
        error = "$.texture: expected the content path of a texture";
        return nullptr;
    }
    float rect[4] = {0, 0, 0, 0}, border[4] = {0, 0, 0, 0};
    std::string what;
    for (auto [key, out] : {std::pair{"rect", rect}, std::pair{"border", border}})
        if (root.contains(key) && !ReadFour(root[key], out, what)) {
            error = std::string("$.") + key + ": expected " + what;
            return nullptr;
        }
    float density = 100.0f;
    if (root.contains("pixelsPerUnit")) {
        if (!root["pixelsPerUnit"].is_number() || root["pixelsPerUnit"].get<float>() <= 0.0f) {
            error = "$.pixelsPerUnit: expected a number above 0";
            return nullptr;
        }
        density = root["pixelsPerUnit"].get<float>();
    }
    std::string textureError;
    auto texture = LoadTexture(root["texture"].get<std::string>(), textureError);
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
        auto texture = LoadTexture(contentPath, error);
        if (!texture)
            return nullptr;
        auto sprite = Sprite::Create(std::move(texture));
        sprite->SetName(std::string(contentPath));
        return sprite;
    }
    std::filesystem::path file;
    if (!Paths::ResolveContent(contentPath, file, error))
        return nullptr;
    std::string text;
    if (Files::ReadAll(file, text, error) != Files::ReadResult::Ok)
        return nullptr;
    return Parse(text, contentPath, error);
}

}  // namespace daub
