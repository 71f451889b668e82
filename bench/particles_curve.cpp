// Colliding particles at 1,000, 10,000 and 50,000: one emitter's particles thrown among 30 boxes
// above a floor, five fixed steps from the same start each iteration. Once through the engine
// (ParticleWorld::Step with the physics-backed casts) and once as the same work done directly: the
// same motion, the same sphere sweeps in a bare Bullet world of the same boxes, the same bounce and
// the same event and struck lists. "hits_per_step" shows both do the same number of collisions.
//
// Instructions of the measured loop alone: valgrind --tool=callgrind --toggle-collect='*MeasuredSteps*'
// (see scripts/curve_instructions.sh).
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/math/Math.h"
#include "platform/math/Random.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using daub::Vector3;

constexpr float kStep = 0.02f;
constexpr int kSteps = 5;
constexpr float kBounce = 0.3f;
constexpr float kDampen = 0.2f;
constexpr float kPointRadius = 1e-3f;  // as the engine sweeps points
// Gap left along the surface normal after a hit, so that the next sweep does not begin in contact
// with the same surface.
constexpr float kSkin = 1e-3f;

// Full edge lengths, as the engine's collider takes them; the Bullet side halves them for its half
// extents.
struct Box {
    Vector3 centre;
    Vector3 size;
};

// A floor and six rows of five pillars, the size of standing people.
std::vector<Box> Boxes() {
    // The floor's top is at y = 0 and the pillars, 1.8 high and centred at 0.9, stand on it. Odd
    // rows shift by 0.8: row 1, column 0 lands at x = -2 * 1.6 + 0.8 = -2.4 and z = 4.5. With the
    // floor that makes 31 boxes.
    std::vector<Box> boxes{{{0.0f, -0.5f, 8.0f}, {30.0f, 1.0f, 30.0f}}};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 5; ++col)
            boxes.push_back({{(static_cast<float>(col) - 2.0f) * 1.6f + static_cast<float>(row % 2) * 0.8f,
                              0.9f, 3.0f + static_cast<float>(row) * 1.5f},
                             {0.5f, 1.8f, 0.35f}});
    return boxes;
}

// Thrown in every direction from among the pillars; nothing dies during the measured steps.
std::vector<daub::Particle> StartParticles(int count) {
    // Reseeded on every call, so both sides get identical particles for the same count. The draws
    // sit in braced lists, which are evaluated left to right, so their order is fixed as well;
    // adding or moving a draw changes every later particle.
    daub::Random::InitState(11);
    std::vector<daub::Particle> particles(static_cast<std::size_t>(count));
    for (daub::Particle& p : particles) {
        p.position = {daub::Random::Range(-4.0f, 4.0f), daub::Random::Range(0.1f, 2.5f),
                      daub::Random::Range(2.0f, 11.5f)};
        const Vector3 direction =
            daub::Vec3::Normalized({daub::Random::Range(-1.0f, 1.0f), daub::Random::Range(-1.0f, 1.0f),
                                    daub::Random::Range(-1.0f, 1.0f)});
        p.velocity = direction * daub::Random::Range(8.0f, 14.0f);
        p.startSize = p.size = daub::Random::Range(0.05f, 0.15f);
        // Far longer than the 0.1 s that five steps cover.
        p.startLifetime = p.remainingLifetime = 100.0f;
    }
    return particles;
}

// ---- through the engine ----

