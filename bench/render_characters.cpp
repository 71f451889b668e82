// One frame of 20 skinned characters at 540x960 on the headless GL device (and on the null
// device): frame cost, draw calls and the renderer's GPU memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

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
constexpr int kSegments = 16, kRings = 12;

struct BoneDef {
    const char* name;
    int parent;
    Vector3 local;   // offset from the parent
    Vector3 extent;  // the limb runs from the bone along this
    float radius;
};

const BoneDef kBones[] = {
    {"Hips", -1, {0, 1.0f, 0}, {0, 0.2f, 0}, 0.16f},
    {"Spine", 0, {0, 0.2f, 0}, {0, 0.2f, 0}, 0.15f},
    {"Chest", 1, {0, 0.2f, 0}, {0, 0.25f, 0}, 0.17f},
    {"Head", 2, {0, 0.25f, 0}, {0, 0.25f, 0}, 0.12f},
    {"UpperArmL", 2, {0.2f, 0.05f, 0}, {0.3f, 0, 0}, 0.06f},
    {"LowerArmL", 4, {0.3f, 0, 0}, {0.3f, 0, 0}, 0.05f},
    {"UpperArmR", 2, {-0.2f, 0.05f, 0}, {-0.3f, 0, 0}, 0.06f},
    {"LowerArmR", 6, {-0.3f, 0, 0}, {-0.3f, 0, 0}, 0.05f},
    {"UpperLegL", 0, {0.1f, -0.05f, 0}, {0, -0.45f, 0}, 0.08f},
    {"LowerLegL", 8, {0, -0.45f, 0}, {0, -0.45f, 0}, 0.07f},
    {"UpperLegR", 0, {-0.1f, -0.05f, 0}, {0, -0.45f, 0}, 0.08f},
    {"LowerLegR", 10, {0, -0.45f, 0}, {0, -0.45f, 0}, 0.07f},
};
constexpr int kBoneCount = static_cast<int>(sizeof kBones / sizeof kBones[0]);

Vector3 BindPosition(int bone) {
    Vector3 p(0.0f);
    for (int b = bone; b >= 0; b = kBones[b].parent)
        p += kBones[b].local;
    return p;
}

