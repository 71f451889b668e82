// The GPU cost of texture-space paint on the headless device. BM_PaintHitPerMaterial: one draw of a
// sub-mesh into a 1024x1024 target and two full-target copies. BM_PaintPaths: the painter's literal
// and default passes on the same 1,000 hits over the shipped enemy (its prefab, its two materials),
// medians per hit (each hit flushed on its own), the median of 15 frames of 50 hits each (one flush a
// frame), and the median frame of level 1 in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "PaintEnemy.h"
#include "content_types/ContentTypes.h"
#include "paint/Paintable.h"
#include "paint/PaintingManager.h"
#include "platform/animation/Animator.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"
#include "platform/scene/SceneFile.h"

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

using bench::Hit;
using bench::MakeEnemy;
using bench::PoseEnemy;
using bench::SurfaceHits;
using bench::Sync;

// Draws the mesh laid out flat in its texture: a UV of 0.25 lands at clip coordinate -0.5, so each
// fragment is a texel of the target. The world position is carried along to measure the distance
// to the brush. Culling and depth are off because the layout may turn a triangle either way and
// all of it lies at one depth. The stroke is 1 at the centre, 0.5 at half the radius and 0 from
// the radius outwards; max with the earlier mask means a new hit never lightens old paint.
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

// Takes the largest of a texel and its four direct neighbours: i = 0 and 1 step right and left, 2
// and 3 up and down. Painted areas grow by one texel, which covers the unpainted edge along the
// borders of a texture layout.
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
    // (n + 1) * (n + 1) vertices for n * n quads: 289 for n = 16, 2401 for n = 48. n has to be at
    // least 1, as the positions are divided by it.
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> t;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) {
            // Position and UV are the same numbers from 0 to 1, so a distance in the world is also
            // a distance across the texture.
            v.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n, 0});
            uv.push_back({static_cast<float>(x) / n, static_cast<float>(y) / n});
        }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // a is the quad's corner in row y and b the one straight above it in the next row.
            // With n = 16, x = 2, y = 1: a = 19 and b = 36, which gives the triangles 19, 36, 37
            // and 19, 37, 20.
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
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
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
    // The paint shader reads the earlier mask while it writes the new one, and a texture can't be
    // sampled while it is the render target. So mask is drawn into, support holds the copy that is
    // read, and shown gets the widened result.
    auto mask = std::make_shared<RenderTexture>(1024, 1024);
    auto support = std::make_shared<RenderTexture>(1024, 1024);
    auto shown = std::make_shared<RenderTexture>(1024, 1024);
    // The list holds copies of the pointers, not of the textures. Creating them here keeps that
    // cost out of the loop.
    for (auto& rt : {mask, support, shown})
        rt->Create();
    CommandBuffer cmd("paint");
    std::vector<Color> pixel;
    float x = 0.0f;
    for (auto _ : state) {
        paint->SetVector("_PainterPosition", {x, 0.5f, 0, 0});
        paint->SetFloat("_Radius", 0.05f);
        paint->SetTexture("_MainTex", support);
        // The brush walks along the middle of the square in steps of 0.01 and goes back to 0 once
        // past 1, so successive hits cover different texels.
        x = x > 1.0f ? 0.0f : x + 0.01f;
        // The buffer is used again for each hit; without this the earlier hits' commands would be
        // run again too.
        cmd.Clear();
        cmd.SetRenderTarget(RenderTargetIdentifier(mask));
        cmd.DrawRenderer(renderer, paint, 0, 0);
        // Has to follow the draw: the next hit reads support, so this copy is what makes the paint
        // add up.
        cmd.Blit(RenderTargetIdentifier(mask), RenderTargetIdentifier(support));
        // The widening goes to shown only. Written back to the mask, it would spread the paint by
        // a further texel with every hit.
        cmd.Blit(RenderTargetIdentifier(mask), RenderTargetIdentifier(shown), extend);
        Graphics::ExecuteCommandBuffer(cmd);
        Graphics::ReadPixels(*shown, {0, 0, 1, 1}, pixel);  // waits for the GPU
    }
    state.counters["texture_MiB"] = static_cast<double>(device->Stats().textureBytes) / (1024.0 * 1024.0);
}
// Triangles of the painted sub-mesh: 2 * n * n.
BENCHMARK(BM_PaintHitPerMaterial)->Arg(16)->Arg(48)->Unit(benchmark::kMillisecond)->UseRealTime();

