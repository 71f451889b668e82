/*
 * Tells the registry which interface enumerations, assets and components content files may name,
 * and how each is loaded or filled. Component fields are bound by member pointer, so a loaded
 * value goes into the object without passing through its setter. LoadFont is the loader behind the
 * "font" asset and keeps its results in a static map, while sprites go through SpriteFile. The
 * quoted names are part of the content format, so changing one here means changing the content
 * that uses it.
 */
#include "platform/ui/Registration.h"

#include <filesystem>
#include <map>

#include "platform/io/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteFile.h"
#include "platform/ui/Text.h"

namespace daub {

namespace {
// Fonts stay loaded for the run, as the default font does: their glyph atlases are worth keeping from
// one level to the next, and a font goes away with the process rather than with a scene.
std::shared_ptr<const Font> LoadFont(const AssetRequest& request, std::string& error) {
    // Keyed by file, so later requests for the same file share one Font and its glyph atlas,
    // without reading the file again.
    static std::map<std::filesystem::path, std::shared_ptr<Font>> loaded;
    if (auto it = loaded.find(request.file); it != loaded.end())
        return it->second;
    std::string bytes;
    if (Files::ReadAll(request.file, bytes, error) != Files::ReadResult::Ok)
        return nullptr;
    auto font = Font::FromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), request.key, error);
    // Only a font that loaded is remembered. After a failure the next request tries the file
    // afresh and reports its own error.
    if (font)
        loaded.emplace(request.file, font);
    return font;
}
}  // namespace

// Fields are written straight into the members: a rectangle is laid out from them when its canvas
// first lays out, whatever order the loader fills objects in.
void RegisterUiComponents(ComponentRegistry& registry) {
    // Each pair ties the word used in content to a value, so a new enumerator cannot be named
    // there until it is added here.
    registry.AddEnum<CanvasScaleMode>("CanvasScaleMode",
                                      {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                       {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    registry.AddEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}});
    registry.AddEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                                {"UpperCenter", TextAnchor::UpperCenter},
                                                {"UpperRight", TextAnchor::UpperRight},
                                                {"MiddleLeft", TextAnchor::MiddleLeft},
                                                {"MiddleCenter", TextAnchor::MiddleCenter},
                                                {"MiddleRight", TextAnchor::MiddleRight},
                                                {"LowerLeft", TextAnchor::LowerLeft},
                                                {"LowerCenter", TextAnchor::LowerCenter},
                                                {"LowerRight", TextAnchor::LowerRight}});
    registry.AddEnum<HorizontalWrapMode>("HorizontalWrapMode", {{"Wrap", HorizontalWrapMode::Wrap},
                                                                {"Overflow", HorizontalWrapMode::Overflow}});
    registry.AddEnum<VerticalWrapMode>("VerticalWrapMode", {{"Truncate", VerticalWrapMode::Truncate},
                                                            {"Overflow", VerticalWrapMode::Overflow}});

    registry.AddAsset<Sprite>(
        "sprite", AssetNaming::Path,
        [](const AssetRequest& request, std::string& error) -> std::shared_ptr<const Sprite> {
            // The sprite loader works from the request's key where the font loader reads the
            // request's file, and it keeps no map of its own.
            return SpriteFile::Load(request.key, error);
        });
    registry.AddAsset<Font>("font", AssetNaming::Path, &LoadFont);
    // The check loads the sprite in full and drops the result, so a file passes exactly when
    // SpriteFile can load it.
    registry.AddFileCheck(std::string(SpriteFile::kSuffix), [](std::string_view path, std::string& error) {
        return SpriteFile::Load(path, error) != nullptr;
    });

    // The _written fields are left out because they belong to the layout. While _written is false,
    // AnchoredPosition returns the loaded value and ignores where the Transform stands.
    registry.Add<RectTransform>("RectTransform")
        .Field("_anchorMin", &RectTransform::_anchorMin)
        .Field("_anchorMax", &RectTransform::_anchorMax)
        .Field("_pivot", &RectTransform::_pivot)
        .Field("_anchoredPosition", &RectTransform::_anchoredPosition)
        .Field("_sizeDelta", &RectTransform::_sizeDelta);
    // No setter sees these values, so the ranges state the limits here: resolution and scale
    // factor above zero, the match between 0 and 1.
    registry.Add<Canvas>("Canvas")
        .Field("_sortingOrder", &Canvas::_sortingOrder)
        .Field("_scaleMode", &Canvas::_scaleMode)
        .Field("_referenceResolution", &Canvas::_referenceResolution, FieldRange::Above(0))
        .Field("_matchWidthOrHeight", &Canvas::_matchWidthOrHeight, FieldRange::Between(0, 1))
        .Field("_constantScaleFactor", &Canvas::_constantScaleFactor, FieldRange::Above(0));
    // The first two members are protected in Graphic and can be named here because Graphic makes
    // this function a friend. A loaded sprite or setting needs no rebuild call, as Image puts them
    // in its mesh key.
    registry.Add<Image>("Image")
        .Field("_color", &Graphic::_color)
        .Field("_raycastTarget", &Graphic::_raycastTarget)
        .Field("_sprite", &Image::_sprite)
        .Field("_type", &Image::_type)
        .Field("_fillCenter", &Image::_fillCenter)
        .Field("_preserveAspect", &Image::_preserveAspect);
    // The shared Graphic fields are listed again for each widget, so a field added to Graphic has
    // to be added in both places.
    registry.Add<Text>("Text")
        .Field("_color", &Graphic::_color)
        .Field("_raycastTarget", &Graphic::_raycastTarget)
        .Field("_text", &Text::_text)
        .Field("_font", &Text::_font)
        .Field("_fontSize", &Text::_fontSize, FieldRange::Between(1, 512))
        .Field("_alignment", &Text::_alignment)
        .Field("_lineSpacing", &Text::_lineSpacing)
        .Field("_horizontalOverflow", &Text::_horizontalOverflow)
        .Field("_verticalOverflow", &Text::_verticalOverflow);
}

}  // namespace daub
