// Shaders: finding by name, compile errors with file and line, the error colour, up-front
// compiles, and where each uniform's value comes from.
#include <fstream>

#include "RenderFixture.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/ShaderProgram.h"
#include "testing/TempDir.h"

namespace daub::testing {
namespace {

constexpr const char* kBroken = R"(@shader Test/Broken
@pass Forward
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() {
    o_Color = vec4(1.0);
    o_Color.x = notDeclaredAnywhere;
}
)";

// Creates missing parent folders first, so callers can name nested paths such as
// shaders/sub/b.shader directly.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the caller loads the file.
    std::ofstream(file) << text;
}

class ShaderTest : public RenderTest {
protected:
    Color Blit1x1(const std::shared_ptr<Material>& material) {
        auto target = std::make_shared<RenderTexture>(1, 1, 0, RenderTextureFormat::ARGBFloat);
        Graphics::Blit(nullptr, target, material);
        return ReadAll(*target).at(0);
    }
};

// Follows one broken shader through its life: it loads because its header is readable, fails when
// compiled, and is then drawn in magenta. A material with no shader at all must end up with the
// same colour.
TEST_F(ShaderTest, ACompileErrorIsLoggedWithFileAndLineAndTheRendererDrawsMagenta) {
    TempDir dir;
    const auto file = dir.Path() / "broken.shader";
    Write(file, kBroken);
    auto shader = Shader::LoadFile(file);
    ASSERT_NE(shader, nullptr);
    // Prewarm is the first thing here that needs the GLSL to compile. LoadFile above still
    // returned an object, so a null result cannot be used to detect a bad stage.
    EXPECT_FALSE(shader->Prewarm());
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(log.Count(LogLevel::Error, file.string() + ":9: "), 1)
        << ::testing::PrintToString(log.Texts(LogLevel::Error));
    EXPECT_EQ(log.Count(LogLevel::Error, "shader 'Test/Broken', pass 'Forward', fragment"), 1);

    Camera& camera = MakeCamera({0, 0, -4});
    MakeRenderer("Broken", MakeQuad(1), std::make_shared<Material>(shader));
    // Moved 1.1 to the side so that each quad is probed by its own pixel below.
    MakeRenderer("NoShader", MakeQuad(1), std::make_shared<Material>(nullptr), {1.1f, 0, 0});
    Step();
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 0, 0}), Color::Magenta()));
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {1.1f, 0, 0}), Color::Magenta()));
    // This point lies above both quads and must keep the black background. Without it, a frame
    // filled with magenta would pass the two checks before it.
    EXPECT_TRUE(Near(ScreenPixelAt(camera, {0, 1.2f, 0}), Color::Black()));
    // A second frame uses the failed shader again. The count must stay at 1 over the prewarm and
    // both frames, so a failure has to be remembered and not compiled and logged anew each time.
    Step();
    EXPECT_EQ(log.Count(LogLevel::Error, file.string() + ":9: "), 1);  // reported once
}

