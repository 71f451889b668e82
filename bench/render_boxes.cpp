// One frame of 400 lit boxes, each with a material of its own, at 540x960 on the headless GL
// device. Headless frames used to cost three times a windowed one: the driver's per-draw memory
// went back to the kernel at the end of every frame and was faulted in again on the next (see
// platform/core/HeapTuning.h). Run it once plainly and once with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=2000000000: the two should cost the same. The windowed
// frame needs a display (xvfb-run works): headless should cost no more than it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture2D.h"

namespace daub {
namespace {

constexpr int kBoxes = 400;
constexpr int kTextureSize = 128;

std::shared_ptr<Mesh> BoxMesh() {
    std::vector<Vector3> vertices, normals;
    std::vector<std::uint32_t> triangles;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int a = 0; a < 3; ++a)
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 n = axes[a] * side;
            const Vector3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3] * side;
            const auto first = static_cast<std::uint32_t>(vertices.size());
            for (const auto& [du, dv] :
                 {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
                vertices.push_back(0.5f * (n + du * u + dv * v));
                normals.push_back(n);
            }
            triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Box");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetTriangles(triangles, 0);
    return mesh;
}

void Build() {
    GameObject& camera = CreateGameObject("Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 12, -14});
    camera.GetTransform().LookAt({0, 0, 4});
    camera.AddComponent<Camera>();
    GameObject& sun = CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
    auto mesh = BoxMesh();
    auto shared = Material::Create("Daub/Lit");
    for (int i = 0; i < kBoxes; ++i) {
        GameObject& box = CreateGameObject("Box");
        box.GetTransform().SetPosition(
            {-9.5f + static_cast<float>(i % 20), 0.0f, -4.0f + static_cast<float>(i / 20)});
        box.GetTransform().SetEulerAngles({0.0f, static_cast<float>(i * 7), 0.0f});
        box.AddComponent<MeshFilter>().SetSharedMesh(mesh);
        auto& renderer = box.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterials({shared});
        // A material of its own with a texture of its own, as a painted box has.
        auto texture = std::make_shared<Texture2D>(kTextureSize, kTextureSize);
        texture->SetPixel(i % kTextureSize, i / kTextureSize % kTextureSize, Color(0.2f, 0.2f, 0.9f, 1.0f));
        texture->Apply();
        renderer.GetMaterial(0).SetTexture("_MainTex", texture);
        renderer.GetMaterial(0).SetColor("_Color",
                                         Color(0.3f + 0.7f * static_cast<float>(i % 7) / 6.0f, 0.5f,
                                               0.3f + 0.7f * static_cast<float>(i % 11) / 10.0f, 1.0f));
    }
}

void UseSourceAssets() {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
}

// Steady frames of the scene; each is done once a pixel of it can be read.
void RunFrames(benchmark::State& state, Engine& engine) {
    Graphics::PrewarmShaders();
    Build();
    engine.RunFrames(3, 1.0f / 60.0f);
    std::vector<Color> pixel;
    Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, 1, 1}, pixel);  // warm-up frames done
    for (auto _ : state) {
        engine.Step(1.0f / 60.0f);
        Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, 1, 1}, pixel);
    }
    state.counters["draw_calls"] = static_cast<double>(RenderSystem::Get().LastFrameStats().drawCalls);
}

void BM_FourHundredLitBoxesHeadless(benchmark::State& state) {
    UseSourceAssets();
    Engine engine;
    auto device = GraphicsDevice::CreateHeadless({540, 960});
    if (!device) {
        state.SkipWithError("no headless GL device");
        return;
    }
    RunFrames(state, engine);
}
BENCHMARK(BM_FourHundredLitBoxesHeadless)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame in a window of the same size, presented each frame without waiting for the display.
void BM_FourHundredLitBoxesWindowed(benchmark::State& state) {
    UseSourceAssets();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display for a window");
        return;
    }
    GraphicsDevice::ConfigureWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("boxes", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540, 960,
                                          SDL_WINDOW_OPENGL);
    if (!window) {
        SDL_Quit();
        state.SkipWithError("no OpenGL ES 3 window");
        return;
    }
    {
        Engine engine;
        auto device = GraphicsDevice::CreateWindowed(window);
        if (device) {
            SDL_GL_SetSwapInterval(0);
            RunFrames(state, engine);
        } else {
            state.SkipWithError("the window has no OpenGL ES 3 context");
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_FourHundredLitBoxesWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
