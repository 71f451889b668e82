// 1,000 live paint particles sprayed at 30 humanoids' capsule skeletons: per-frame cost and the
// allocations per frame once the spray has reached its steady state.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scene.h"
#include "platform/particles/ParticleCollisionHandler.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// Every allocation of the process is counted; the benchmark reads the difference over its loop.
namespace {
// Counts calls, not bytes, and a free never lowers it, so a loop that allocates and frees the same
// block still shows up. Relaxed order is enough because the count guards no other data. The
// constant initialiser makes it usable by allocations that run before main.
std::atomic<std::uint64_t> g_allocations{0};

// Shared by all the operator new forms below. An alignment of 0 means the caller asked for none
// beyond the default. Failure leaves as std::bad_alloc, which the nothrow forms turn into null.
void* Allocate(std::size_t size, std::size_t alignment = 0) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the check below would take for a failure; one byte gives a
    // real, distinct pointer.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // malloc already aligns to max_align_t. Where that is 16, a request for 16 goes to malloc and
    // one for 64 to posix_memalign. That call reports failure by its return value, so p is set to
    // null by hand to reach the common check.
    if (alignment > alignof(std::max_align_t)) {
        if (posix_memalign(&p, alignment, size) != 0)
            p = nullptr;
    } else {
        p = std::malloc(size);
    }
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return Allocate(size, static_cast<std::size_t>(a));
}
// The function is noexcept, so the exception from Allocate must be caught here or the process
// would terminate.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
// free takes blocks from both malloc and posix_memalign, so all the delete forms do the same and
// ignore size and alignment. The whole set must stay paired with Allocate: a block from another
// allocator could not be released here.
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
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace daub {
namespace {

constexpr float kFrame = 0.02f;
constexpr int kBodyPartLayer = 6;

// What the game hangs on the spray (a painter that reads each report's events into one reused list)
// and on bones (a body part that counts the report as one hit).
class EventReader : public Behaviour, public IParticleCollisionHandler {
public:
    // Bones are built with the default and only count reports; the spray's own reader passes true
    // and fetches the events as well.
    explicit EventReader(bool readEvents = false) : _readEvents(readEvents) {}
    void OnParticleCollision(GameObject& other) override {
        ++reports;
        if (!_readEvents)
            return;
        // The emitter is looked up on the reader's own object, so a reader that fetches events
        // must sit beside the ParticleSystem.
        if (auto* emitter = GetComponent<ParticleSystem>())
            events += static_cast<std::uint64_t>(emitter->GetCollisionEvents(other, _events));
    }
    std::uint64_t reports = 0;
    std::uint64_t events = 0;

private:
    bool _readEvents;
    // Kept between reports: a local list would start without storage each time, and its growth
    // would be counted in allocs_per_frame.
    std::vector<ParticleCollisionEvent> _events;
};

// Positions are relative to the humanoid's root. The head's centre at 1.65 plus half its height of
// 0.3 gives the 1.8 m total. Arms and pelvis lie along axis 0, the other parts stand along axis 1.
struct BonePlan {
    const char* name;
    Vector3 position;
    float radius;
    float height;
    int axis;
};

// Eleven capsules in the shape of a standing person, 1.8 m tall.
constexpr BonePlan kBones[] = {
    {"Pelvis", {0.0f, 1.0f, 0.0f}, 0.15f, 0.4f, 0},     {"Spine", {0.0f, 1.3f, 0.0f}, 0.17f, 0.5f, 1},
    {"Head", {0.0f, 1.65f, 0.0f}, 0.12f, 0.3f, 1},      {"UpperArmL", {-0.35f, 1.4f, 0.0f}, 0.06f, 0.35f, 0},
    {"ForearmL", {-0.65f, 1.4f, 0.0f}, 0.05f, 0.3f, 0}, {"UpperArmR", {0.35f, 1.4f, 0.0f}, 0.06f, 0.35f, 0},
    {"ForearmR", {0.65f, 1.4f, 0.0f}, 0.05f, 0.3f, 0},  {"ThighL", {-0.12f, 0.7f, 0.0f}, 0.08f, 0.45f, 1},
    {"ShinL", {-0.12f, 0.25f, 0.0f}, 0.06f, 0.45f, 1},  {"ThighR", {0.12f, 0.7f, 0.0f}, 0.08f, 0.45f, 1},
    {"ShinR", {0.12f, 0.25f, 0.0f}, 0.06f, 0.45f, 1},
};

void BuildHumanoid(const Vector3& at) {
    GameObject& root = CreateGameObject("Humanoid");
    root.GetTransform().SetPosition(at);
    for (const BonePlan& plan : kBones) {
        GameObject& bone = CreateGameObject(plan.name, &root.GetTransform());
        bone.SetLayer(kBodyPartLayer);
        bone.GetTransform().SetLocalPosition(plan.position);
        // Kinematic, so gravity and contacts do not pull the unjointed bones apart during the
        // frames.
        bone.AddComponent<Rigidbody>().SetKinematic(true);
        auto& capsule = bone.AddComponent<CapsuleCollider>();
        capsule.SetRadius(plan.radius);
        capsule.SetHeight(plan.height);
        capsule.SetDirection(plan.axis);
        bone.AddComponent<EventReader>();
    }
}

struct SprayScene {
    Engine engine;
    ParticleSystem* spray = nullptr;
    EventReader* sprayReader = nullptr;

    SprayScene() {
        engine.Service<PhysicsWorld>();
        GameObject& floor = CreateGameObject("Floor");
        floor.GetTransform().SetPosition({0.0f, -0.5f, 8.0f});
        // One metre thick and centred at -0.5, so its top is at y = 0, just under the shins, which
        // end at 0.025.
        floor.AddComponent<BoxCollider>().SetSize({30.0f, 1.0f, 30.0f});
        // Six rows of five, from 3 m to 10.5 m ahead, staggered so the back rows are struck too.
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 5; ++col)
                BuildHumanoid({(static_cast<float>(col) - 2.0f) * 1.6f + (row % 2) * 0.8f, 0.0f,
                               3.0f + static_cast<float>(row) * 1.5f});

        GameObject& gun = CreateGameObject("Spray");
        // Kept inactive until every setting and the reader are in place, then activated below, so
        // the emitter does not go live half configured.
        gun.SetActive(false);
        gun.GetTransform().SetPosition({0.0f, 1.2f, 0.0f});
        auto& ps = gun.AddComponent<ParticleSystem>();
        ps.Main().simulationSpace = ParticleSimulationSpace::World;
        ps.Main().startLifetime = 1.0f;
        ps.Main().startSpeed = ParticleRange(8.0f, 14.0f);
        ps.Main().startSize = ParticleRange(0.05f, 0.15f);
        ps.Main().gravityModifier = 0.5f;
        ps.Main().maxParticles = 1000;
        // A fixed seed in place of an automatic one, so that runs spray the same pattern and their
        // counters can be compared.
        ps.Main().autoRandomSeed = false;
        ps.Main().randomSeed = 7;
        // At a lifetime of 1 s this rate alone would sustain about 1,100 particles, more than
        // maxParticles, so the cap of 1,000 sets the live count.
        ps.Emission().rateOverTime = 1100.0f;
        ps.Shape().type = ParticleShapeType::Cone;
        ps.Shape().angle = 30.0f;
        ps.Shape().radius = 0.1f;
        ps.Collision().enabled = true;
        ps.Collision().bounce = 0.3f;
        ps.Collision().dampen = 0.2f;
        ps.Collision().sendCollisionMessages = true;
        sprayReader = &gun.AddComponent<EventReader>(true);
        spray = &ps;
        gun.SetActive(true);
        // Reaches its steady state: the list of particles full, the event lists at their largest.
        engine.RunFrames(250, kFrame);
    }
};

// Takes differences over the loop, not running totals, and must be called once the loop has ended,
// when iterations() is final. For example, 500 allocations over 250 iterations report 2 per frame.
// The particle count is a single reading at the end, not an average.
void ReportCounters(benchmark::State& state, SprayScene& scene, std::uint64_t allocations,
                    std::uint64_t reports, std::uint64_t events) {
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.counters["live_particles"] = scene.spray->ParticleCount();
    state.counters["reports_per_frame"] = static_cast<double>(reports) / frames;
    state.counters["events_per_frame"] = static_cast<double>(events) / frames;
}

// A whole frame: fixed step with the physics step, the particle step and the reports.
void BM_FrameWith1000CollidingParticles(benchmark::State& state) {
    SprayScene scene;
    // The reader has been counting since the 250 warm-up frames (5 s, five particle lifetimes), so
    // the totals so far are subtracted afterwards.
    const std::uint64_t reportsBefore = scene.sprayReader->reports;
    const std::uint64_t eventsBefore = scene.sprayReader->events;
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state)
        scene.engine.Step(kFrame);
    // Read before ReportCounters, whose counter entries allocate too and would otherwise be added
    // to the loop's figure.
    const std::uint64_t allocations = g_allocations.load() - before;
    ReportCounters(state, scene, allocations, scene.sprayReader->reports - reportsBefore,
                   scene.sprayReader->events - eventsBefore);
}
BENCHMARK(BM_FrameWith1000CollidingParticles)->Unit(benchmark::kMillisecond);

// The particle step alone (simulation, casts, reports, stop actions), without the rest of the frame.
void BM_ParticleStepWith1000CollidingParticles(benchmark::State& state) {
    SprayScene scene;
    // Fetched once outside the loop, so the lookup is not part of the measured step.
    ParticleWorld& particles = scene.engine.Service<ParticleWorld>();
    const std::uint64_t reportsBefore = scene.sprayReader->reports;
    const std::uint64_t eventsBefore = scene.sprayReader->events;
    const std::uint64_t before = g_allocations.load();
    for (auto _ : state)
        particles.Step(kFrame);
    const std::uint64_t allocations = g_allocations.load() - before;
    ReportCounters(state, scene, allocations, scene.sprayReader->reports - reportsBefore,
                   scene.sprayReader->events - eventsBefore);
}
BENCHMARK(BM_ParticleStepWith1000CollidingParticles)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace daub

BENCHMARK_MAIN();
