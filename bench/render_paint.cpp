// The GPU cost of one texture-space paint hit on the headless device: per material a draw of the
// sub-mesh into a 1024x1024 target and two full-target copies (one plain, one through a material).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/MeshRenderer.h"

namespace daub {
namespace {

constexpr const char* kPaint = R"(@shader Bench/Paint
@cull Off
@ztest Always
@zwrite Off
@pass Paint
@vertex
out vec3 v_World;
out vec2 v_UV;
void main() {
    v_World = ObjectToWorldPos(a_Position);
    v_UV = a_UV0;
    gl_Position = vec4(a_UV0 * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _PainterPosition;
uniform float _Radius;
in vec3 v_World;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    float stroke = 1.0 - smoothstep(0.0, _Radius, distance(v_World, _PainterPosition.xyz));
    o_Color = max(texture(_MainTex, v_UV), vec4(stroke));
}
)";

constexpr const char* kExtend = R"(@shader Bench/Extend
@cull Off
@ztest Always
@zwrite Off
@pass Extend
@vertex
out vec2 v_UV;
void main() { v_UV = a_UV0; gl_Position = ObjectToClipPos(a_Position); }
@fragment
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 v_UV;
out vec4 o_Color;
void main() {
    vec4 c = texture(_MainTex, v_UV);
    for (int i = 0; i < 4; ++i) {
        vec2 d = vec2(i == 0 ? 1.0 : (i == 1 ? -1.0 : 0.0), i == 2 ? 1.0 : (i == 3 ? -1.0 : 0.0));
        c = max(c, texture(_MainTex, v_UV + d * _MainTex_TexelSize.xy));
    }
    o_Color = c;
}
)";

// A grid of quads: a mesh whose texture layout fills the target.
std::shared_ptr<Mesh> Grid(int n) {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            v.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n, 0});
            uv.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n});
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const auto a = static_cast<std::uint32_t>(y * (n + 1) + x),
                       b = a + static_cast<std::uint32_t>(n + 1);
            t.insert(t.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    mesh->SetTriangles(t, 0);
    return mesh;
}

void BM_PaintHitPerMaterial(benchmark::State& state) {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
    Engine engine;
    auto device = GraphicsDevice::CreateHeadless({540, 960});
    if (!device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    auto paint = std::make_shared<Material>(Shader::FromSource(kPaint, "paint.shader"));
    auto extend = std::make_shared<Material>(Shader::FromSource(kExtend, "extend.shader"));
    Graphics::PrewarmShaders();
    GameObject& object = CreateGameObject("Paintable");
    object.AddComponent<MeshFilter>().SetSharedMesh(Grid(static_cast<int>(state.range(0))));
    auto& renderer = object.AddComponent<MeshRenderer>();
    auto mask = std::make_shared<RenderTexture>(1024, 1024);
    auto support = std::make_shared<RenderTexture>(1024, 1024);
    auto shown = std::make_shared<RenderTexture>(1024, 1024);
    for (auto& rt : {mask, support, shown})
        rt->Create();
    CommandBuffer cmd("paint");
    std::vector<Color> pixel;
    float x = 0.0f;
    for (auto _ : state) {
        paint->SetVector("_PainterPosition", {x, 0.5f, 0, 0});
        paint->SetFloat("_Radius", 0.05f);
        paint->SetTexture("_MainTex", support);
        x = x > 1.0f ? 0.0f : x + 0.01f;
        cmd.Clear();
        cmd.SetRenderTarget(RenderTargetIdentifier(mask));
        cmd.DrawRenderer(renderer, paint, 0, 0);
        cmd.Blit(RenderTargetIdentifier(mask), RenderTargetIdentifier(support));
        cmd.Blit(RenderTargetIdentifier(mask), RenderTargetIdentifier(shown), extend);
        Graphics::ExecuteCommandBuffer(cmd);
        Graphics::ReadPixels(*shown, {0, 0, 1, 1}, pixel);  // waits for the GPU
    }
    state.counters["texture_MiB"] = static_cast<double>(device->Stats().textureBytes) / (1024.0 * 1024.0);
}
// Triangles of the painted sub-mesh: 2 * n * n.
BENCHMARK(BM_PaintHitPerMaterial)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
