// Skinned characters drawn at 5, 20 and 80: the humanoid builder's figures in rows, one frame at
// 540x960 on the headless GL device, ended by a one-pixel read so the GPU's work is inside. Once
// through the engine (culling, sorting, materials, the skinned buffers, GL state) and once as the
// same draws issued straight to GL in the same context: the same vertex buffers (the skinned
// positions and normals, the mesh's uv and colour stream), the same index ranges, the lit shader's
// own code, into a framebuffer of the same size. The pose is held, so neither re-skins: what differs
// is the draw path alone.
//
// Instructions of the measured loop alone: valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'
// (see scripts/curve_instructions.sh). LP_NUM_THREADS=0 keeps llvmpipe on the calling thread.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Humanoid.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawSubmit.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"

namespace {

using namespace daub;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kColumns = 8;

struct Stage {
    Camera* camera = nullptr;
    std::vector<SkinnedMeshRenderer*> characters;
};

// Rows of eight facing the camera; the camera stands back far enough to see 80 of them.
Stage Build(int count) {
    Stage stage;
    GameObject& camera = CreateGameObject("Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 14, -12});
    camera.GetTransform().LookAt({0, 0.5f, 7});
    stage.camera = &camera.AddComponent<Camera>();
    GameObject& sun = CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
    for (int i = 0; i < count; ++i) {
        GameObject& root = CreateGameObject("Character");
        root.GetTransform().SetPosition(
            {-4.9f + 1.4f * static_cast<float>(i % kColumns), 0, 1.6f * static_cast<float>(i / kColumns)});
        root.GetTransform().SetEulerAngles({0, 180.0f + static_cast<float>(i * 13 % 40) - 20.0f, 0});
        content::HumanoidLook look;
        look.body = Color(0.9f, 0.75f - 0.004f * static_cast<float>(i), 0.6f, 1.0f);
        look.face = Color(1.0f, 0.85f, 0.7f, 1.0f);
        look.withPhysics = false;  // the pose holds: the bones' bodies would move it and re-skin every frame
        SkinnedMeshRenderer& skin = *content::BuildHumanoid(root, look).body;
        skin.GetMaterial(0);  // each character's own materials, as painting needs
        skin.GetMaterial(1);
        stage.characters.push_back(&skin);
    }
    return stage;
}

struct Device {
    Engine engine;
    std::unique_ptr<GraphicsDevice> device;
    Device() {
        if (!std::getenv("DAUB_ASSETS"))
            Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
        device = GraphicsDevice::CreateHeadless({kWidth, kHeight});
        if (device)
            Graphics::PrewarmShaders();
    }
};

// ---- through the engine ----

__attribute__((noinline)) void MeasuredFrameEngine(Engine& engine, std::vector<Color>& pixel) {
    engine.Step(1.0f / 60.0f);
    Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, 1, 1}, pixel);
}

void BM_EngineCharacters(benchmark::State& state) {
    Device d;
    if (!d.device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    Build(static_cast<int>(state.range(0)));
    d.engine.RunFrames(3, 1.0f / 60.0f);
    std::vector<Color> pixel;
    // The driver defers the warm-up frames' pixels until something is read: done here, they are
    // not counted in the first measured frame.
    Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, 1, 1}, pixel);
    for (auto _ : state)
        MeasuredFrameEngine(d.engine, pixel);
    if (const char* file = std::getenv("DAUB_BENCH_SCREENSHOT"))
        Screenshot::Capture(file);
    std::vector<Color> frame;
    Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, kWidth, kHeight}, frame);
    long covered = 0;
    for (const Color& c : frame)
        covered += c == frame.front() ? 0 : 1;
    state.counters["items"] = static_cast<double>(state.range(0));
    state.counters["draw_calls"] = static_cast<double>(RenderSystem::Get().LastFrameStats().drawCalls);
    state.counters["covered_pixels"] = static_cast<double>(covered);
}
BENCHMARK(BM_EngineCharacters)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the same draws straight to GL ----

