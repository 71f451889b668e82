// One frame of 20 skinned characters (the humanoid builder's figures) at 540x960 on the headless GL device
// (and on the null device): frame cost, draw calls and the renderer's GPU memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "content/Humanoid.h"
#include "content/HumanoidSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace daub {
namespace {

constexpr int kCharacters = 20;

// One figure as Animate needs it. The renderer and the bones belong to the scene's objects, so
// these pointers last only as long as the engine's scene. bones and bind run in parallel: bind[n]
// is the rest rotation of bones[n].
struct Character {
    SkinnedMeshRenderer* renderer;
    std::vector<Transform*> bones;
    std::vector<Quaternion> bind;  // the bones' local rotations as built
};

// The vertex count is that of one character, not a sum: Build overwrites it for each figure, and
// the last one built stays.
struct Scene {
    std::vector<Character> characters;
    int vertices = 0;
};

// Both benchmarks create the Engine and the device before they call this, and call it once,
// outside the timed loop.
Scene Build() {
    Scene scene;
    GameObject& camera = CreateGameObject("Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 4, -5});
    camera.GetTransform().LookAt({0, 0.5f, 5});
    camera.AddComponent<Camera>();
    GameObject& sun = CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();

    for (int i = 0; i < kCharacters; ++i) {
        GameObject& root = CreateGameObject("Character");
        // Rows of four, five rows deep: x is -1.8, -0.6, 0.6 or 1.8 and z runs from 0 to 8.
        // Character 5 stands at x -0.6, z 2.
        root.GetTransform().SetPosition(
            {-1.8f + 1.2f * static_cast<float>(i % 4), 0, 2.0f * static_cast<float>(i / 4)});
        content::HumanoidLook look;
        look.body = Color(0.9f, 0.75f, 0.6f, 1.0f);
        look.face = Color(1.0f, 0.85f, 0.7f, 1.0f);
        const content::HumanoidParts parts = content::BuildHumanoid(root, look);
        Character c;
        // The order of parts.bones is kept, because Animate looks a bone up by its
        // HumanoidBoneIndex.
        for (GameObject* bone : parts.bones) {
            c.bones.push_back(&bone->GetTransform());
            // Read before anything has moved the bone, so it is the pose as built.
            c.bind.push_back(bone->GetTransform().LocalRotation());
        }
        SkinnedMeshRenderer& skin = *parts.body;
        scene.vertices = skin.SharedMesh()->VertexCount();
        // Each character's own materials, as painting needs.
        skin.GetMaterial(0);
        skin.GetMaterial(1);
        c.renderer = &skin;
        scene.characters.push_back(c);
    }
    return scene;
}

// The pose depends on t alone. Each turn starts again from the bind rotation and not from the last
// frame's result, so no error builds up over a long run.
void Animate(Scene& scene, float t) {
    for (std::size_t i = 0; i < scene.characters.size(); ++i) {
        Character& c = scene.characters[i];
        // Neighbours are one radian apart, so the figures don't move in step: at t = 0 character 0
        // has no swing and character 1 has sin(1) * 35, about 29 degrees.
        const float phase = t * 6.0f + static_cast<float>(i);
        const float swing = std::sin(phase) * 35.0f;
        const auto turn = [&c](const char* name, const Vector3& euler) {
            // The name has to be a bone of the skeleton, as the index is used as it comes.
            const auto b = static_cast<std::size_t>(content::HumanoidBoneIndex(name));
            // Multiplied on the right, the turn is about the bone's own axes, before its rest
            // rotation.
            c.bones[b]->SetLocalRotation(c.bind[b] * Quat::Euler(euler));
        };
        turn("UpperArmL", {swing, 0, 0});
        turn("UpperArmR", {-swing, 0, 0});
        turn("UpperLegL", {swing, 0, 0});
        turn("UpperLegR", {-swing, 0, 0});
        // This joint bends one way only: a swing of -20 gives 20 degrees, a swing of 20 gives 0.
        turn("LowerLegL", {std::max(0.0f, -swing), 0, 0});
        turn("Spine", {0, swing * 0.3f, 0});
        const int shapes = c.renderer->SharedMesh()->BlendShapeCount();
        // Weights stay between 0 and 30, each shape one radian ahead of the one before it.
        for (int b = 0; b < shapes; ++b)
            c.renderer->SetBlendShapeWeight(b, 15.0f + 15.0f * std::sin(phase + static_cast<float>(b)));
    }
}

// The variable only has to exist for the content root to be left alone; its value isn't looked at
// here.
void UseContentRoot() {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
}

// Waits for the GPU to finish the frame by reading one pixel back.
void Finish() {
    std::vector<Color> pixel;
    Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, 1, 1}, pixel);
}

// Call after the timed loop: the frame counters describe the last frame only, while the byte
// counts are what the device holds at that moment.
void Report(benchmark::State& state, const Scene& scene, const GraphicsDevice& device) {
    const RenderFrameStats& frame = RenderSystem::Get().LastFrameStats();
    state.counters["draw_calls"] = static_cast<double>(frame.drawCalls);
    state.counters["visible"] = frame.visibleRenderers;
    state.counters["vertices_per_character"] = scene.vertices;
    state.counters["gpu_MiB"] = static_cast<double>(device.Stats().TotalBytes()) / (1024.0 * 1024.0);
    state.counters["texture_MiB"] = static_cast<double>(device.Stats().textureBytes) / (1024.0 * 1024.0);
    state.counters["buffer_MiB"] = static_cast<double>(device.Stats().bufferBytes) / (1024.0 * 1024.0);
}

// range(0): 1 animates bones and blend shapes every frame (re-skinning), 0 keeps the pose.
void BM_TwentySkinnedCharactersHeadless(benchmark::State& state) {
    UseContentRoot();
    Engine engine;
    auto device = GraphicsDevice::CreateHeadless({540, 960});
    if (!device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    Graphics::PrewarmShaders();
    Scene scene = Build();
    const bool animate = state.range(0) != 0;
    float t = 0.0f;
    // The still run needs this pose too: it keeps the figures as they are at t = 0 for all its
    // frames.
    Animate(scene, t);
    engine.RunFrames(3, 1.0f / 60.0f);
    // Without this wait, GPU work left over from the warm-up frames would be charged to the first
    // timed one.
    Finish();
    for (auto _ : state) {
        if (animate)
            Animate(scene, t += 1.0f / 60.0f);
        engine.Step(1.0f / 60.0f);
        Finish();
    }
    if (const char* file = std::getenv("DAUB_BENCH_SCREENSHOT"))
        Screenshot::Capture(file);
    Report(state, scene, *device);
}
// Wall-clock time, since waiting for the GPU takes little CPU time.
BENCHMARK(BM_TwentySkinnedCharactersHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Batch runs: culling (and visibility) only.
void BM_TwentySkinnedCharactersNullDevice(benchmark::State& state) {
    UseContentRoot();
    Engine engine;
    auto device = GraphicsDevice::CreateNull(540, 960);
    Scene scene = Build();
    float t = 0.0f;
    for (auto _ : state) {
        // t moves on before the pose is made, so the first timed frame shows t = 1/60.
        Animate(scene, t += 1.0f / 60.0f);
        engine.Step(1.0f / 60.0f);
    }
    Report(state, scene, *device);
}
BENCHMARK(BM_TwentySkinnedCharactersNullDevice)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
