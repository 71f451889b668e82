// Ragdoll humanoids (the content builder's figure: capsule bodies joined by character joints) dropped
// onto the ground, 75 steps with 256 ray casts after each: once through the engine's physics
// (PhysicsWorld::Step and Physics::Raycast) and once in the same Bullet world built and stepped directly. The
// two worlds are bit-identical step for step (SameWorldTest), so the ratio of the two is the layer's
// overhead. The Asleep variants step worlds whose every body has slept at least 60 steps: the humanoids
// settle for 150 steps and are then put to sleep (tight joint limits can keep a few bones trembling
// above Bullet's sleep threshold for good), and Bullet keeps them asleep. "bodies_visited" counts the bodies
// the layer did per-body work for in the timed steps; "stride" is how far apart in memory the world's
// bodies lie, one to the next in Bullet's order (median, bytes), which its step walks: the two worlds'
// times compare the layer only where their memory is laid out alike, and this says how it is.
//
// For instruction counts, run one world alone under callgrind with collection limited to the
// stepped loop: valgrind --tool=callgrind --toggle-collect='*RunEngineSteps*' (or
// '*RunDirectSteps*') bench_physics_humanoids --benchmark_filter='BM_EngineWorld/100$'
// --benchmark_min_time=0
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/HumanoidWorlds.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using daub::Vector3;
using daub::testing::DirectHumanoids;
using daub::testing::HumanoidColumns;
using daub::testing::kHumanoidSpacing;

constexpr float kStep = 0.02f;
constexpr int kSteps = 75;
constexpr int kRaysPerSide = 16;  // 256 rays a step
constexpr int kSettlingSteps = 150;
constexpr int kAsleepFor = 60;

// Straight down over the area the humanoids fall in.
void Ray(int i, int humanoids, btVector3& from, btVector3& to) {
    const float extent = static_cast<float>(HumanoidColumns(humanoids)) * kHumanoidSpacing;
    const float x = -1.0f + (extent + 1.0f) * (static_cast<float>(i % kRaysPerSide) + 0.5f) / kRaysPerSide;
    const float z = -1.0f + (extent + 1.0f) * (static_cast<float>(i / kRaysPerSide) + 0.5f) / kRaysPerSide;
    from = btVector3(x, 5.0f, z);
    to = btVector3(x, -1.0f, z);
}

