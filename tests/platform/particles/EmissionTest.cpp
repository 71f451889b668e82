/*
 * Checks how many particles an emitter holds after a known number of fixed steps of 0.02 s. Each
 * test configures an emitter through MakeEmitter, starts it with Play() or calls Emit() directly,
 * then compares the live count at chosen moments. Where emission itself is counted over time, a
 * start lifetime of 10 s keeps deaths out of the result. Bursts are checked just before and after
 * they fall due, while rates are allowed one particle of tolerance.
 */
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"

namespace daub::testing {
namespace {

using EmissionTest = ParticleTest;

struct BurstCase {
    int count;
    float lifetime;
    int maxParticles;
    int expectedLive;
};

// Looping is off, so the burst is not repeated and the emitter can end. A burst of 250 with a
// maximum of 100 leaves 100 alive.
TEST_F(EmissionTest, BurstGivesItsParticlesUntilTheirLifetimeEnds) {
    const BurstCase cases[] = {
        {1, 0.5f, 1000, 1}, {30, 1.0f, 1000, 30}, {250, 0.3f, 100, 100},  // capped by the maximum
    };
    for (const BurstCase& c : cases) {
        SCOPED_TRACE(c.count);
        ParticleSystem& emitter = MakeEmitter("Burst", [&](ParticleSystem& ps) {
            ps.Main().looping = false;
            ps.Main().duration = 0.1f;
            ps.Main().startLifetime = c.lifetime;
            ps.Main().maxParticles = c.maxParticles;
            ps.Emission().bursts = {Burst(c.count)};
        });
        emitter.Play();
        Step();
        EXPECT_EQ(emitter.ParticleCount(), c.expectedLive);
        // Alive through most of their lifetime, all gone once it has passed.
        const int lifeSteps = static_cast<int>(c.lifetime / kFrame + 0.5f);
        // Together with the first step this stops one step short of the lifetime, and the next two
        // go one step past it, so the exact step of death is left open.
        Step(lifeSteps - 2);
        EXPECT_EQ(emitter.ParticleCount(), c.expectedLive);
        Step(2);
        EXPECT_EQ(emitter.ParticleCount(), 0);
        EXPECT_FALSE(emitter.IsAlive());
    }
}

TEST_F(EmissionTest, EmitSpawnsAtOnceWithoutPlaying) {
    ParticleSystem& emitter = MakeEmitter();
    emitter.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    emitter.Main().simulationSpace = ParticleSimulationSpace::World;
    emitter.Emit(5);
    EXPECT_EQ(emitter.ParticleCount(), 5);
    EXPECT_FALSE(emitter.IsPlaying());
    // With speed 0 and no shape, particles are born exactly at the emitter, and world space makes
    // its position readable in them.
    for (const Particle& p : emitter.Particles())
        EXPECT_EQ(p.position, Vector3(1.0f, 2.0f, 3.0f));
    // Zero and negative counts must add nothing and remove nothing.
    emitter.Emit(0);
    emitter.Emit(-3);
    EXPECT_EQ(emitter.ParticleCount(), 5);
}

TEST_F(EmissionTest, RateOverTimeEmitsThatManyPerSecond) {
    ParticleSystem& emitter = MakeEmitter("Rate", [](ParticleSystem& ps) {
        ps.Main().startLifetime = 10.0f;
        ps.Emission().rateOverTime = 30.0f;
    });
    emitter.Play();
    Step(50);  // 1 s
    // At 30 per second each step is worth 0.6 of a particle, so fractions must carry over between
    // steps; rounding may shift one particle across the boundary.
    EXPECT_NEAR(emitter.ParticleCount(), 30, 1);
    Step(50);
    EXPECT_NEAR(emitter.ParticleCount(), 60, 1);
}

TEST_F(EmissionTest, StartDelayHoldsBackEmission) {
    ParticleSystem& emitter = MakeEmitter("Delayed", [](ParticleSystem& ps) {
        ps.Main().startDelay = 0.5f;
        ps.Emission().bursts = {Burst(7)};
    });
    emitter.Play();
    // The delay lasts 25 steps. Checking after 24 and 26 avoids depending on the step that lands
    // on 0.5 s.
    Step(24);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_TRUE(emitter.IsPlaying());
    Step(2);
    EXPECT_EQ(emitter.ParticleCount(), 7);
}

TEST_F(EmissionTest, BurstCyclesRepeatAtTheirInterval) {
    ParticleSystem& emitter = MakeEmitter("Cycles", [](ParticleSystem& ps) {
        ps.Main().startLifetime = 10.0f;
        ps.Emission().bursts = {Burst(4, 0.1f, 3, 0.2f)};  // at 0.1, 0.3 and 0.5 s
    });
    emitter.Play();
    // Pairs of steps to advance and the count then expected. The running totals are 4, 5, 14, 15,
    // 24, 25 and 75 steps, so each burst appears in the step that ends at its time: the first
    // after 5 * 0.02 = 0.1 s.
    const std::pair<int, int> checkpoints[] = {{4, 0}, {1, 4}, {9, 4}, {1, 8}, {9, 8}, {1, 12}, {50, 12}};
    for (auto [frames, expected] : checkpoints) {
        Step(frames);
        EXPECT_EQ(emitter.ParticleCount(), expected) << "at " << emitter.PlaybackTime() << " s";
    }
}

// With an interval of 0 the three cycles would fall on the same instant; the expected count is 5,
// not 15.
TEST_F(EmissionTest, BurstWithoutAnIntervalFiresOnceWhateverItsCycles) {
    ParticleSystem& emitter = MakeEmitter("Single", [](ParticleSystem& ps) {
        ps.Main().looping = false;
        ps.Main().duration = 1.0f;
        ps.Main().startLifetime = 10.0f;
        ps.Emission().bursts = {Burst(5, 0.0f, 3, 0.0f)};
    });
    emitter.Play();
    Step();  // the burst sits at the very start of the first frame's window
    EXPECT_EQ(emitter.ParticleCount(), 5);
    Step(60);
    EXPECT_EQ(emitter.ParticleCount(), 5);
}

TEST_F(EmissionTest, NonLoopingEmitterEndsEmissionAtItsDuration) {
    ParticleSystem& emitter = MakeEmitter("Once", [](ParticleSystem& ps) {
        ps.Main().duration = 1.0f;
        ps.Main().looping = false;
        ps.Main().startLifetime = 0.5f;
        ps.Emission().rateOverTime = 20.0f;
    });
    emitter.Play();
    Step(50);
    EXPECT_FALSE(emitter.IsEmitting());
    EXPECT_TRUE(emitter.IsPlaying()) << "still playing while its particles live";
    const int live = emitter.ParticleCount();
    // Only the last 0.5 s of emission is still alive: 20 * 0.5 = 10.
    EXPECT_NEAR(live, 10, 1);
    Step(26);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_FALSE(emitter.IsPlaying());
}

TEST_F(EmissionTest, LoopingEmitterRepeatsItsBurstsEveryCycle) {
    ParticleSystem& emitter = MakeEmitter("Loop", [](ParticleSystem& ps) {
        ps.Main().duration = 0.5f;
        ps.Main().startLifetime = 10.0f;
        ps.Emission().bursts = {Burst(3, 0.0f), Burst(2, 0.25f)};
    });
    emitter.Play();
    Step(99);  // four cycles of 0.5 s, less one step
    EXPECT_EQ(emitter.ParticleCount(), 4 * 5);
    Step();  // the fifth cycle begins with its first burst
    EXPECT_EQ(emitter.ParticleCount(), 4 * 5 + 3);
    EXPECT_TRUE(emitter.IsEmitting());
}

// Ten steps at this rate plus the burst would give 20 + 10 particles, so a count of 0 shows that
// both sources are off. Emit() does not depend on the module.
TEST_F(EmissionTest, DisabledEmissionModuleEmitsNothingButEmitStillWorks) {
    ParticleSystem& emitter = MakeEmitter("Off", [](ParticleSystem& ps) {
        ps.Emission().enabled = false;
        ps.Emission().rateOverTime = 100.0f;
        ps.Emission().bursts = {Burst(10)};
    });
    emitter.Play();
    Step(10);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    emitter.Emit(3);
    EXPECT_EQ(emitter.ParticleCount(), 3);
}

// The return value is the number copied, the smaller of buffer size and live count; an empty
// buffer gives 0.
TEST_F(EmissionTest, GetParticlesCopiesAtMostTheBuffer) {
    ParticleSystem& emitter = MakeEmitter();
    emitter.Emit(6);
    std::vector<Particle> small(4), large(10);
    EXPECT_EQ(emitter.GetParticles(small), 4);
    EXPECT_EQ(emitter.GetParticles(large), 6);
    EXPECT_EQ(emitter.GetParticles({}), 0);
}

}  // namespace
}  // namespace daub::testing
