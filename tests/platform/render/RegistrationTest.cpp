// The renderer's components and assets as scene files name them.
#include <fstream>

#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialFile.h"
#include "platform/render/Registration.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/SceneFile.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

// Declares properties of six kinds, so the material tests below can feed a good or bad value to
// the reader of each kind. Their order matters: the error for an unknown property lists them in
// the order declared here.
constexpr const char* kTint = R"(@shader Test/Tint
@property _Color color
@property _Scale float 1
@property _Count int 2
@property _Offset vector 0 0 0 0
@property _MainTex texture white
@property _M matrix
@pass P
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

// Gives each test its own content directory with one shader and one texture, and its own registry,
// so assets are found by the same relative names a scene file would use.
class RegistrationTest : public EngineTest {
protected:
    void SetUp() override {
        // Comes before the image is saved because Write also makes the textures directory, and an
        // output stream does not create missing directories.
        Write("shaders/tint.shader", kTint);
        Texture2D png(2, 1);
        // Only the right-hand pixel is painted, so reading red at (1, 0) later proves that this
        // image was loaded and not a default texture.
        png.SetPixel(1, 0, Color::Red());
        const auto bytes = png.EncodeToPNG();
        // Binary mode keeps the bytes unchanged on platforms that translate line ends. The
        // temporary stream closes at the end of the statement, so the PNG is complete before
        // anything loads it.
        std::ofstream(dir.Path() / "textures" / "t.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Paths::SetContentRoot(dir.Path());
        RegisterRenderComponents(registry);
    }
    // The content root is static and outlives the fixture, so it is reset here to keep the next
    // test from looking in this test's directory.
    void TearDown() override { Paths::SetContentRoot({}); }
    // Takes a path relative to the temporary directory and makes its parent directories first.
    // Asking for a directory that already exists is no error, so repeated calls are fine.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        std::filesystem::create_directories(dir.Path() / "textures");
        std::ofstream(dir.Path() / path) << text;
    }

    TempDir dir;
    ComponentRegistry registry;
};

TEST_F(RegistrationTest, ASceneFileSetsCamerasLightsRenderersTheirMaterialsAndBones) {
    // _Color has three numbers on purpose, to check the alpha that gets filled in. _Offset and _M
    // are left out, which a material file may do.
    Write("materials/skin.material.json", R"({"kind": "material", "shader": "Test/Tint", "queue": 2100,
        "properties": {"_Color": [1, 0.5, 0], "_Scale": 2.5, "_Count": 4, "_MainTex": "textures/t.png"}})");
    // The bones refer to the ids "upper" and "lower", which appear only later in the text, so
    // references have to be resolved after the objects they point to exist. The same material is
    // listed twice to show that both slots get one asset.
    const std::string scene = R"({"kind": "scene", "objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {
            "_fieldOfView": 40, "_nearClipPlane": 0.1, "_farClipPlane": 50, "_clearFlags": "Depth",
            "_backgroundColor": [0.1, 0.2, 0.3, 1], "_cullingMask": 5, "_depth": 2, "_depthTextureMode": "Depth"}}]},
        {"name": "Sun", "components": [{"type": "Light", "fields": {"_color": [1, 0.9, 0.8, 1], "_intensity": 1.5}}]},
        {"name": "Body", "components": [{"type": "SkinnedMeshRenderer", "fields": {
            "_materials": ["materials/skin.material.json", "materials/skin.material.json"], "_sortingOrder": 3,
            "_bones": [{"ref": "upper"}, {"ref": "lower"}], "_rootBone": {"ref": "upper"}}}],
         "children": [{"id": "upper", "name": "Upper", "children": [{"id": "lower", "name": "Lower"}]}]}]})";
    std::vector<std::string> errors;
    // A fatal check, since the lookups below use the objects the scene should have created. The
    // collected errors are printed if loading fails.
    ASSERT_TRUE(
        SceneFile::LoadText(scene, "scenes/Test.json", engine.Scenes().Active(), nullptr, registry, errors))
        << ::testing::PrintToString(errors);

    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->FieldOfView(), 40.0f);
    // 0.1 has no exact binary form, so this comparison allows a few units of rounding, while 40
    // above is exact and compared directly.
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.1f);
    EXPECT_EQ(camera->ClearFlags(), CameraClearFlags::Depth);
    // 5 is binary 101, so the mask selects layers 0 and 2.
    EXPECT_EQ(camera->CullingMask(), 5u);
    EXPECT_EQ(camera->GetDepthTextureMode(), DepthTextureMode::Depth);
    EXPECT_EQ(camera->BackgroundColor(), Color(0.1f, 0.2f, 0.3f, 1.0f));
    const Light* sun = Named("Sun")->GetComponent<Light>();
    EXPECT_EQ(sun->Intensity(), 1.5f);

    auto* body = Named("Body")->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(body->MaterialCount(), 2);
    EXPECT_EQ(body->SharedMaterials()[0], body->SharedMaterials()[1]);  // one asset, shared
    const Material& m = *body->SharedMaterial();
    EXPECT_EQ(m.GetShader()->Name(), "Test/Tint");
    // The name comes from the file name with both extensions dropped: skin.material.json gives
    // "skin".
    EXPECT_EQ(m.Name(), "skin");
    EXPECT_EQ(m.RenderQueue(), 2100);
    // The file gives 1, 0.5, 0 and the missing alpha becomes 1.
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(m.GetFloat("_Scale"), 2.5f);
    EXPECT_EQ(m.GetInt(Shader::PropertyToID("_Count")), 4);
    auto texture = std::dynamic_pointer_cast<Texture2D>(m.GetTexture("_MainTex"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetPixel(1, 0), Color::Red());
    EXPECT_EQ(body->SortingOrder(), 3);
    ASSERT_EQ(body->Bones().size(), 2u);
    // Bones keep the order of the array in the file, so index 1 is the second reference, "lower".
    // Skin weights address bones by index, so this order has to survive loading.
    EXPECT_EQ(body->Bones()[1]->GetGameObject().Name(), "Lower");
    EXPECT_EQ(body->RootBone(), body->Bones()[0].Get());
}