// Three files cover the outcomes of a lookup: a.shader and sub/b.shader claim the same name, and
// c.shader has a header error because its pass lacks a @fragment section. File paths are reported
// relative to the content root with forward slashes.
TEST_F(ShaderTest, ShadersAreFoundByTheNameInTheirHeaderUnderTheContentRoot) {
    TempDir dir;
    Write(dir.Path() / "shaders" / "a.shader", std::string(kBroken));
    Write(dir.Path() / "shaders" / "sub" / "b.shader",
          "@shader Test/Broken\n@pass P\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n");
    Write(dir.Path() / "shaders" / "c.shader", "@shader Test/Bad\n@pass P\n@vertex\nvoid main(){}\n");
    // The content root is shared by the whole process, so the test gives it back at the end. An
    // early return from an ASSERT would skip that step.
    Paths::SetContentRoot(dir.Path());
    auto found = Shader::Find("Test/Broken");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->File(), "shaders/a.shader");
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "Shader: 'Test/Broken' is declared by both shaders/a.shader and shaders/sub/b.shader; "
                     "using the first"));
    // Comparing the pointers shows that a second lookup hands out the same shader object and does
    // not load the file again.
    EXPECT_EQ(Shader::Find("Test/Broken"), found);
    EXPECT_EQ(Shader::Find("Test/Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Shader::Find: no shader named 'Test/Missing' under " +
                                                  (dir.Path() / "shaders").string()));
    EXPECT_EQ(Shader::Find("Test/Bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Shader: shaders/c.shader:4: pass 'P' needs a @vertex and a @fragment section"));
    // Only a.shader can contribute here: b.shader lost its name to it and c.shader never became a
    // shader.
    EXPECT_EQ(Graphics::PrewarmShaders(), 1);  // the broken fragment stage
    // Neither finding the shader twice nor the prewarm may add a second report of the same error.
    EXPECT_EQ(log.Count(LogLevel::Error, "shaders/a.shader:9: "), 1);
    Paths::SetContentRoot({});
}

TEST_F(ShaderTest, CheckingTheFilesReportsHeaderErrorsAndTakenNamesWithoutCompiling) {
    // This runs before the root is changed, so it covers the shaders under the default root. The
    // second CheckFiles call is evaluated only when the expectation fails, to print what was
    // found.
    EXPECT_TRUE(Shader::CheckFiles().empty())
        << ::testing::PrintToString(Shader::CheckFiles());  // the game's own
    TempDir dir;
    const std::string good = "@shader Test/A\n@pass P\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n";
    Write(dir.Path() / "shaders" / "a.shader", good);
    Write(dir.Path() / "shaders" / "b.shader", good);
    Write(dir.Path() / "shaders" / "c.shader", "@shader Test/C\n@ztest Sometimes\n");
    // Has no .shader extension and must not show up in the result.
    Write(dir.Path() / "shaders" / "notes.txt", "not a shader");
    Paths::SetContentRoot(dir.Path());
    // Whole vectors are compared, so the order counts as well: b.shader before c.shader. The
    // second file to claim a name gets the error, and the first is named as its owner.
    const std::vector<std::string> expected{
        "shaders/b.shader: the shader name 'Test/A' is taken by shaders/a.shader",
        "shaders/c.shader:2: @ztest needs Less, LEqual, Equal, GEqual, Greater, NotEqual, Always or Never"};
    EXPECT_EQ(Shader::CheckFiles(), expected);
    Paths::SetContentRoot({});
}

TEST_F(ShaderTest, PrewarmCompilesEveryProgramSoThatDrawingCompilesNone) {
    // Taken before anything is drawn. More than five programs already exist at this point, so the
    // fixture's setup must have compiled them, and the count can serve as the baseline for the
    // frames below.
    const int programs = device->Stats().programs;
    EXPECT_GT(programs, 5);
    Camera& camera = MakeCamera({0, 0, -3});
    (void)camera;
    MakeRenderer("Lit", MakeCube(1), Material::Create("Daub/Lit"));
    MakeRenderer("Unlit", MakeQuad(1), UnlitMaterial(Color::Red(), true), {1, 0, 0});
    // Two frames with a lit cube and an unlit quad must leave the program count as it was.
    Step(2);
    EXPECT_EQ(device->Stats().programs, programs);
    // Guards the check above, which would also hold if nothing had been drawn.
    EXPECT_GT(RenderSystem::Get().LastFrameStats().drawCalls, 0u);
}

// The passes have the indices 0, 1 and 2, which the test uses directly. Plain writes a known
// colour, Halve declares its output as inout to read the target's present value, and the last one
// asks for an extension that the test expects no device to have.
constexpr const char* kNeeds = R"(@shader Test/Needs
@ztest Always
@pass Plain
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(0.8, 0.4, 0.2, 1.0); }
@pass Halve
@extension GL_EXT_shader_framebuffer_fetch
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
inout vec4 o_Color;
void main() { o_Color = o_Color * 0.5; }
@pass Never
@extension GL_DAUB_offered_nowhere
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)";