// The engine's lit shader with the uniforms its prelude declares.
const char* const kVertex = R"(#version 300 es
uniform mat4 _ObjectToWorld;
uniform mat4 _WorldToObject;
uniform mat4 _MatrixVP;
uniform vec4 _MainTex_ST;
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_UV0;
layout(location = 3) in vec2 a_UV1;
layout(location = 4) in vec4 a_Color;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
void main() {
    v_Normal = normalize(transpose(mat3(_WorldToObject)) * a_Normal);
    v_UV = a_UV0 * _MainTex_ST.xy + _MainTex_ST.zw;
    v_Color = a_Color;
    gl_Position = _MatrixVP * (_ObjectToWorld * vec4(a_Position, 1.0));
}
)";
const char* const kFragment = R"(#version 300 es
precision highp float;
uniform vec4 _LightDirection;
uniform vec4 _LightColor;
uniform vec4 _AmbientColor;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _ShadowColor;
uniform float _ToonSoftness;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
    vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
    float ndl = dot(v_Normal, v_Normal) > 1e-8 ? dot(normalize(v_Normal), _LightDirection.xyz) : 1.0;
    float lit = smoothstep(0.0, max(_ToonSoftness, 1e-4), ndl);
    vec3 shadow = _AmbientColor.rgb * _ShadowColor.rgb;
    vec3 shade = mix(shadow, max(shadow, _LightColor.rgb), lit);
    o_Color = vec4(albedo.rgb * shade, albedo.a);
}
)";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

struct DirectDraw {
    GLuint vao;
    GLint start, count;
    Color color;
};

struct DirectStage {
    GLuint program = 0, framebuffer = 0, colour = 0, depth = 0, white = 0;
    std::vector<GLuint> buffers;
    std::vector<DirectDraw> draws;
    std::vector<GLuint> vaos;
    Matrix4x4 viewProjection{1.0f};
    GLint objectToWorld = -1, worldToObject = -1, matrixVP = -1, mainTexST = -1, light = -1, lightColour = -1,
          ambient = -1, colourId = -1, mainTex = -1, shadow = -1, softness = -1;

    explicit DirectStage(const Stage& stage) {
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
        glLinkProgram(program);
        for (auto [id, name] : {std::pair{&objectToWorld, "_ObjectToWorld"},
                                {&worldToObject, "_WorldToObject"},
                                {&matrixVP, "_MatrixVP"},
                                {&mainTexST, "_MainTex_ST"},
                                {&light, "_LightDirection"},
                                {&lightColour, "_LightColor"},
                                {&ambient, "_AmbientColor"},
                                {&colourId, "_Color"},
                                {&mainTex, "_MainTex"},
                                {&shadow, "_ShadowColor"},
                                {&softness, "_ToonSoftness"}})
            *id = glGetUniformLocation(program, name);

        // Colour and depth textures, as the engine's screen target has.
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kWidth, kHeight, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);

        // The texture the engine samples for a material without one (its sampling state included).
        white = DefaultTexture("white")->GpuTexture();

