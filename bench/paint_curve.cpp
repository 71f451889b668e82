// Paint hits per frame at 1, 10 and 100 on the shipped enemy's two materials (bench/PaintEnemy.h), one
// frame's hits and a one-texel read that waits for the GPU. Once through the painter's default passes
// (a frame's strokes kept until the flush, then run per material over what they reach) and once
// through its literal passes, the baseline: each stroke on each material drawn over the whole
// sub-mesh and copied and extended over the whole texture, the passes the paint shaders define issued
// one stroke at a time. The literal passes are the only honest baseline here: issuing the default
// passes' own plan straight to GL would copy the painter itself. The hits are the same on both
// sides (same seed, same posed body), and so are the texels they leave (the painter's own tests).
//
// Instructions of the measured loop alone: valgrind --tool=callgrind --toggle-collect='*MeasuredPaint*'
// (see scripts/curve_instructions.sh). LP_NUM_THREADS=0 keeps llvmpipe on the calling thread.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "PaintEnemy.h"
#include "content_types/ContentTypes.h"
#include "platform/core/Engine.h"
#include "platform/io/Paths.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/scene/ComponentRegistry.h"

namespace {

using namespace daub;

constexpr int kMaterials = 2;
constexpr int kPoolFrames = 8;  // hits are drawn from a pool this many frames long, then reused

struct Stage {
    Engine engine;
    std::unique_ptr<GraphicsDevice> device;
    PaintingManager* manager = nullptr;
    Paintable* body = nullptr;
    std::vector<bench::Hit> hits;
    std::size_t next = 0;
    bool ready = false;

    Stage(bool literal, int hitsPerFrame) {
        if (!std::getenv("DAUB_ASSETS"))
            Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
        device = GraphicsDevice::CreateHeadless({540, 960});
        if (!device)
            return;
        Graphics::PrewarmShaders();
        RegisterContentTypes(ComponentRegistry::Of(engine));
        Random::InitState(5);
        manager = &bench::MakePainter(literal);
        body = bench::MakeEnemy(Vector3(0.0f));
        if (!body)
            return;
        engine.RunFrames(1, 1.0f / 60.0f);
        bench::PoseEnemy(*body);
        if (body->MaterialsAmount() != kMaterials || !body->GetRenderer())
            return;
        hits = bench::SurfaceHits(*body->GetRenderer(), hitsPerFrame * kPoolFrames);
        ready = !hits.empty();
    }
    // A hit on each material, each on a triangle of its own sub-mesh, flushed and waited for: a material's
    // first hit makes its textures and island maps (tens of milliseconds), a one-off that a hit reaching
    // only the other material would leave to the measured frames.
    bool PrepareMaterials() {
        const Mesh* mesh = nullptr;
        const std::vector<Vector3>* positions = nullptr;
        Matrix4x4 toWorld(1.0f);
        if (!body->GetRenderer()->DrawnVertices(mesh, positions, toWorld) ||
            mesh->SubMeshCount() < kMaterials)
            return false;
        for (int m = 0; m < kMaterials; ++m) {
            const std::vector<std::uint32_t>& tris = mesh->Triangles(m);
            if (tris.size() < 3)
                return false;
            Vector3 centre(0.0f);
            for (int k = 0; k < 3; ++k)
                centre +=
                    Vector3(toWorld * Vector4((*positions)[tris[static_cast<std::size_t>(k)]], 1.0f)) / 3.0f;
            manager->Paint(*body, kMaterials, centre, 0.1f, 1.0f, 1.0f, Color(0.9f, 0.2f, 0.4f, 1.0f));
            manager->Flush();
            bench::Sync(body->GetExtend(m));
        }
        return body->GetMask(0) && body->GetMask(kMaterials - 1);
    }
    // One frame's hits, the strokes run and the GPU waited for.
    void Frame(int count) {
        for (int i = 0; i < count; ++i) {
            const bench::Hit& h = hits[next];
            next = (next + 1) % hits.size();
            manager->Paint(*body, kMaterials, h.point, h.radius, 1.0f, 1.0f, h.color);
        }
        manager->Flush();
        bench::Sync(body->GetExtend(kMaterials - 1));
    }
};

// The two bodies are the same code, which gcc's optimiser would otherwise fold into one function (and the
// instruction count of one side would be found under the other's name); clang folds no functions.
#if defined(__clang__)
#define DAUB_KEEP_APART __attribute__((noinline))
#else
#define DAUB_KEEP_APART __attribute__((noipa))
#endif

DAUB_KEEP_APART void MeasuredPaintEngine(Stage& s, int count) {
    s.Frame(count);
}

DAUB_KEEP_APART void MeasuredPaintDirect(Stage& s, int count) {
    s.Frame(count);
}

template <bool kLiteral>
void Run(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Stage stage(kLiteral, count);
    if (!stage.device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    if (!stage.ready) {
        state.SkipWithError("the enemy prefab did not load with two materials");
        return;
    }
    // Each material's first hit makes its textures and island maps: a one-off, not a frame of play. Then a
    // frame of the measured size, so that the first measured frame finds its buffers made.
    if (!stage.PrepareMaterials()) {
        state.SkipWithError("a material's first hit made no textures");
        return;
    }
    stage.Frame(count);
    for (auto _ : state) {
        if constexpr (kLiteral)
            MeasuredPaintDirect(stage, count);
        else
            MeasuredPaintEngine(stage, count);
    }
    state.counters["items"] = count;
    state.counters["shown_MiB"] = static_cast<double>(stage.device->Stats().textureBytes) / (1024.0 * 1024.0);
}

void BM_EnginePaint(benchmark::State& state) {
    Run<false>(state);
}
BENCHMARK(BM_EnginePaint)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectPaint(benchmark::State& state) {
    Run<true>(state);
}
BENCHMARK(BM_DirectPaint)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