TEST_F(ShaderTest, APassThatNeedsAnExtensionIsOfferedOnlyWhereTheDeviceHasItAndCompiledOnlyThen) {
    auto shader = Shader::FromSource(kNeeds, "needs.shader");
    ASSERT_NE(shader, nullptr);
    // Whether the device has this extension varies, so the expectations for pass 1 and for the
    // number of programs are derived from it.
    const bool fetch = device->Caps().HasExtension("GL_EXT_shader_framebuffer_fetch");
    EXPECT_TRUE(shader->PassOffered(0));
    EXPECT_EQ(shader->PassOffered(1), fetch);
    EXPECT_FALSE(shader->PassOffered(2));
    // Index 3 is one past the last pass and must simply answer false.
    EXPECT_FALSE(shader->PassOffered(3));
    const int programs = device->Stats().programs;
    EXPECT_TRUE(shader->Prewarm());  // the pass never offered is not even tried
    // Plain always adds one program and Halve adds a second where the extension exists. The third
    // pass adds none.
    EXPECT_EQ(device->Stats().programs, programs + (fetch ? 2 : 1));
    EXPECT_TRUE(shader->IsSupported());
    // Leaving out a pass for want of an extension is a normal outcome and must not be logged as an
    // error.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The checks above have already run on every device; only the drawing below depends on the
    // extension.
    if (!fetch)
        GTEST_SKIP() << "this device lets no fragment read its target";
    // The pass reads what the target holds.
    auto material = std::make_shared<Material>(shader);
    auto target = std::make_shared<RenderTexture>(1, 1, 0, RenderTextureFormat::ARGBFloat);
    // The order matters: pass 0 fills the texel with (0.8, 0.4, 0.2, 1.0), then pass 1 reads that
    // and halves it to (0.4, 0.2, 0.1, 0.5). Any clearing between the two blits would lose the
    // input and give zeros.
    Graphics::Blit(nullptr, target, material, 0);
    Graphics::Blit(nullptr, target, material, 1);
    const Color c = ReadAll(*target).at(0);
    EXPECT_FLOAT_EQ(c.r, 0.4f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.1f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

// The shader writes the uniform straight to its output, so the pixel read back is the value that
// was bound. The default has four different components, which would also reveal a wrong component
// order.
constexpr const char* kValue = R"(@shader Test/Value
@property _Value vector 0.1 0.2 0.3 0.4
@ztest Always
@pass P
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform vec4 _Value;
out vec4 o_Color;
void main() { o_Color = _Value; }
)";

TEST_F(ShaderTest, AUniformTakesTheBlockThenTheMaterialThenTheGlobalThenTheDeclaredDefault) {
    struct Case {
        bool global, material, block;
        Vector4 expected;
    };
    // Each source has its own value: 0.7 for the global, 0.5 for the material, 0.25 for the block
    // and the mixed vector for the default. The colour therefore tells which one won. The last row
    // sets the block alone, to show that it needs no material or global value beneath it.
    const Case cases[] = {{false, false, false, {0.1f, 0.2f, 0.3f, 0.4f}},
                          {true, false, false, {0.7f, 0.7f, 0.7f, 0.7f}},
                          {true, true, false, {0.5f, 0.5f, 0.5f, 0.5f}},
                          {true, true, true, {0.25f, 0.25f, 0.25f, 0.25f}},
                          {false, false, true, {0.25f, 0.25f, 0.25f, 0.25f}}};
    auto shader = Shader::FromSource(kValue, "value.shader");
    ASSERT_TRUE(shader->Prewarm());
    // The renderer gets no material of its own because the draw command below names one
    // explicitly.
    MeshRenderer& quad = MakeRenderer("Quad", MakeQuad(2), nullptr);
    const int id = Shader::PropertyToID("_Value");
    for (const Case& c : cases) {
        auto material = std::make_shared<Material>(shader);
        // Globals outlive a loop pass. Without this the 0.7 from the fourth case would still be
        // set in the fifth, which is meant to run without a global.
        Shader::Globals().Remove(id);
        if (c.global)
            Shader::SetGlobalVector(id, Vector4(0.7f));
        if (c.material)
            material->SetVector(id, Vector4(0.5f));
        MaterialPropertyBlock block;
        if (c.block)
            block.SetVector(id, Vector4(0.25f));
        // Set in every case, even when empty, so that a block from an earlier case cannot remain
        // on the shared quad.
        quad.SetPropertyBlock(block);
        auto target = std::make_shared<RenderTexture>(2, 2, 0, RenderTextureFormat::ARGBFloat);
        CommandBuffer cmd;
        cmd.SetRenderTarget(RenderTargetIdentifier(target));
        // With identity matrices the quad's own coordinates act as clip coordinates, so a quad of
        // size 2 covers the target and no camera is needed.
        cmd.SetViewProjectionMatrices(Matrix4x4(1.0f), Matrix4x4(1.0f));
        cmd.DrawRenderer(quad, material, 0, 0);
        Graphics::ExecuteCommandBuffer(cmd);
        const Color got = ReadAll(*target).at(0);
        EXPECT_TRUE(Near(got, Color::FromVector4(c.expected), 1e-4f))
            << c.global << c.material << c.block << " " << ToString(got);
    }
    // Removes the global left by the last case that set one, so that it cannot reach later tests.
    Shader::Globals().Remove(id);
}

// The loop has a fixed bound of 256 and filters by _Count inside. Red sums the x of the first
// _Count points, green and alpha read the last element of each array, and blue returns the count,
// so one pixel proves that all three uniforms arrived.
constexpr const char* kArrays = R"(@shader Test/Arrays
@ztest Always
@pass P
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform vec4 _Points[256];
uniform float _Sizes[256];
uniform int _Count;
out vec4 o_Color;
void main() {
    float sum = 0.0;
    for (int i = 0; i < 256; ++i)
        if (i < _Count) sum += _Points[i].x;
    o_Color = vec4(sum, _Sizes[255], float(_Count) / 256.0, _Points[255].w);
}
)";

