// 30 enemies knocked down at once by one blast, lying, lifted and getting up: the cost of a frame through the
// whole sequence, and the heap allocations of frames where no character changes state (lying, being lifted)
// against those where one does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/ragdoll_demo/DemoChecks.h"
#include "combat/Character.h"
#include "content_types/ContentTypes.h"
#include "paint/PaintingManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/io/Paths.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Prefabs.h"
#include "ragdoll/CombatRagdoll.h"

// The counting operator new hands out malloc's memory and its delete frees it: a matched pair that GCC,
// seeing both inlined, takes for a mismatch. (Under AddressSanitizer run with alloc_dealloc_mismatch=0.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace daub {
namespace {

constexpr int kEnemies = 30;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 260;  // knock-down at frame 1, up again by about frame 200

struct Crowd {
    std::vector<GameObject*> enemies;
    std::vector<CombatRagdoll*> knockdowns;
};

Crowd Build() {
    Crowd crowd;
    GameObject& floor = CreateGameObject("Floor");
    floor.GetTransform().SetPosition({0.0f, -0.5f, 0.0f});
    ragdoll_demo::AddFloorCollider(floor, 60.0f);
    // As in a level: the enemies' bodies are paintable.
    CreateGameObject("PaintingManager").AddComponent<PaintingManager>();
    for (int i = 0; i < kEnemies; ++i) {
        GameObject* enemy = Prefabs::Instantiate("prefabs/Enemy.json");
        enemy->GetTransform().SetPosition(
            {1.6f * static_cast<float>(i % 6) - 4.0f, 0.0f, 1.6f * static_cast<float>(i / 6) - 3.0f});
        crowd.enemies.push_back(enemy);
        crowd.knockdowns.push_back(enemy->GetComponent<CombatRagdoll>());
    }
    return crowd;
}

void UseContentRoot() {
    if (!std::getenv("DAUB_ASSETS"))
        Paths::SetContentRoot(DAUB_SOURCE_ASSETS);
}

void BM_ThirtyEnemiesKnockedDownAndGettingUp(benchmark::State& state) {
    UseContentRoot();
    long steadyFrames = 0, steadyAllocations = 0, changeFrames = 0, changeAllocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        auto device = GraphicsDevice::CreateNull(540, 960);
        ComponentRegistry& registry = ComponentRegistry::Of(*engine);
        RegisterContentTypes(registry);
        Crowd crowd = Build();
        engine->RunFrames(2, kFrame);
        for (CombatRagdoll* k : crowd.knockdowns)
            k->KnockDown(1.0f);
        for (GameObject* enemy : crowd.enemies) {
            const Vector3 at = enemy->GetTransform().Position();
            ragdoll_demo::Blast(*enemy, 4.0f, 2.5f, 1.0f, at.x + 0.2f, 1.0f, at.z - 0.5f);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) {
            int before = 0, after = 0;
            for (CombatRagdoll* k : crowd.knockdowns)
                before += k->IsWaiting() + 2 * k->IsLifting() + 4 * k->IsBlending();
            const long allocations = g_allocations.load(std::memory_order_relaxed);
            engine->Step(kFrame);
            const long made = g_allocations.load(std::memory_order_relaxed) - allocations;
            for (CombatRagdoll* k : crowd.knockdowns)
                after += k->IsWaiting() + 2 * k->IsLifting() + 4 * k->IsBlending();
            if (before == after) {
                ++steadyFrames;
                steadyAllocations += made;
            } else {
                ++changeFrames;
                changeAllocations += made;
            }
        }
        state.PauseTiming();
        engine->Scenes().UnloadAll();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs_per_steady_frame"] =
        steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
    state.counters["allocs_per_change_frame"] =
        changeFrames ? static_cast<double>(changeAllocations) / static_cast<double>(changeFrames) : 0.0;
}
BENCHMARK(BM_ThirtyEnemiesKnockedDownAndGettingUp)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
