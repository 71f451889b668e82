/*
 * Checks that an emitter's randomness depends on its seed and on nothing shared. The helpers build
 * an emitter whose start values are random, copy its particles out, and compare two such copies
 * either for exact equality or for at least one difference. Fixed seeds must repeat between
 * emitters and between plays, automatic ones must not, and neither may touch the global generator.
 */
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "platform/math/Random.h"

namespace daub::testing {
namespace {

using SeedTest = ParticleTest;

// Everything random: shape, lifetime, speed, size, rotation and colour.
void Varied(ParticleSystem& ps) {
    // The shortest life of 1 s exceeds the longest run here, 30 steps or 0.6 s, so no particle
    // dies before it is compared.
    ps.Main().startLifetime = ParticleRange(1.0f, 2.0f);
    ps.Main().startSpeed = ParticleRange(1.0f, 5.0f);
    ps.Main().startSize = ParticleRange(0.1f, 0.3f);
    ps.Main().startRotation = ParticleRange(0.0f, 360.0f);
    Gradient g;
    g.SetKeys({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.0f}});
    ps.Main().startColor = ParticleColor(g, ParticleColorMode::RandomColor);
    ps.Main().simulationSpace = ParticleSimulationSpace::World;
    ps.Main().gravityModifier = 1.0f;
    ps.Shape().enabled = true;
    ps.Shape().type = ParticleShapeType::Cone;
    ps.Emission().rateOverTime = 100.0f;
    ps.Emission().bursts = {Burst(10)};
}

void Seeded(ParticleSystem& ps, std::uint32_t seed) {
    Varied(ps);
    // Varied leaves the seeding mode alone, so the fixed seed is switched on here.
    ps.Main().autoRandomSeed = false;
    ps.Main().randomSeed = seed;
}

// Returns copies, so a snapshot stays valid while the emitter is cleared and played again.
std::vector<Particle> Snapshot(const ParticleSystem& emitter) {
    return {emitter.Particles().begin(), emitter.Particles().end()};
}

void ExpectSame(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    // Stops this helper when the sizes differ, which keeps the indexing below in range. The values
    // are then compared exactly, without tolerance, because a replay must repeat the same
    // arithmetic.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].size, b[i].size);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
        EXPECT_EQ(a[i].startColor, b[i].startColor);
        EXPECT_EQ(a[i].remainingLifetime, b[i].remainingLifetime);
        EXPECT_EQ(a[i].randomSeed, b[i].randomSeed);
    }
}

// One differing velocity or start colour is enough; other fields are not compared.
bool AnyDifferent(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size())
        return true;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].velocity != b[i].velocity || a[i].startColor != b[i].startColor)
            return true;
    return false;
}

TEST_F(SeedTest, TwoEmittersWithOneSeedMakeTheSameParticles) {
    ParticleSystem& a = MakeEmitter("A", [](ParticleSystem& ps) { Seeded(ps, 1234); });
    ParticleSystem& b = MakeEmitter("B", [](ParticleSystem& ps) { Seeded(ps, 1234); });
    // A neighbouring seed must already give different particles.
    ParticleSystem& c = MakeEmitter("C", [](ParticleSystem& ps) { Seeded(ps, 1235); });
    a.Play();
    b.Play();
    c.Play();
    Step(30);
    ASSERT_GT(a.ParticleCount(), 30);
    ExpectSame(Snapshot(a), Snapshot(b));
    EXPECT_TRUE(AnyDifferent(Snapshot(a), Snapshot(c)));
}

TEST_F(SeedTest, ASeededEmitterReplaysItsRunOnEveryPlay) {
    ParticleSystem& emitter = MakeEmitter("Replay", [](ParticleSystem& ps) { Seeded(ps, 77); });
    emitter.Play();
    Step(25);
    const std::vector<Particle> first = Snapshot(emitter);
    emitter.Stop();
    // Without this the first run's particles, still alive, would be counted beside the replayed
    // ones.
    emitter.Clear();
    emitter.Play();
    Step(25);
    ExpectSame(first, Snapshot(emitter));
}

TEST_F(SeedTest, AutomaticSeedsDifferBetweenEmittersAndRuns) {
    ParticleSystem& a = MakeEmitter("A", Varied);
    ParticleSystem& b = MakeEmitter("B", Varied);
    a.Play();
    b.Play();
    Step(10);
    EXPECT_TRUE(AnyDifferent(Snapshot(a), Snapshot(b)));
    const std::vector<Particle> first = Snapshot(a);
    a.Stop();
    a.Clear();
    a.Play();
    Step(10);
    EXPECT_TRUE(AnyDifferent(first, Snapshot(a)));
}

TEST_F(SeedTest, EmittersLeaveTheSharedGeneratorAlone) {
    Random::InitState(5);
    // Taken before the emitters are made, so that setup, Play, Emit and stepping are all covered.
    const Random::State before = Random::GetState();
    ParticleSystem& seeded = MakeEmitter("Seeded", [](ParticleSystem& ps) { Seeded(ps, 9); });
    ParticleSystem& automatic = MakeEmitter("Automatic", Varied);
    seeded.Play();
    automatic.Play();
    automatic.Emit(20);
    Step(20);
    EXPECT_TRUE(Random::GetState() == before);
}

}  // namespace
}  // namespace daub::testing