TEST_F(ShaderTest, ArraysOf256VectorsAndFloatsAndAnIntCountReachTheShaderFromABlock) {
    auto shader = Shader::FromSource(kArrays, "arrays.shader");
    ASSERT_TRUE(shader->Prewarm());
    auto material = std::make_shared<Material>(shader);
    // Each x is 1/256, so the sum over the first n points is n/256; 128 points give 0.5. The
    // values are powers of two or small multiples of them, so adding them up loses nothing.
    std::vector<Vector4> points(256, Vector4(1.0f / 256.0f, 0, 0, 0));
    // Marks the last element. An upload cut short at any smaller length would lose this 0.75 and
    // the 0.5 in sizes.
    points[255].w = 0.75f;
    std::vector<float> sizes(256, 0.0f);
    sizes[255] = 0.5f;
    // None, half and all of the points. Even with a count of 0 the last elements must arrive,
    // because the count is an ordinary uniform and does not set the length of the upload.
    for (int count : {0, 128, 256}) {
        MaterialPropertyBlock block;
        block.SetVectorArray("_Points", points);
        block.SetFloatArray("_Sizes", sizes);
        block.SetInt("_Count", count);
        MeshRenderer& quad = MakeRenderer("Quad", MakeQuad(2), material);
        quad.SetPropertyBlock(block);
        auto target = std::make_shared<RenderTexture>(1, 1, 0, RenderTextureFormat::ARGBFloat);
        CommandBuffer cmd;
        cmd.SetRenderTarget(RenderTargetIdentifier(target));
        cmd.SetViewProjectionMatrices(Matrix4x4(1.0f), Matrix4x4(1.0f));
        cmd.DrawRenderer(quad, material, 0, 0);
        Graphics::ExecuteCommandBuffer(cmd);
        const Color got = ReadAll(*target).at(0);
        // For a count of 128 this expects (0.5, 0.5, 0.5, 0.75).
        EXPECT_TRUE(Near(got, {count / 256.0f, 0.5f, count / 256.0f, 0.75f}, 1e-4f))
            << count << " " << ToString(got);
    }
}