struct EngineSpray {
    daub::Engine engine;
    daub::ParticleWorld* world = nullptr;
    daub::ParticleSystem* spray = nullptr;
    std::vector<daub::Particle> start;
    explicit EngineSpray(int count) : start(StartParticles(count)) {
        engine.Service<daub::PhysicsWorld>();
        for (const Box& b : Boxes()) {
            daub::GameObject& box = daub::CreateGameObject("Box");
            box.GetTransform().SetPosition(b.centre);
            box.AddComponent<daub::BoxCollider>().SetSize(b.size);
        }
        daub::GameObject& gun = daub::CreateGameObject("Spray");
        auto& ps = gun.AddComponent<daub::ParticleSystem>();
        // With no play on awake and emission off, the particles are those handed over by
        // SetParticles, and the cap equals their count.
        ps.Main().playOnAwake = false;
        ps.Main().simulationSpace = daub::ParticleSimulationSpace::World;
        ps.Main().maxParticles = count;
        // Full gravity, to match the unscaled pull of -9.81 in the direct step.
        ps.Main().gravityModifier = 1.0f;
        ps.Emission().enabled = false;
        ps.Collision().enabled = true;
        ps.Collision().bounce = kBounce;
        ps.Collision().dampen = kDampen;
        ps.Collision().sendCollisionMessages = true;
        spray = &ps;
        world = &engine.Service<daub::ParticleWorld>();
        // The measured loop steps only the particle world, so the boxes' positions are brought to
        // the physics world once here, after the last box is placed.
        engine.Service<daub::PhysicsWorld>().SyncTransforms();
    }
};

// Forced inline so that the work is part of MeasuredStepsEngine itself, while the warm-up call in
// the benchmark stays outside that name and out of the instruction count.
inline __attribute__((always_inline)) long StepsEngine(EngineSpray& s) {
    long hits = 0;
    // Puts the particles back to the start, so every iteration meets the same collisions. The
    // direct side pays for a similar refill.
    s.spray->SetParticles(s.start);
    for (int i = 0; i < kSteps; ++i) {
        s.world->Step(kStep);
        hits += static_cast<long>(s.spray->CollisionEvents().size());
    }
    return hits;
}

// ---- the same work directly ----

struct Event {
    btVector3 point, normal;
    Vector3 incoming;
    const btCollisionObject* object;
};

struct DirectSpray {
    // The dispatcher is built on the configuration, and the world on all three members above it,
    // so this declaration order has to stay.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // One shape serves all sweeps; its radius is set anew before each, so the 1.0 here is never
    // swept.
    btSphereShape sphere{1.0f};
    std::vector<daub::Particle> start, particles;
    std::vector<Event> events;
    std::vector<const btCollisionObject*> struck;