// Steps per second, and the share of rays that hit a humanoid rather than the ground (the same in
// both worlds, since they simulate the same thing).
void Report(benchmark::State& state, long hits) {
    state.counters["steps"] =
        benchmark::Counter(static_cast<double>(kSteps), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["hit_share"] = static_cast<double>(hits) / (static_cast<double>(state.iterations()) *
                                                               kSteps * kRaysPerSide * kRaysPerSide);
}

// How far apart the world's bodies lie in memory: bytes from one body to the next in the world's
// order, median over the bodies. Bullet's step walks its bodies in that order.
double BodyStride(const btDiscreteDynamicsWorld& world) {
    const auto& objects = world.getCollisionObjectArray();
    std::vector<double> strides;
    for (int i = 1; i < objects.size(); ++i)
        strides.push_back(std::abs(static_cast<double>(reinterpret_cast<std::uintptr_t>(objects[i])) -
                                   static_cast<double>(reinterpret_cast<std::uintptr_t>(objects[i - 1]))));
    if (strides.empty())
        return 0.0;
    std::nth_element(strides.begin(), strides.begin() + static_cast<long>(strides.size() / 2), strides.end());
    return strides[strides.size() / 2];
}

// ---- through the engine ----

struct EngineHumanoids {
    std::unique_ptr<daub::Engine> engine = std::make_unique<daub::Engine>();
    std::vector<daub::GameObject*> bones;
    daub::PhysicsWorld* world = nullptr;
    explicit EngineHumanoids(int humanoids) {
        bones = daub::testing::BuildEngineHumanoids(humanoids);
        world = &engine->Service<daub::PhysicsWorld>();
        world->SyncTransforms();  // everything joins the world before the clock runs
    }
    bool AllAsleep() const {
        for (const daub::GameObject* bone : bones)
            if (!bone->GetComponent<daub::Rigidbody>()->IsSleeping())
                return false;
        return true;
    }
};

__attribute__((noinline)) long RunEngineSteps(daub::PhysicsWorld& world, int humanoids) {
    long hits = 0;
    daub::RaycastHit hit;
    for (int s = 0; s < kSteps; ++s) {
        world.Step(kStep);
        for (int r = 0; r < kRaysPerSide * kRaysPerSide; ++r) {
            btVector3 from, to;
            Ray(r, humanoids, from, to);
            if (daub::Physics::Raycast(Vector3(from.x(), from.y(), from.z()), Vector3(0.0f, -1.0f, 0.0f),
                                       from.y() - to.y(), hit))
                hits += hit.point.y > 0.01f;
        }
    }
    return hits;
}

void BM_EngineWorld(benchmark::State& state) {
    const int humanoids = static_cast<int>(state.range(0));
    long hits = 0;
    std::uint64_t visited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<EngineHumanoids>(humanoids);
        state.counters["stride"] = BodyStride(world->world->Impl().World());
        state.ResumeTiming();
        hits += RunEngineSteps(*world->world, humanoids);
        visited += world->world->Work().bodiesVisited;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    Report(state, hits);
    state.counters["bodies_visited"] =
        benchmark::Counter(static_cast<double>(visited) / kSteps, benchmark::Counter::kAvgIterations);
}

// Settles once, then steps the sleeping world again and again: asleep, it does not change.
void BM_EngineWorldAsleep(benchmark::State& state) {
    const int humanoids = static_cast<int>(state.range(0));
    EngineHumanoids world(humanoids);
    for (int s = 0; s < kSettlingSteps; ++s)
        world.world->Step(kStep);
    for (daub::GameObject* bone : world.bones)
        bone->GetComponent<daub::Rigidbody>()->Sleep();
    for (int s = 0; s < kAsleepFor; ++s)
        world.world->Step(kStep);
    if (!world.AllAsleep()) {
        state.SkipWithError("the humanoids woke up");
        return;
    }
    long hits = 0;
    std::uint64_t visited = 0;
    for (auto _ : state) {
        const std::uint64_t before = world.world->Work().bodiesVisited;
        hits += RunEngineSteps(*world.world, humanoids);
        visited += world.world->Work().bodiesVisited - before;
    }
    Report(state, hits);
    state.counters["bodies_visited"] = benchmark::Counter(static_cast<double>(visited));
}

// ---- the same world, directly ----

__attribute__((noinline)) long RunDirectSteps(DirectHumanoids& direct, int humanoids) {
    long hits = 0;
    for (int s = 0; s < kSteps; ++s) {
        direct.world.stepSimulation(kStep, 0);
        for (int r = 0; r < kRaysPerSide * kRaysPerSide; ++r) {
            btVector3 from, to;
            Ray(r, humanoids, from, to);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            direct.world.rayTest(from, to, callback);
            hits += callback.hasHit() && callback.m_hitPointWorld.y() > 0.01f;
        }
    }
    return hits;
}

void BM_DirectBullet(benchmark::State& state) {
    const int humanoids = static_cast<int>(state.range(0));
    const auto described = daub::testing::DescribeHumanoids(humanoids);
    long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto direct = std::make_unique<DirectHumanoids>(described, kStep);
        state.counters["stride"] = BodyStride(direct->world);
        state.ResumeTiming();
        hits += RunDirectSteps(*direct, humanoids);
        state.PauseTiming();
        direct.reset();
        state.ResumeTiming();
    }
    Report(state, hits);
}

void BM_DirectBulletAsleep(benchmark::State& state) {
    const int humanoids = static_cast<int>(state.range(0));
    DirectHumanoids direct(daub::testing::DescribeHumanoids(humanoids), kStep);
    for (int s = 0; s < kSettlingSteps; ++s)
        direct.world.stepSimulation(kStep, 0);
    // What Rigidbody::Sleep does.
    for (const auto& body : direct.bodies) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
    for (int s = 0; s < kAsleepFor; ++s)
        direct.world.stepSimulation(kStep, 0);
    for (const auto& body : direct.bodies)
        if (body->isActive()) {
            state.SkipWithError("the humanoids woke up");
            return;
        }
    long hits = 0;
    for (auto _ : state)
        hits += RunDirectSteps(direct, humanoids);
    Report(state, hits);
}

}  // namespace

BENCHMARK(BM_EngineWorld)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectBullet)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineWorldAsleep)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectBulletAsleep)->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