// Takes its own copy, so sorting leaves the caller's samples in order. With an even count it
// returns the upper of the two middle values: 1, 2, 3, 4 gives 3. No samples give 0.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The steady clock isn't moved by changes to the system time, so a span can't come out negative.
double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Median frame of level 1 played headless at 1/60 s, with the first tap that starts it.
double LevelOneMedianFrame(int frames) {
    // An engine of its own, on the graphics device the caller already holds.
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    RegisterContentTypes(registry);
    std::vector<SceneEntry> scenes;
    std::vector<std::string> errors;
    // The level is entry 1 of the build list, so at least two are needed. A level1_median_frame_ms
    // of 0 means that the list didn't load or was too short.
    if (!BuildList::Load("build.json", registry, scenes, errors) || scenes.size() < 2)
        return 0.0;
    RenderSystem& render = engine.Service<RenderSystem>();
    ScriptedInput input({{0.5, PointerActionType::Press, {0.5f, 0.5f}, 0.0},
                         {0.6, PointerActionType::Release, {0.5f, 0.5f}, 0.0}});
    // Passed by address: input must stay alive for as long as frames are stepped.
    engine.Service<InputSystem>().SetSource(&input);
    engine.Scenes().SetBuildList(std::move(scenes));
    // Only a request: the loading falls into the first frames stepped below, which are not
    // counted.
    engine.Scenes().RequestLoad(1);
    std::vector<double> times;
    for (int f = 0; f < frames; ++f) {
        const auto start = std::chrono::steady_clock::now();
        engine.Step(1.0 / 60.0);
        Sync(render.ScreenTarget());
        // Of 300 frames this keeps 290.
        if (f >= 10)  // loading and shader warm-up are not frames of play
            times.push_back(Seconds(start));
    }
    return Median(times);
}