    explicit DirectSpray(int count) : start(StartParticles(count)) {
        for (const Box& b : Boxes()) {
            const Vector3 half = b.size * 0.5f;
            auto& shape =
                shapes.emplace_back(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)));
            // A fifth of the thinnest half extent, at most 0.04. A pillar's is 0.175, giving
            // 0.035; the floor's is 0.5, giving 0.1, cut to 0.04.
            shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            auto& object = objects.emplace_back(std::make_unique<btCollisionObject>());
            object->setCollisionShape(shape.get());
            // Set before the object is added, because Bullet works out its broadphase bounds at
            // that point.
            object->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.centre.x, b.centre.y, b.centre.z)));
            // Added once and never moved: their bounds are the tight ones, as in the engine's world.
            world.addCollisionObject(object.get());
        }
    }

    // Velocity is advanced first and the new velocity moves the particle. Each particle then has
    // at most one collision per step, the earliest along its path. Clearing the lists keeps their
    // storage, so later steps need not grow them again.
    void Step(float dt) {
        events.clear();
        struck.clear();
        const Vector3 pull = Vector3(0.0f, -9.81f, 0.0f) * dt;
        for (daub::Particle& p : particles) {
            p.remainingLifetime -= dt;
            p.velocity += pull;
            const Vector3 next = p.position + p.velocity * dt;
            const Vector3 travel = next - p.position;
            const float length = daub::Vec3::Magnitude(travel);
            // Guards the division below. Written as a negation so that a NaN length also takes
            // this branch instead of reaching the sweep.
            if (!(length > 1e-6f)) {
                p.position = next;
                continue;
            }
            const Vector3 direction = travel / length;
            // size is a diameter: 0.1 gives a radius of 0.05. The lower bound keeps a tiny
            // particle from sweeping with a zero radius.
            sphere.setUnscaledRadius(std::max(p.size * 0.5f, kPointRadius));
            const btVector3 from(p.position.x, p.position.y, p.position.z), to(next.x, next.y, next.z);
            btCollisionWorld::ClosestConvexResultCallback callback(from, to);
            const btQuaternion identity = btQuaternion::getIdentity();
            world.convexSweepTest(&sphere, btTransform(identity, from), btTransform(identity, to), callback);
            if (!callback.hasHit()) {
                p.position = next;
                continue;
            }
            const btVector3& n = callback.m_hitNormalWorld;
            const Vector3 normal = daub::Vec3::Normalized({n.x(), n.y(), n.z()});
            const Vector3 incoming = p.velocity;
            const Vector3 normalPart = daub::Vec3::Dot(p.velocity, normal) * normal;
            const Vector3 tangentPart = p.velocity - normalPart;
            // The part along the normal is reversed and scaled by the bounce, then the whole is
            // damped. A velocity of (3, -4, 0) on a floor has normal part (0, -4, 0) and tangent
            // (3, 0, 0), giving (3, 1.2, 0) and after damping (2.4, 0.96, 0).
            p.velocity = (tangentPart - normalPart * kBounce) * (1.0f - kDampen);
            // Stops at the contact and drops the rest of the step's travel: with a length of 0.2
            // and a fraction of 0.5 it advances 0.1, plus the skin.
            p.position = p.position + direction * (callback.m_closestHitFraction * length) + normal * kSkin;
            events.push_back({callback.m_hitPointWorld, n, incoming, callback.m_hitCollisionObject});
            // Keeps each struck object once. The search starts at the newest entry, and with 31
            // objects in the world the list stays short.
            if (std::find(struck.rbegin(), struck.rend(), callback.m_hitCollisionObject) == struck.rend())
                struck.push_back(callback.m_hitCollisionObject);
        }
    }
};

inline __attribute__((always_inline)) long StepsDirect(DirectSpray& s) {
    long hits = 0;
    s.particles.assign(s.start.begin(), s.start.end());
    for (int i = 0; i < kSteps; ++i) {
        s.Step(kStep);
        // Added up after each step, since the next one clears the list.
        hits += static_cast<long>(s.events.size());
    }
    return hits;
}

// Kept as a real function so that the profiler's name filter has something to match.
__attribute__((noinline)) long MeasuredStepsEngine(EngineSpray& s) {
    return StepsEngine(s);
}

__attribute__((noinline)) long MeasuredStepsDirect(DirectSpray& s) {
    return StepsDirect(s);
}

// hits is the sum over all iterations, so 3,000 hits in 2 iterations of five steps give 300 per
// step.
void Report(benchmark::State& state, long hits) {
    state.counters["hits_per_step"] =
        static_cast<double>(hits) / (static_cast<double>(state.iterations()) * kSteps);
    state.counters["items"] = static_cast<double>(state.range(0));
}

void BM_EngineParticles(benchmark::State& state) {
    EngineSpray spray(static_cast<int>(state.range(0)));
    StepsEngine(spray);  // every list grown to its size before the clock runs
    long hits = 0;
    for (auto _ : state)
        hits += MeasuredStepsEngine(spray);
    Report(state, hits);
}
BENCHMARK(BM_EngineParticles)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_DirectParticles(benchmark::State& state) {
    DirectSpray spray(static_cast<int>(state.range(0)));
    // Run outside MeasuredStepsDirect and its result dropped, so it grows the lists without
    // entering either the count or the hits.
    StepsDirect(spray);
    long hits = 0;
    for (auto _ : state)
        hits += MeasuredStepsDirect(spray);
    Report(state, hits);
}
BENCHMARK(BM_DirectParticles)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
