// The fights of level 1 on the headless GL device at 540x960, played by the hold-and-drag script the
// tests win with (the aim sweeps from side to side while the finger stays down):
// - BM_HeaviestFightFrame: one second of the largest fight (the third, three enemies) from half a
//   second into it, with every effect (effects:1), and with the painting and the metaball blobs off
//   (effects:0), the same frames of the same fight. The effects may cost at most what the scene costs: at
//   most 2x.
// - BM_WholeLevelMaxFrame: every frame of the level from the first tap to the victory; the counter
//   max_ms is the slowest one, max_fight_ms the slowest while a fight is on, fight_frames how many frames
//   had a fight on. DAUB_SLOW_FRAMES=1 lists the frames above 35 ms, with the fight they fell in (0: none).
// Each frame ends with a one-pixel read so the GPU's work is inside the measurement.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/daub/GameContent.h"
#include "app/daub/Platform.h"
#include "combat/BodyPart.h"
#include "combat/PlayerCombatController.h"
#include "game_flow/EventsManager.h"
#include "paint/MetaballPipeline.h"
#include "paint/RenderMetaballs.h"
#include "paint/RenderMetaballsScreenSpace.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSystem.h"

namespace daub::app {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLastFight = 3;

// Press, then sweep the aim left and right around the middle with the finger down for a minute.
std::vector<PointerAction> HoldAndDrag() {
    std::vector<PointerAction> actions;
    actions.push_back({0.5, PointerActionType::Press, {0.5f, 0.4f}, 0.0});
    actions.push_back({0.55, PointerActionType::Release, {0.5f, 0.4f}, 0.0});
    actions.push_back({1.0, PointerActionType::Press, {0.5f, 0.4f}, 0.0});
    double t = 1.1;
    for (int i = 0; t < 60.0; ++i, t += 0.65)
        actions.push_back({t, PointerActionType::Drag, {i % 2 == 0 ? 0.44f : 0.56f, 0.39f}, 0.6});
    actions.push_back({60.0, PointerActionType::Release, {0.5f, 0.4f}, 0.0});
    return actions;
}

class FightRun {
public:
    // Progress starts afresh: a folder kept from an earlier run would start the game at the level after
    // the one that run won.
    FightRun()
        : dataDir(std::filesystem::temp_directory_path() /
                  ("daub_bench_fight-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dataDir);
    }
    ~FightRun() {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
    }
    FightRun(const FightRun&) = delete;
    FightRun& operator=(const FightRun&) = delete;

    bool Open(std::string& error) {
        RunnerOptions options;
        options.mode = RunMode::Headless;
        options.dataDir = dataDir.string();
        ConfigureFolders(options);
        std::vector<std::string> errors;
        if (!LoadGameContent(engine, content, errors)) {
            error = errors.empty() ? "no content" : errors.front();
            return false;
        }
        platform = OpenHeadlessPlatform(options, error);
        if (!platform)
            return false;
        engine.Service<RenderSystem>();
        engine.Service<InputSystem>().SetSource(&script);
        engine.Scenes().SetBuildList(content.scenes);
        engine.Scenes().RequestLoad(0);
        engine.RunFrames(10, kFrame);
        return FindObjectOfType<PlayerCombatController>() != nullptr;
    }
    // The painting and the blob layer are gone, the rest of the scene and the fight as before.
    void EffectsOff() {
        if (GameObject* painter = FindGameObject("PaintingManager"))
            painter->SetActive(false);
        MetaballPipeline* blobs = FindObjectOfType<MetaballPipeline>();
        if (!blobs)
            return;
        std::uint32_t layers = 0;
        if (blobs->_renderMetaballs)
            layers |= static_cast<std::uint32_t>(
                blobs->_renderMetaballs->renderObjectsSettings.filterSettings.LayerMask);
        if (blobs->_renderMetaballsScreenSpace)
            layers |=
                static_cast<std::uint32_t>(blobs->_renderMetaballsScreenSpace->FilterSettings.LayerMask);
        blobs->GetGameObject().SetActive(false);
        RenderPipeline& pipeline = RenderSystem::Get().Pipeline();
        pipeline.SetOpaqueLayerMask(pipeline.OpaqueLayerMask() & ~layers);
        pipeline.SetTransparentLayerMask(pipeline.TransparentLayerMask() & ~layers);
    }
    // One frame, in milliseconds.
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        engine.Step(kFrame);
        Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {270, 480, 1, 1}, pixel);
        fights += StartedFight() ? 1 : 0;
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    // Counts the fights as they start; true while one is on.
    bool StartedFight() {
        const PlayerCombatController* combat = FindObjectOfType<PlayerCombatController>();
        const bool on = combat && combat->InCombat();
        if (on && !wasOn)
            ++fightNumber;
        wasOn = on;
        return on;
    }
    bool Won() const { return won; }
    void Watch() {
        EventsManager::Instance()->OnVictory.Subscribe([this] { won = true; });
    }
    int Bursts() const {
        int count = 0;
        for (const BodyPart* part : FindObjectsOfType<BodyPart>(true))
            count += part->Destroyed() ? 1 : 0;
        return count;
    }

