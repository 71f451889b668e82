/*
 * Writes JSON content into a temporary directory, then either loads it as a scene and inspects the
 * objects, or runs the content validator on a single sprite file. The fixture's constructor
 * prepares what both paths share: the content root, the component registry and a real PNG that
 * sprite files can name. A test must write the files a scene refers to before loading that scene.
 * The validator tests compare complete messages, each made of the file, the place in the JSON and
 * what was expected there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "UiTestSupport.h"
#include "platform/io/Paths.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/ContentValidator.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneFile.h"
#include "platform/ui/Registration.h"
#include "platform/ui/Text.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

// Interface objects built from content files: a canvas, a sliced button with a sprite file and a label.
class UiContentTest : public UiTest {
protected:
    // The members declared below are already constructed when this body runs, so their path and
    // address can be handed out here.
    UiContentTest() {
        Paths::SetContentRoot(content.Path());
        RegisterUiComponents(registry);
        engine.Service<PrefabLibrary>().SetRegistry(&registry);
        Texture2D texture(32, 16);
        const auto png = texture.EncodeToPNG();
        // PNG data contains zero bytes, so the string is built from the range, not from a C string
        // that would end at the first zero.
        Write("textures/button.png", std::string(png.begin(), png.end()));
    }
    // The content root is static state that outlives the fixture. It is reset in the destructor
    // body, which runs before the directory member is destroyed, so no later test inherits the
    // path.
    ~UiContentTest() override { Paths::SetContentRoot({}); }

    void Write(const std::string& path, const std::string& text) {
        const auto file = content.Path() / path;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the PNG bytes free of newline translation. The temporary stream is
        // destroyed at the end of the statement, so the file is flushed and closed before the
        // caller goes on to read it.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Replaces the build list with this one scene, which is why index 0 is the scene to load.
    bool LoadScene(const std::string& text) {
        Write("scenes/Menu.json", text);
        engine.Scenes().SetBuildList({{"Menu", SceneFile::Builder("scenes/Menu.json", registry)}});
        return engine.Scenes().LoadNow(0);
    }
    std::vector<std::string> Check(const std::string& path) {
        return ContentValidator::CheckFile(path, registry);
    }

    TempDir content;
    ComponentRegistry registry;
};

TEST_F(UiContentTest, SceneFileBuildsCanvasButtonAndLabel) {
    Write(
        "sprites/button.sprite.json",
        R"({"kind": "sprite", "texture": "textures/button.png", "border": [4, 4, 4, 4], "pixelsPerUnit": 50})");
    // On failure the assertion prints the logged errors, which a bare false from LoadScene would
    // hide.
    ASSERT_TRUE(LoadScene(R"({"kind": "scene", "objects": [
      {"id": "canvas", "name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "fields": {"_sortingOrder": 2}}],
       "children": [
        {"id": "button", "name": "Button", "components": [
          {"type": "RectTransform", "fields": {"_anchorMin": [1, 1], "_anchorMax": [1, 1], "_pivot": [1, 1],
                                               "_anchoredPosition": [-40, -40], "_sizeDelta": [300, 120]}},
          {"type": "Image", "fields": {"_sprite": "sprites/button.sprite.json", "_type": "Sliced",
                                       "_color": [1, 0.5, 0], "_raycastTarget": false}}],
         "children": [
          {"id": "label", "name": "Label", "components": [
            {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_sizeDelta": [0, 0]}},
            {"type": "Text", "fields": {"_text": "Далее", "_fontSize": 48, "_alignment": "MiddleCenter"}}]}]}]}]})"))
        << ::testing::PrintToString(log.Texts(LogLevel::Error));
    Step();

    GameObject* button = Named("Button");
    ASSERT_NE(button, nullptr);
    // 300 x 120 units at the top-right corner, 40 units in: half a pixel a unit on this screen.
    auto [low, high] = PixelRect(*button->GetComponent<RectTransform>());
    // That is (370, 880) to (520, 940) on a 540 x 960 screen. Anchors and pivot are all at the
    // top-right corner, so the negative offset moves the button inwards. Halving these sizes gives
    // whole numbers, so exact comparison works.
    EXPECT_EQ(low, Vector2(540 - 20 - 150, 960 - 20 - 60));
    EXPECT_EQ(high, Vector2(540 - 20, 960 - 20));
    const Image& image = *button->GetComponent<Image>();
    ASSERT_NE(image.GetSprite(), nullptr);
    EXPECT_EQ(image.GetSprite()->Border(), (SpriteBorder{4, 4, 4, 4}));
    // The texture is 32 x 16 pixels; at the file's 50 pixels per unit the sprite measures twice
    // that.
    EXPECT_EQ(image.GetSprite()->Size(), Vector2(64, 32));
    EXPECT_EQ(image.Type(), ImageType::Sliced);
    // The file gives three components, so the alpha has to default to 1.
    EXPECT_EQ(image.GetColor(), Color(1, 0.5f, 0, 1));
    EXPECT_FALSE(image.RaycastTarget());
    EXPECT_EQ(Named("Canvas")->GetComponent<Canvas>()->SortingOrder(), 2);

    Text& label = *Named("Label")->GetComponent<Text>();
    EXPECT_EQ(label.Alignment(), TextAnchor::MiddleCenter);
    // Anchors from 0 to 1 with a zero size delta stretch the label over the whole button.
    EXPECT_EQ(label.GetRect().Rect().Size(), Vector2(300, 120));
    // One glyph for each Cyrillic letter; counting the UTF-8 bytes would give ten.
    EXPECT_EQ(label.Layout().glyphs.size(), 5u);
}

struct SpriteFileCase {
    const char* name;
    std::string text;
    // The whole message, not a fragment: path, JSON place, then the problem.
    std::string expected;
};
void PrintTo(const SpriteFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SpriteFileErrorTest : public UiContentTest, public ::testing::WithParamInterface<SpriteFileCase> {};

TEST_P(SpriteFileErrorTest, NamesTheFileThePlaceAndWhatWasExpected) {
    Write("sprites/bad.sprite.json", GetParam().text);
    // Comparing the whole list also requires exactly one message from each file.
    EXPECT_EQ(Check("sprites/bad.sprite.json"), std::vector<std::string>{GetParam().expected});
}

// Several cases lack a texture as well, yet only the earlier problem is expected: after a wrong
// kind or a repeated key the check goes no further. ShortBorder and ZeroDensity name the PNG
// written by the fixture, so the field under test is the only thing wrong. The NotJson message
// includes the JSON parser's own wording and has to change if that does; its column 2 is the end
// of input just after the brace.
INSTANTIATE_TEST_SUITE_P(
    Files, SpriteFileErrorTest,
    ::testing::Values(
        SpriteFileCase{
            "NotJson", "{",
            "sprites/bad.sprite.json: $: parse error at line 1, column 2: syntax error while parsing "
            "object key - unexpected end of input; expected string literal (expected a JSON object)"},
        SpriteFileCase{
            "RepeatedKey", R"({"kind": "sprite", "kind": "sprite"})",
            "sprites/bad.sprite.json: $.kind: the key \"kind\" appears twice in one object (expected "
            "each key once)"},
        SpriteFileCase{"WrongKind", R"({"kind": "scene"})",
                       "sprites/bad.sprite.json: $.kind: expected \"sprite\""},
        SpriteFileCase{"KindNotAString", R"({"kind": [88, 44], "pixelsPerUnit": 100})",
                       "sprites/bad.sprite.json: $.kind: expected \"sprite\""},
        SpriteFileCase{"NoTexture", R"({"kind": "sprite"})",
                       "sprites/bad.sprite.json: $.texture: expected the content path of a texture"},
        SpriteFileCase{"MissingTexture", R"({"kind": "sprite", "texture": "textures/nope.png"})",
                       "sprites/bad.sprite.json: $.texture: the texture textures/nope.png does not exist"},
        SpriteFileCase{"ShortBorder",
                       R"({"kind": "sprite", "texture": "textures/button.png", "border": [1, 2]})",
                       "sprites/bad.sprite.json: $.border: expected an array of 4 numbers"},
        SpriteFileCase{"ZeroDensity",
                       R"({"kind": "sprite", "texture": "textures/button.png", "pixelsPerUnit": 0})",
                       "sprites/bad.sprite.json: $.pixelsPerUnit: expected a number above 0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(UiContentTest, GoodSpriteFilePassesTheCheck) {
    Write("sprites/ok.sprite.json",
          R"({"kind": "sprite", "texture": "textures/button.png", "rect": [0, 0, 16, 16]})");
    // An empty list means no problems. The rectangle covers the left half of the 32 x 16 texture,
    // and the file shows that border and pixelsPerUnit may be omitted.
    EXPECT_EQ(Check("sprites/ok.sprite.json"), std::vector<std::string>{});
}

}  // namespace
}  // namespace daub::testing