// A tube per bone, blended with the parent bone near the joint; the head is sub-mesh 1 (the
// face material); one swelling blend shape per bone.
std::shared_ptr<Mesh> BuildHumanoidMesh() {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<BoneWeight> weights;
    std::vector<std::uint32_t> body, face;
    std::vector<std::vector<Vector3>> swell(kBoneCount);
    for (int b = 0; b < kBoneCount; ++b) {
        const BoneDef& def = kBones[b];
        const Vector3 start = BindPosition(b);
        const Vector3 axis = Vec3::Normalized(def.extent);
        const Vector3 side = std::fabs(axis.y) > 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        const Vector3 u = Vec3::Normalized(glm::cross(axis, side)), v = glm::cross(axis, u);
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (int r = 0; r <= kRings; ++r) {
            const float t = static_cast<float>(r) / kRings;
            for (int s = 0; s < kSegments; ++s) {
                const float a = 2.0f * Mathf::Pi * static_cast<float>(s) / kSegments;
                const Vector3 n = u * std::cos(a) + v * std::sin(a);
                vertices.push_back(start + def.extent * t + n * def.radius);
                normals.push_back(n);
                uvs.push_back({(static_cast<float>(b) + static_cast<float>(s) / kSegments) / kBoneCount, t});
                BoneWeight w;
                const float blend = def.parent >= 0 && t < 0.2f ? 0.5f - t * 2.5f : 0.0f;
                w.boneIndex = {b, std::max(def.parent, 0), 0, 0};
                w.weight = {1.0f - blend, blend, 0, 0};
                weights.push_back(w);
            }
        }
        auto& tris = b == 3 ? face : body;
        for (int r = 0; r < kRings; ++r)
            for (int s = 0; s < kSegments; ++s) {
                const auto i0 = base + static_cast<std::uint32_t>(r * kSegments + s);
                const auto i1 = base + static_cast<std::uint32_t>(r * kSegments + (s + 1) % kSegments);
                const auto j0 = i0 + kSegments, j1 = i1 + kSegments;
                tris.insert(tris.end(), {i0, j1, j0, i0, i1, j1});  // clockwise seen from outside
            }
    }
    for (int b = 0; b < kBoneCount; ++b) {
        swell[static_cast<std::size_t>(b)].assign(vertices.size(), Vector3(0.0f));
        for (std::size_t i = 0; i < vertices.size(); ++i)
            if (weights[i].boneIndex[0] == b)
                swell[static_cast<std::size_t>(b)][i] = normals[i] * 0.05f;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Humanoid");
    mesh->SetVertices(vertices);
    mesh->SetNormals(normals);
    mesh->SetUVs(0, uvs);
    mesh->SetTriangles(body, 0);
    mesh->SetTriangles(face, 1);
    mesh->SetBoneWeights(weights);
    std::vector<Matrix4x4> bindPoses;
    for (int b = 0; b < kBoneCount; ++b)
        bindPoses.push_back(glm::inverse(TRS(BindPosition(b), IdentityRotation(), Vector3(1.0f))));
    mesh->SetBindPoses(bindPoses);
    for (int b = 0; b < kBoneCount; ++b)
        mesh->AddBlendShapeFrame(kBones[b].name, 100.0f, swell[static_cast<std::size_t>(b)]);
    return mesh;
}

struct Character {
    SkinnedMeshRenderer* renderer;
    std::vector<Transform*> bones;
};

struct Scene {
    std::vector<Character> characters;
    int vertices = 0;
};

Scene Build() {
    Scene scene;
    auto mesh = BuildHumanoidMesh();
    scene.vertices = mesh->VertexCount();
    auto bodyMaterial = Material::Create("Daub/Lit");
    bodyMaterial->SetColor("_Color", Color(0.9f, 0.75f, 0.6f, 1.0f));
    auto faceMaterial = Material::Create("Daub/Lit");
    faceMaterial->SetColor("_Color", Color(1.0f, 0.85f, 0.7f, 1.0f));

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
        root.GetTransform().SetPosition(
            {-1.8f + 1.2f * static_cast<float>(i % 4), 0, 2.0f * static_cast<float>(i / 4)});
        Character c;
        std::vector<Ref<Transform>> refs;
        for (int b = 0; b < kBoneCount; ++b) {
            Transform* parent = kBones[b].parent >= 0 ? c.bones[static_cast<std::size_t>(kBones[b].parent)]
                                                      : &root.GetTransform();
            GameObject& bone = CreateGameObject(kBones[b].name, parent);
            bone.GetTransform().SetLocalPosition(kBones[b].local);
            c.bones.push_back(&bone.GetTransform());
            refs.emplace_back(bone.GetTransform());
        }
        auto& skin = root.AddComponent<SkinnedMeshRenderer>();
        skin.SetSharedMesh(mesh);
        skin.SetBones(refs);
        skin.SetRootBone(c.bones[0]);
        // Each character's own materials, as painting needs.
        skin.SetSharedMaterials({bodyMaterial, faceMaterial});
        skin.GetMaterial(0);
        skin.GetMaterial(1);
        c.renderer = &skin;
        scene.characters.push_back(c);
    }
    return scene;
}

void Animate(Scene& scene, float t) {
    for (std::size_t i = 0; i < scene.characters.size(); ++i) {
        Character& c = scene.characters[i];
        const float phase = t * 6.0f + static_cast<float>(i);
        const float swing = std::sin(phase) * 35.0f;
        c.bones[4]->SetLocalRotation(Quat::Euler(0, 0, swing));
        c.bones[6]->SetLocalRotation(Quat::Euler(0, 0, -swing));
        c.bones[8]->SetLocalRotation(Quat::Euler(swing, 0, 0));
        c.bones[10]->SetLocalRotation(Quat::Euler(-swing, 0, 0));
        c.bones[9]->SetLocalRotation(Quat::Euler(std::max(0.0f, -swing), 0, 0));
        c.bones[1]->SetLocalRotation(Quat::Euler(0, swing * 0.3f, 0));
        for (int b = 0; b < kBoneCount; ++b)
            c.renderer->SetBlendShapeWeight(b, 15.0f + 15.0f * std::sin(phase + static_cast<float>(b)));
    }
}

void UseContentRoot() {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
}

// Waits for the GPU to finish the frame by reading one pixel back.
void Finish() {
    std::vector<Color> pixel;
    Graphics::ReadPixels(*RenderSystem::Get().ScreenTarget(), {0, 0, 1, 1}, pixel);
}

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
    Animate(scene, t);
    engine.RunFrames(3, 1.0f / 60.0f);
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
BENCHMARK(BM_TwentySkinnedCharactersHeadless)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Batch runs: culling (and visibility) only.
void BM_TwentySkinnedCharactersNullDevice(benchmark::State& state) {
    UseContentRoot();
    Engine engine;
    auto device = GraphicsDevice::CreateNull(540, 960);
    Scene scene = Build();
    float t = 0.0f;
    for (auto _ : state) {
        Animate(scene, t += 1.0f / 60.0f);
        engine.Step(1.0f / 60.0f);
    }
    Report(state, scene, *device);
}
BENCHMARK(BM_TwentySkinnedCharactersNullDevice)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
