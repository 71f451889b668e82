// Heap allocations per frame of the shipped level 1 while it plays, on the headless GL device at the
// phone size: the game's and the engine's own allocations (every C++ operator new), in steady play with
// the overlay on the screen. The GL driver allocates with malloc, which this does not count.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <unistd.h>

#include "app/daub/GameContent.h"
#include "app/daub/Platform.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/Prefabs.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"

// The replaced global operators pair malloc with free themselves; the optimiser, seeing a library
// operator new inlined next to free, would call it a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {
std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
// Stable sorts ask for their buffers without exceptions.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace daub::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

void BM_Level1FrameAllocations(benchmark::State& state) {
    RunnerOptions options;
    options.mode = RunMode::Headless;
    // Progress starts afresh (a kept folder could start the game at another level), in a folder of this run.
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("daub_bench_ui-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir.string();
    Engine engine;
    ConfigureFolders(options);
    GameContent content;
    std::vector<std::string> errors;
    std::string error;
    auto platform = LoadGameContent(engine, content, errors) ? OpenHeadlessPlatform(options, error) : nullptr;
    if (!platform) {
        state.SkipWithError(errors.empty() ? error.c_str() : errors.front().c_str());
        return;
    }
    engine.Service<RenderSystem>();
    engine.Scenes().SetBuildList(content.scenes);
    engine.Scenes().RequestLoad(0);
    engine.RunFrames(20, kFrame);
    InputSystem& input = engine.Service<InputSystem>();
    const Vector2 middle(Screen::Width() * 0.5f, Screen::Height() * 0.4f);
    input.Push({PointerEventKind::Press, middle});
    input.Push({PointerEventKind::Release, middle});
    // Past the start: the hint has gone, the pause button has come in, the glyphs are in the atlas.
    engine.RunFrames(90, kFrame);

    long frames = 0, framesWithAllocations = 0, total = 0;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        engine.Step(kFrame);
        g_counting = false;
        ++frames;
        total += g_allocations.load();
        framesWithAllocations += g_allocations.load() > 0 ? 1 : 0;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(total) / static_cast<double>(frames));
    // The route runner's routines start at waypoints (a few over the level); the interface adds none.
    state.counters["frames_with_allocs"] = benchmark::Counter(static_cast<double>(framesWithAllocations));
    state.counters["ui_draws"] = benchmark::Counter(
        static_cast<double>(engine.Service<UiSystem>().Renderer().LastDrawList().batches.size()));
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
}
BENCHMARK(BM_Level1FrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(240);

}  // namespace
}  // namespace daub::app

BENCHMARK_MAIN();