// Each case is a material text with one mistake. Parse must return null and report the JSON path
// of the mistake, starting at $ for the root, followed by what was expected there.
TEST_F(RegistrationTest, BadMaterialFilesNameThePlaceAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    };
    // A kind that is an array or a number must give the same message as a wrong string, so the
    // type is checked before the value is read as text. The property cases cover a wrong JSON
    // type, a fraction where an integer is needed, wrong array lengths, and textures that are
    // absent or not images.
    const Case cases[] = {
        {"[]", "$: expected a JSON object"},
        {R"({"kind": "texture", "shader": "Test/Tint"})", "$.kind: expected \"material\""},
        {R"({"kind": [90, 0, 0], "shader": "Test/Tint"})", "$.kind: expected \"material\""},
        {R"({"kind": 7, "shader": "Test/Tint"})", "$.kind: expected \"material\""},
        {R"({"kind": "material"})", "$.shader: expected the name of a shader"},
        {R"({"kind": "material", "shader": "Test/None"})", "$.shader: no shader named 'Test/None'"},
        {R"({"kind": "material", "shader": "Test/Tint", "colour": 1})",
         "$.colour: unknown key (expected kind, shader, queue or properties)"},
        {R"({"kind": "material", "shader": "Test/Tint", "queue": 9000})",
         "$.queue: expected an integer 0..5000"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_Glow": 1}})",
         "$.properties._Glow: the shader 'Test/Tint' has no property _Glow (it has _Color, _Scale, _Count, "
         "_Offset, "
         "_MainTex, _M)"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_Scale": "big"}})",
         "$.properties._Scale: expected a number"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_Count": 1.5}})",
         "$.properties._Count: expected an integer"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_Color": [1, 2]}})",
         "$.properties._Color: expected an array of 3 or 4 numbers"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_Offset": [1, 2, 3]}})",
         "$.properties._Offset: expected an array of 4 numbers"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_M": [1]}})",
         "$.properties._M: expected an array of 16 numbers"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_MainTex": "textures/none.png"}})",
         "$.properties._MainTex: the texture textures/none.png does not exist"},
        {R"({"kind": "material", "shader": "Test/Tint", "properties": {"_MainTex": "shaders/tint.shader"}})",
         "$.properties._MainTex: the texture shaders/tint.shader is not an image"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy a
        // later one.
        std::string error;
        EXPECT_EQ(MaterialFile::Parse(c.text, "materials/x.material.json", error), nullptr) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Calls the registered asset loaders directly, without a scene. Each takes the name as a scene
// would write it plus a file path, and returns null with a message on failure.
TEST_F(RegistrationTest, TexturesAndShadersLoadAsAssetsOrSayWhyNot) {
    const AssetType* texture = registry.FindAsset("texture");
    const AssetType* shader = registry.FindAsset("shader");
    ASSERT_TRUE(texture && shader);
    std::string error;
    EXPECT_NE(texture->load({"textures/t.png", dir.Path() / "textures" / "t.png"}, error), nullptr);
    EXPECT_EQ(texture->load({"textures/no.png", dir.Path() / "textures" / "no.png"}, error), nullptr);
    // The message quotes the relative name, not the full path in the temporary directory.
    EXPECT_EQ(error, "the texture textures/no.png does not exist");
    // A shader is found by its declared name, so the path can stay empty.
    EXPECT_NE(shader->load({"Test/Tint", {}}, error), nullptr);
    EXPECT_EQ(shader->load({"Test/Nope", {}}, error), nullptr);
    EXPECT_EQ(error, "no shader named 'Test/Nope'");
}

}  // namespace
}  // namespace daub::testing
