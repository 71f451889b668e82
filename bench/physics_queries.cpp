// Sphere overlaps and ray casts among 400 bodies, some of them compounds, counting the heap
// allocations each query makes: ours through operator new, Bullet's through its allocator hook.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Objects.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Measures time and heap allocations per physics query over a fixed grid of bodies. The replaced
// operator new and the allocator handed to Bullet both add to one atomic counter. Each benchmark
// builds its own scene, reads the counter just before its loop, and divides the growth by the
// iteration count, so setup allocations stay out of the result.
std::atomic<long> g_allocations{0};

void* CountedAlloc(std::size_t size) {
    ++g_allocations;
    return std::malloc(size);
}
void* CountedAlignedAlloc(size_t size, int alignment) {
    ++g_allocations;
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 16 become 112.
    return std::aligned_alloc(static_cast<std::size_t>(alignment),
                              (size + alignment - 1) / alignment * alignment);
}

}  // namespace

// The replaced operators pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // The standard library's default operator new[] forwards here, so array allocations are
    // counted too.
    if (void* p = CountedAlloc(size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using daub::Vector3;

constexpr int kSide = 20;  // 400 bodies

struct Scene {
    Scene() {
        btAlignedAllocSetCustomAligned(&CountedAlignedAlloc, &std::free);
        for (int i = 0; i < kSide * kSide; ++i) {
            daub::GameObject& object = daub::CreateGameObject("Body");
            object.GetTransform().SetPosition(Vector3((i % kSide) * 1.5f, 0.0f, (i / kSide) * 1.5f));
            object.SetLayer(i % 8);
            // Over the 400 bodies, i % 3 gives 134 spheres, 133 plain capsules and 133 capsules
            // with a box.
            if (i % 3 == 0) {
                object.AddComponent<daub::SphereCollider>().SetRadius(0.4f);
            } else {
                object.AddComponent<daub::CapsuleCollider>().SetHeight(1.0f);
                // Every third capsule carries a box on a child: a compound body.
                if (i % 3 == 2) {
                    daub::GameObject& part = daub::CreateGameObject("Part", &object.GetTransform());
                    part.GetTransform().SetLocalPosition(Vector3(0.0f, 0.6f, 0.0f));
                    part.AddComponent<daub::BoxCollider>().SetSize(Vector3(0.3f));
                }
            }
            // There is no floor here, so gravity would pull the bodies off the plane the probes
            // aim at.
            object.AddComponent<daub::Rigidbody>().SetUseGravity(false);
        }
        engine.Service<daub::PhysicsWorld>().Step(0.02f);
    }
    daub::Engine engine;
};

// Scatters query points over the grid without random numbers: x and z stay within 0 to 29.9, while
// body centres reach 28.5. Probe(50) gives x = 350 % 300 * 0.1 = 5 and z = 650 % 300 * 0.1 = 5.
// The sequence repeats after 300 calls.
Vector3 Probe(int i) {
    return Vector3(static_cast<float>(i * 7 % (kSide * 15)) * 0.1f, 0.3f,
                   static_cast<float>(i * 13 % (kSide * 15)) * 0.1f);
}

// The mask admits layers 2 and 6, and layers are i % 8, so only bodies with i % 4 == 2 qualify,
// 100 of the 400.
void BM_OverlapSphereIntoList(benchmark::State& state) {
    Scene scene;
    std::vector<daub::Collider*> found;
    // Reserved before the counter is read, so this allocation is not charged to the queries.
    found.reserve(64);
    long results = 0;
    int i = 0;
    const long before = g_allocations;
    for (auto _ : state)
        results += daub::Physics::OverlapSphere(Probe(i++), 1.5f, found,
                                                daub::LayerMask::Of(6) | daub::LayerMask::Of(2));
    // The right side is evaluated before the counter entry is created, so the map's own allocation
    // is not counted.
    state.counters["allocs_per_query"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    state.counters["found_per_query"] =
        static_cast<double>(results) / static_cast<double>(state.iterations());
}

void BM_Raycast(benchmark::State& state) {
    Scene scene;
    long hits = 0;
    int i = 0;
    daub::RaycastHit hit;
    const long before = g_allocations;
    for (auto _ : state) {
        // Starts at y = 5.3, above the bodies, and slants down past them.
        const Vector3 from = Probe(i++) + Vector3(0.0f, 5.0f, 0.0f);
        hits += daub::Physics::Raycast(from, Vector3(0.1f, -1.0f, 0.05f), 10.0f, hit);
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(g_allocations - before) / static_cast<double>(state.iterations());
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_OverlapSphereIntoList);
BENCHMARK(BM_Raycast);

BENCHMARK_MAIN();