        viewProjection = stage.camera->ProjectionMatrix() * stage.camera->WorldToCameraMatrix();
        for (SkinnedMeshRenderer* skin : stage.characters)
            Add(*skin);
    }

    // The skinned vertices in world space (as the engine's skinned buffer holds them) and the mesh's
    // other attributes, as the engine streams them.
    void Add(SkinnedMeshRenderer& skin) {
        Mesh baked;
        skin.BakeMesh(baked);
        const Matrix4x4 toWorld = skin.GetTransform().LocalToWorldMatrix();
        const Mesh& mesh = *skin.SharedMesh();
        std::vector<float> stream0, stream1;
        for (std::size_t v = 0; v < baked.Vertices().size(); ++v) {
            const Vector3 p = Vector3(toWorld * Vector4(baked.Vertices()[v], 1.0f));
            const Vector3 n = Vec3::Normalized(glm::mat3(toWorld) * baked.Normals()[v]);
            stream0.insert(stream0.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            const Vector2 uv0 = v < mesh.UVs(0).size() ? mesh.UVs(0)[v] : Vector2(0.0f);
            const Vector2 uv1 = v < mesh.UVs(1).size() ? mesh.UVs(1)[v] : Vector2(0.0f);
            const Color c = v < mesh.Colors().size() ? mesh.Colors()[v] : Color::White();
            stream1.insert(stream1.end(), {uv0.x, uv0.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a});
        }
        std::vector<std::uint32_t> indices;
        std::vector<std::pair<GLint, GLint>> ranges;
        for (int s = 0; s < mesh.SubMeshCount(); ++s) {
            ranges.emplace_back(static_cast<GLint>(indices.size()),
                                static_cast<GLint>(mesh.Triangles(s).size()));
            indices.insert(indices.end(), mesh.Triangles(s).begin(), mesh.Triangles(s).end());
        }
        GLuint vao = 0, b[3] = {};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(3, b);
        glBindBuffer(GL_ARRAY_BUFFER, b[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream0.size() * sizeof(float)), stream0.data(),
                     GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                              reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindBuffer(GL_ARRAY_BUFFER, b[1]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream1.size() * sizeof(float)), stream1.data(),
                     GL_STATIC_DRAW);
        for (GLuint location = 2; location <= 4; ++location) {
            glEnableVertexAttribArray(location);
            const GLuint offset = (location - 2) * 2 * sizeof(float);
            glVertexAttribPointer(location, location == 4 ? 4 : 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                                  reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        buffers.insert(buffers.end(), b, b + 3);
        vaos.push_back(vao);
        for (std::size_t s = 0; s < ranges.size(); ++s)
            draws.push_back({vao, ranges[s].first, ranges[s].second,
                             skin.GetMaterial(static_cast<int>(s)).GetColor("_Color")});
    }

    void Frame(std::vector<unsigned char>& pixel) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glFrontFace(GL_CW);  // the engine's meshes wind clockwise on screen
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glClearColor(0.5f, 0.7f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        const Matrix4x4 identity(1.0f);
        glUniformMatrix4fv(matrixVP, 1, GL_FALSE, &viewProjection[0][0]);
        glUniform4f(light, 0.4f, 0.77f, -0.5f, 0.0f);
        glUniform4f(lightColour, 1.0f, 0.96f, 0.9f, 1.0f);
        glUniform4f(ambient, 0.5f, 0.55f, 0.6f, 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, white);
        glUniform1i(mainTex, 0);
        for (const DirectDraw& d : draws) {
            // Per draw, what a material and an object set: the matrices and the material's values.
            glUniformMatrix4fv(objectToWorld, 1, GL_FALSE, &identity[0][0]);
            glUniformMatrix4fv(worldToObject, 1, GL_FALSE, &identity[0][0]);
            glUniform4f(mainTexST, 1.0f, 1.0f, 0.0f, 0.0f);
            glUniform4f(colourId, d.color.r, d.color.g, d.color.b, d.color.a);
            glUniform4f(shadow, 0.75f, 0.75f, 0.9f, 1.0f);
            glUniform1f(softness, 0.06f);
            glBindVertexArray(d.vao);
            glDrawElements(
                GL_TRIANGLES, d.count, GL_UNSIGNED_INT,
                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d.start) * sizeof(std::uint32_t)));
        }
        glBindVertexArray(0);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    }
};

__attribute__((noinline)) void MeasuredFrameDirect(DirectStage& stage, std::vector<unsigned char>& pixel) {
    stage.Frame(pixel);
}

void BM_DirectCharacters(benchmark::State& state) {
    Device d;
    if (!d.device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    const Stage stage = Build(static_cast<int>(state.range(0)));
    d.engine.RunFrames(1, 1.0f / 60.0f);  // the figures built and placed, their meshes made
    DirectStage direct(stage);
    std::vector<unsigned char> pixel(4);
    for (int i = 0; i < 3; ++i)
        direct.Frame(pixel);
    for (auto _ : state)
        MeasuredFrameDirect(direct, pixel);
    // Pixels the figures cover (not the background's colour): the same picture as the engine's.
    std::vector<unsigned char> frame(static_cast<std::size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    long covered = 0;
    for (std::size_t i = 0; i < frame.size(); i += 4)
        covered +=
            std::equal(frame.begin(), frame.begin() + 4, frame.begin() + static_cast<std::ptrdiff_t>(i)) ? 0
                                                                                                         : 1;
    state.counters["items"] = static_cast<double>(state.range(0));
    state.counters["draw_calls"] = static_cast<double>(direct.draws.size());
    state.counters["covered_pixels"] = static_cast<double>(covered);
}
BENCHMARK(BM_DirectCharacters)->Arg(5)->Arg(20)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