// Puts two copies of the enemy in one scene, one for each kind of pass, and sends the same hits to
// both. It keeps its own clocks, so the results are the counters; the time the benchmark library
// prints covers all the set-up as well.
void BM_PaintPaths(benchmark::State& state) {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
    auto device = GraphicsDevice::CreateHeadless({540, 960});
    if (!device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    Graphics::PrewarmShaders();
    // DAUB_BENCH_HITS runs fewer hits for a quick look.
    const int kHits =
        std::getenv("DAUB_BENCH_HITS") ? std::max(std::atoi(std::getenv("DAUB_BENCH_HITS")), 1) : 1000;
    constexpr int kMaterials = 2, kFrames50 = 15;
    // Kept outside the loop because the engine and the sample lists are gone by the time the
    // counters are written.
    double literal = 0, culled = 0, frame50 = 0, submit50 = 0, sync = 0;
    std::int64_t texturesHit = 0;
    for (auto _ : state) {
        Engine engine;
        RegisterContentTypes(ComponentRegistry::Of(engine));
        Random::InitState(5);
        GameObject& painter = CreateGameObject("Painter");
        // Inactive while the component is added, so that the manager has its shaders and its mode
        // before it becomes active.
        painter.SetActive(false);
        auto& manager = painter.AddComponent<PaintingManager>();
        manager._texturePaint = Shader::Find("Daub/TexturePaint");
        manager._extendIslands = Shader::Find("Daub/ExtendIslands");
        manager._literalPasses = true;
        painter.SetActive(true);
        // The default enemy stands apart: the same hits, moved by the same offset, reach the same texels.
        const Vector3 apart(4.0f, 0.0f, 0.0f);
        Paintable* literalBody = MakeEnemy(Vector3(0.0f));
        Paintable* culledBody = MakeEnemy(apart);
        if (!literalBody || !culledBody) {
            state.SkipWithError("the enemy prefab did not load");
            return;
        }
        culledBody->GetGameObject().SetActive(false);  // its start-up waits for the default passes
        // Starts the literal enemy while the literal passes are on. The mode is switched only
        // after this frame, and the other enemy is activated after the switch, so each one starts
        // up under the passes it is measured with.
        engine.RunFrames(1, 1.0f / 60.0f);
        manager.SetLiteralPasses(false);
        culledBody->GetGameObject().SetActive(true);
        engine.RunFrames(1, 1.0f / 60.0f);
        // Both get the same pose, after their start-up frames. The hits are taken from the literal
        // enemy's surface, and would miss the other one's if the two stood differently.
        PoseEnemy(*literalBody);
        PoseEnemy(*culledBody);
        Paintable& literalEnemy = *literalBody;
        Paintable& culledEnemy = *culledBody;
        // The per-material counters divide by kMaterials, so a body with another number of
        // materials would make them wrong.
        if (literalEnemy.MaterialsAmount() != kMaterials) {
            state.SkipWithError("the enemy's body has no two materials");
            return;
        }
        // By default 1000 + 50 * 15 = 1750 hits: the first 1000 are timed one by one, the other
        // 750 are kept for the frames of 50.
        const std::vector<Hit> hits = SurfaceHits(*literalEnemy.GetRenderer(), kHits + 50 * kFrames50);

        std::vector<double> literalTimes, culledTimes;
        // The two sides take turns on each hit, so a change in the machine's speed during the run
        // touches both alike.
        for (int i = 0; i < kHits; ++i) {
            const Hit& h = hits[static_cast<std::size_t>(i)];
            manager.SetLiteralPasses(true);
            auto start = std::chrono::steady_clock::now();
            manager.Paint(literalEnemy, kMaterials, h.point, h.radius, 1.0f, 1.0f, h.color);
            Sync(literalEnemy.GetExtend(kMaterials - 1));
            literalTimes.push_back(Seconds(start));
            manager.SetLiteralPasses(false);
            start = std::chrono::steady_clock::now();
            // The offset carries the hit over to the second enemy: a point at x = 1 is painted at
            // x = 5.
            manager.Paint(culledEnemy, kMaterials, h.point + apart, h.radius, 1.0f, 1.0f, h.color);
            // The default passes are flushed inside the timed span, or the read-back would not
            // include this hit's work.
            manager.Flush();
            // If material 0 has no extend texture yet, material 1's is read instead.
            Sync(culledEnemy.GetExtend(0) ? culledEnemy.GetExtend(0) : culledEnemy.GetExtend(1));
            culledTimes.push_back(Seconds(start));
        }
        // What a read-back costs with nothing queued: part of every per-hit time above.
        std::vector<double> syncTimes;
        for (int i = 0; i < 200; ++i) {
            const auto at = std::chrono::steady_clock::now();
            Sync(culledEnemy.GetExtend(0));
            syncTimes.push_back(Seconds(at));
        }
        // Reported as a counter of its own and not taken off the other times.
        sync = Median(syncTimes);
        // Frames of 50 fresh hits each, one flush a frame as the frame's slot runs them; the median frame.
        std::vector<double> frameTimes, submitTimes;
        for (int f = 0; f < kFrames50; ++f) {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 50; ++i) {
                // Starts after the hits used above: frame 2, hit 3 is 1000 + 100 + 3 = 1103, and
                // the last one is 1749. No hit is painted twice on this enemy.
                const Hit& h = hits[static_cast<std::size_t>(kHits + f * 50 + i)];
                manager.Paint(culledEnemy, kMaterials, h.point + apart, h.radius, 1.0f, 1.0f, h.color);
            }
            // A second clock: submitTimes holds the flush alone, frameTimes the 50 calls to Paint,
            // the flush and the read-back.
            const auto flush = std::chrono::steady_clock::now();
            manager.Flush();
            submitTimes.push_back(Seconds(flush));
            Sync(culledEnemy.GetExtend(0));
            frameTimes.push_back(Seconds(start));
        }
        frame50 = Median(frameTimes);
        submit50 = Median(submitTimes);
        literal = Median(literalTimes);
        culled = Median(culledTimes);
        // Read while both enemies are alive, so it counts the textures of both and whatever else
        // the device holds.
        texturesHit = device->Stats().textureBytes;
    }
    // Run after the loop, when the paint scene's engine has been destroyed, so the two scenes
    // never share a frame.
    const double level = LevelOneMedianFrame(300);
    // From seconds per hit to milliseconds per material: 0.004 s for a hit is 4 ms, or 2 ms for
    // each of the two materials.
    state.counters["literal_ms_per_hit_material"] = literal * 1000.0 / kMaterials;
    state.counters["default_ms_per_hit_material"] = culled * 1000.0 / kMaterials;
    // Above 1 the default passes are the faster ones; 0 stands for no usable default time.
    state.counters["literal_over_default"] = culled > 0 ? literal / culled : 0.0;
    state.counters["default_50_hits_ms"] = frame50 * 1000.0;
    // The flush's own thread: culling, the plan and the GL calls, before the rasterizer's work.
    state.counters["default_50_hits_submit_ms"] = submit50 * 1000.0;
    state.counters["readback_ms"] = sync * 1000.0;
    state.counters["level1_median_frame_ms"] = level * 1000.0;
    state.counters["paint_texture_MiB"] = static_cast<double>(texturesHit) / (1024.0 * 1024.0);
}
// One iteration is enough, as the medians are taken over samples inside it. More would repeat the
// whole set-up and keep only the last one's figures.
BENCHMARK(BM_PaintPaths)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
