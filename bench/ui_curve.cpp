// Interface elements at 100, 1,000 and 5,000: images in a grid over the portrait screen, cycling
// through plain white and two sprites of their own textures (a list of icons), none overlapping.
// Once through the engine (UiSystem::BuildDrawList: layout, the widgets' cached meshes placed on the
// screen and batched by texture) and once as the same draw list written directly: each element's
// quad in screen pixels, its indices written into its texture's run.
//
// Instructions of the measured loop alone: valgrind --tool=callgrind --toggle-collect='*MeasuredBuild*'
// (see scripts/curve_instructions.sh).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/Screen.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace daub;

constexpr float kWidth = 540.0f, kHeight = 960.0f;
constexpr int kSources = 3;  // white, sprite A, sprite B

struct Cell {
    Vector2 min, max;
    int source;
};

// Cells of a grid with the screen's proportions, each element a little smaller than its cell.
std::vector<Cell> Layout(int count) {
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count) * kWidth / kHeight)));
    const int rows = (count + columns - 1) / columns;
    const Vector2 cell(kWidth / static_cast<float>(columns), kHeight / static_cast<float>(rows));
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i) {
        const Vector2 corner(static_cast<float>(i % columns) * cell.x,
                             static_cast<float>(i / columns) * cell.y);
        cells.push_back({corner + cell * 0.1f, corner + cell * 0.9f, i % kSources});
    }
    return cells;
}

std::shared_ptr<Texture2D> Icon(const Color& color) {
    auto texture = std::make_shared<Texture2D>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, color);
    texture->Apply();
    return texture;
}

// ---- through the engine ----

struct EngineInterface {
    Engine engine;
    UiSystem* ui = nullptr;
    UiDrawList list;
    explicit EngineInterface(int count) {
        Screen::SetSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        const std::shared_ptr<Sprite> sprites[] = {nullptr,
                                                   Sprite::Create(Icon(Color(0.9f, 0.2f, 0.2f, 1.0f))),
                                                   Sprite::Create(Icon(Color(0.2f, 0.3f, 0.9f, 1.0f)))};
        GameObject& root = CreateGameObject("Canvas");
        root.AddComponent<Canvas>();
        for (const Cell& c : Layout(count)) {
            RectTransform& rect = RectTransform::Create("Element", &root.GetTransform());
            rect.SetAnchors(Vector2(0.0f), Vector2(0.0f));
            rect.SetPivot(Vector2(0.0f));
            rect.SetOffsetMin(c.min);
            rect.SetOffsetMax(c.max);
            Image& image = rect.GetGameObject().AddComponent<Image>();
            image.SetSprite(sprites[c.source]);
        }
        ui = &engine.Service<UiSystem>();
        engine.RunFrames(2, 1.0f / 60.0f);
        ui->BuildDrawList(list);
    }
};

__attribute__((noinline)) std::size_t MeasuredBuildEngine(EngineInterface& e) {
    e.ui->BuildDrawList(e.list);
    return e.list.indices.size();
}

// ---- the same list directly ----

struct DirectInterface {
    std::vector<Cell> cells;
    std::array<UiTextureSource, kSources> sources;
    UiDrawList list;
    explicit DirectInterface(int count) : cells(Layout(count)) {
        sources[1].texture = Icon(Color(0.9f, 0.2f, 0.2f, 1.0f));
        sources[2].texture = Icon(Color(0.2f, 0.3f, 0.9f, 1.0f));
    }
    // Counts each texture's elements, then writes every quad's indices straight into its texture's run.
    void Build() {
        list.vertices.clear();
        list.batches.clear();
        std::array<int, kSources> counts{}, next{};
        for (const Cell& c : cells)
            ++counts[static_cast<std::size_t>(c.source)];
        int start = 0;
        for (std::size_t s = 0; s < kSources; ++s) {
            next[s] = start;
            if (counts[s] > 0)
                list.batches.push_back(
                    {sources[s], start, counts[s] * 6, Vector2(0.0f), Vector2(kWidth, kHeight)});
            start += counts[s] * 6;
        }
        list.indices.resize(static_cast<std::size_t>(start));
        const Color white = Color::White();
        for (const Cell& c : cells) {
            const auto first = static_cast<std::uint32_t>(list.vertices.size());
            list.vertices.push_back({{c.min.x, c.min.y, 0.0f}, {0.0f, 0.0f}, white});
            list.vertices.push_back({{c.min.x, c.max.y, 0.0f}, {0.0f, 1.0f}, white});
            list.vertices.push_back({{c.max.x, c.max.y, 0.0f}, {1.0f, 1.0f}, white});
            list.vertices.push_back({{c.max.x, c.min.y, 0.0f}, {1.0f, 0.0f}, white});
            int& at = next[static_cast<std::size_t>(c.source)];
            for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u})
                list.indices[static_cast<std::size_t>(at++)] = first + i;
        }
    }
};

__attribute__((noinline)) std::size_t MeasuredBuildDirect(DirectInterface& d) {
    d.Build();
    return d.list.indices.size();
}

void BM_EngineUi(benchmark::State& state) {
    EngineInterface e(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasuredBuildEngine(e));
    state.counters["items"] = static_cast<double>(state.range(0));
    state.counters["batches"] = static_cast<double>(e.list.batches.size());
    state.counters["indices"] = static_cast<double>(e.list.indices.size());
}
BENCHMARK(BM_EngineUi)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DirectUi(benchmark::State& state) {
    DirectInterface d(static_cast<int>(state.range(0)));
    d.Build();
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasuredBuildDirect(d));
    state.counters["items"] = static_cast<double>(state.range(0));
    state.counters["batches"] = static_cast<double>(d.list.batches.size());
    state.counters["indices"] = static_cast<double>(d.list.indices.size());
}
BENCHMARK(BM_DirectUi)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