    std::filesystem::path dataDir;
    Engine engine;
    GameContent content;
    std::unique_ptr<Platform> platform;
    ScriptedInput script{HoldAndDrag()};
    std::vector<Color> pixel;
    int fightNumber = 0;
    int fights = 0;
    bool wasOn = false;
    bool won = false;
};

// Plays half a second into the last fight, when its first bursts go off.
bool PlayToLastFight(FightRun& run, benchmark::State& state) {
    int inLast = 0;
    for (int i = 0; i < 60 * 90 && inLast < 30; ++i) {
        run.Frame();
        inLast += run.fightNumber == kLastFight && run.wasOn ? 1 : 0;
    }
    if (inLast < 30)
        state.SkipWithError("the last fight never started");
    return inLast == 30;
}

void BM_HeaviestFightFrame(benchmark::State& state) {
    FightRun run;
    std::string error;
    if (!run.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (state.range(0) == 0)
        run.EffectsOff();
    if (!PlayToLastFight(run, state))
        return;
    double worst = 0.0;
    for (auto _ : state)
        worst = std::max(worst, run.Frame());
    state.counters["max_ms"] = worst;
    state.counters["draws"] = static_cast<double>(RenderSystem::Get().LastFrameStats().drawCalls);
    state.counters["in_fight"] = run.wasOn ? 1.0 : 0.0;
    state.counters["bursts"] = run.Bursts();
    run.engine.Scenes().UnloadAll();
}
// One second of the fight: long enough for bursts and blasts, short enough that it is still on. The CPU
// time is the whole process's, the rasterizer's threads with it.
BENCHMARK(BM_HeaviestFightFrame)
    ->ArgName("effects")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_WholeLevelMaxFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        FightRun run;
        std::string error;
        if (!run.Open(error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        run.Watch();
        state.ResumeTiming();
        double worst = 0.0, worstInFight = 0.0;
        int frames = 0;
        for (; frames < 60 * 90 && !run.Won(); ++frames) {
            const double ms = run.Frame();
            if (ms > 35.0 && std::getenv("DAUB_SLOW_FRAMES"))
                std::fprintf(stderr, "frame %d: %.1f ms fight %d\n", frames, ms,
                             run.wasOn ? run.fightNumber : 0);
            worst = std::max(worst, ms);
            if (run.wasOn)
                worstInFight = std::max(worstInFight, ms);
        }
        state.PauseTiming();
        state.counters["max_ms"] = worst;
        state.counters["max_fight_ms"] = worstInFight;
        state.counters["frames"] = frames;
        state.counters["fight_frames"] = run.fights;
        state.counters["won"] = run.Won() ? 1.0 : 0.0;
        run.engine.Scenes().UnloadAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WholeLevelMaxFrame)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace daub::app

BENCHMARK_MAIN();