// Drivers report a position as a source string number and a line. The number is an index into
// names, which is how a line in the prelude is told apart from one in the shader's own file.
TEST(MapCompileLogTest, NamesTheFileOfEachSourceStringAndKeepsOtherLines) {
    const std::vector<std::string> names{"shaders/a.shader", "<shader prelude>"};
    struct Case {
        const char* log;
        std::vector<std::string> expected;
    };
    // Covers both driver formats, "0:12(5): error:" and "ERROR: 0:7:". The column and the leading
    // ERROR are dropped, and the line number is kept. Source 2 has no entry in the two names, so
    // its line passes through unchanged, as does text without a position, while empty lines
    // disappear.
    const Case cases[] = {
        {"0:12(5): error: `x' undeclared\n", {"shaders/a.shader:12: error: `x' undeclared"}},
        {"ERROR: 0:7: 'y' : syntax error\n", {"shaders/a.shader:7: 'y' : syntax error"}},
        {"1:3(1): warning: unused\n0:4(2): error: bad\n",
         {"<shader prelude>:3: warning: unused", "shaders/a.shader:4: error: bad"}},
        {"2:1(1): error: elsewhere\nlinker said no\n\n", {"2:1(1): error: elsewhere", "linker said no"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapCompileLog(c.log, names), c.expected) << c.log;
}

}  // namespace
}  // namespace daub::testing

namespace daub::testing {
namespace {

class SceneLoadShaderTest : public RenderTest {};

TEST_F(SceneLoadShaderTest, AShaderMadeWhileASceneBuildsIsCompiledByTheLoadNotByItsFirstDraw) {
    // Static storage lets the builder lambda below use the shader without capturing it.
    static std::shared_ptr<Shader> made;
    made = Shader::FromSource(R"(@shader Test/MadeAtLoad
@pass P
@vertex
void main() { gl_Position = ObjectToClipPos(a_Position); }
@fragment
out vec4 o_Color;
void main() { o_Color = vec4(1.0); }
)",
                              "made.shader");
    // The builder runs inside LoadNow, so the material and its renderer come into being during the
    // load. The shader itself was already parsed above.
    engine.Scenes().SetBuildList({{"level", [](Scene& scene, std::string&) {
                                       GameObject& cam = scene.CreateGameObject("Camera");
                                       cam.SetTag("MainCamera");
                                       cam.GetTransform().SetPosition({0, 0, -3});
                                       cam.AddComponent<Camera>();
                                       GameObject& cube = scene.CreateGameObject("Cube");
                                       cube.AddComponent<MeshFilter>().SetSharedMesh(MakeCube(1));
                                       cube.AddComponent<MeshRenderer>().SetSharedMaterial(
                                           std::make_shared<Material>(made));
                                       return true;
                                   }}});
    // Counted after the shader was created, so the one extra program expected below can only come
    // from the load.
    const int before = device->Stats().programs;
    ASSERT_TRUE(engine.Scenes().LoadNow(0));
    EXPECT_EQ(device->Stats().programs, before + 1);
    Step(2);
    // The first two frames draw the cube with that material and must find its program ready.
    EXPECT_EQ(device->Stats().programs, before + 1);
    EXPECT_GT(RenderSystem::Get().LastFrameStats().drawCalls, 0u);
    // A static would otherwise keep the shader alive after this test has ended.
    made.reset();
}

}  // namespace
}  // namespace daub::testing
