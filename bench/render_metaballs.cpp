// One frame of level 1 at 540x960 on the headless GL device, with 256 paint blobs in view: without a
// metaball feature (the blob layer not drawn), and with each feature on its float-field and literal
// paths. The frame ends with a one-pixel read so the GPU's work is inside the measurement.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "content_types/ContentTypes.h"
#include "paint/MetaballParticleManager.h"
#include "paint/RenderMetaballs.h"
#include "paint/RenderMetaballsScreenSpace.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/SceneSystem.h"
#include "platform/io/Paths.h"
#include "platform/math/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/MaterialFile.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/scene/SceneFile.h"

namespace daub {
namespace {

// The blobs' layer. As a mask it is 1 << 8 = 256: the features select this bit, and the pipeline's
// own passes leave it out.
constexpr int kBlobLayer = 8;
constexpr float kFrame = 1.0f / 60.0f;

// The registrations pass these values as the first argument and Level1Frame casts it back, so the
// order here gives the numbers shown as "setup" in the results, from 0 for kNone to 4 for
// kScreenSpaceLiteral.
enum Setup { kNone, kReducedField, kReducedLiteral, kScreenSpaceField, kScreenSpaceLiteral };

std::shared_ptr<Material> LoadMaterial(const char* path) {
    std::string error;
    return MaterialFile::Load(path, error);
}

void AddBlobs() {
    GameObject& object = CreateGameObject("Blobs");
    object.SetLayer(kBlobLayer);
    ParticleSystem& emitter = object.AddComponent<ParticleSystem>();
    // The system neither starts by itself nor emits: the only particles are those handed to
    // SetParticles below, so the load is the same for every setup.
    emitter.Main().playOnAwake = false;
    // World space, so the positions chosen below are places in the level, whatever the object's
    // own transform.
    emitter.Main().simulationSpace = ParticleSimulationSpace::World;
    emitter.Emission().enabled = false;
    object.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(
        LoadMaterial("materials/PaintBlob.material.json"));
    object.AddComponent<MetaballParticleManager>();
    // A spray of paint in front of the player, about a third of the screen: clumps that merge and
    // strays that do not.
    Random::InitState(7);
    std::vector<Particle> particles(MetaballParticleManager::MaxParticles);
    for (Particle& p : particles) {
        // The values in a braced list are worked out from left to right, so with the fixed seed
        // each blob gets the same x, y and z in every run.
        p.position = {Random::Range(-1.5f, 1.5f), Random::Range(0.6f, 2.6f), Random::Range(5.0f, 9.0f)};
        // One draw serves both sizes, so a blob starts at its full starting size.
        p.startSize = p.size = Random::Range(0.2f, 0.45f);
        p.startColor = p.color = Color(0.95f, 0.25f, 0.55f, 1.0f);
        // A million seconds is 60 million frames at 1/60 s, so no blob runs out during a
        // benchmark.
        p.startLifetime = p.remainingLifetime = 1e6f;
    }
    emitter.SetParticles(particles);
}

// Not to be called with kNone: it would pass the first test and come back as a screen-space
// feature. Level1Frame checks for it first.
std::shared_ptr<RenderFeature> MakeFeature(Setup setup) {
    const auto composite = LoadMaterial("materials/MetaballComposite.material.json");
    const bool field = setup == kReducedField || setup == kScreenSpaceField;
    if (setup == kReducedField || setup == kReducedLiteral) {
        auto feature = std::make_shared<RenderMetaballs>();
        feature->blitMaterial = composite;
        feature->downsamplingAmount = 2;
        feature->fieldOnFloatTargets = field;
        feature->renderObjectsSettings.filterSettings.RenderQueueType = RenderQueueType::Transparent;
        // Only renderers on the blob layer pass this filter, so the feature doesn't gather the
        // level's other transparent objects.
        feature->renderObjectsSettings.filterSettings.LayerMask = 1 << kBlobLayer;
        return feature;
    }
    auto feature = std::make_shared<RenderMetaballsScreenSpace>();
    feature->BlitMaterial = composite;
    feature->WriteDepthMaterial = LoadMaterial("materials/MetaballDepth.material.json");
    feature->BlurPasses = 1;
    feature->fieldOnFloatTargets = field;
    feature->FilterSettings.RenderQueueType = RenderQueueType::Transparent;
    feature->FilterSettings.LayerMask = 1 << kBlobLayer;
    return feature;
}

void Level1Frame(benchmark::State& state, int samples) {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
    auto device = GraphicsDevice::CreateHeadless({540, 960, true});
    if (!device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    // Declared after the device, so it is destroyed before it.
    Engine engine;
    ComponentRegistry& registry = ComponentRegistry::Of(engine);
    // Done before the scene is loaded, because the level's builder is given this registry to make
    // its components from.
    RegisterContentTypes(registry);
    engine.Scenes().SetBuildList({{"Level1", SceneFile::Builder("scenes/Level1.json", registry)}});
    if (!engine.Scenes().LoadNow(0)) {
        state.SkipWithError("level 1 did not load");
        return;
    }
    AddBlobs();
    RenderSystem::Get().SetScreenAntiAliasing(samples);
    RenderPipeline& pipeline = RenderSystem::Get().Pipeline();
    // ~(1u << 8) is 0xFFFFFEFF, all layers but the blobs'. Without these two masks the ordinary
    // passes would draw the blobs as well as the feature, and kNone would not be a baseline
    // without them.
    pipeline.SetOpaqueLayerMask(~(1u << kBlobLayer));
    pipeline.SetTransparentLayerMask(~(1u << kBlobLayer));
    const auto setup = static_cast<Setup>(state.range(0));
    if (setup != kNone)
        pipeline.AddFeature(MakeFeature(setup));
    std::vector<Color> pixel;
    // Warm-up and measurement share this step. Each call waits for its own pixel, in the middle of
    // the 540x960 screen, so no warm-up work runs on into the first timed frame.
    auto frame = [&] {
        engine.RunFrames(1, kFrame);
        Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {270, 480, 1, 1}, pixel);
    };
    for (int i = 0; i < 5; ++i)
        frame();
    for (auto _ : state)
        frame();
    state.counters["draws"] = static_cast<double>(RenderSystem::Get().LastFrameStats().drawCalls);
    // Read back from the target and not taken from the argument, so the result shows the sample
    // count really in use.
    state.counters["samples"] = RenderSystem::Get().ScreenTarget()->Samples();
    // Unloaded here, while the engine and the device both still exist.
    engine.Scenes().UnloadAll();
}

void BM_Level1Frame(benchmark::State& state) {
    Level1Frame(state, 1);
}

// The same frame on a multisampled screen (what the game's runner asks for) against one sample.
void BM_Level1FrameAntiAliased(benchmark::State& state) {
    // Needs a second argument, which only the registration with two argument names supplies.
    Level1Frame(state, static_cast<int>(state.range(1)));
}

BENCHMARK(BM_Level1Frame)
    ->ArgName("setup")
    ->Arg(kNone)
    ->Arg(kReducedField)
    ->Arg(kReducedLiteral)
    ->Arg(kScreenSpaceField)
    ->Arg(kScreenSpaceLiteral)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
// kNone at 1, 2 and 4 samples gives the cost of multisampling alone; the screen-space feature at 1
// and 4 shows what it adds on top.
BENCHMARK(BM_Level1FrameAntiAliased)
    ->ArgNames({"setup", "samples"})
    ->Args({kNone, 1})
    ->Args({kNone, 2})
    ->Args({kNone, 4})
    ->Args({kScreenSpaceField, 1})
    ->Args({kScreenSpaceField, 4})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
