/*
 * Checks the life cycle of an emitter: playing, stopping, clearing, stop actions, activation and
 * copying. Each test configures emitters through MakeEmitter, advances time with Step and then
 * reads particle counts and state flags. A step lasts 0.02 s, and the step counts are chosen
 * against lifetimes and durations, so changing one usually means changing the other. Emission and
 * live particles are separate state: stopping ends the first and lets the second run out, while
 * clearing removes the second and leaves the first going.
 */
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "platform/core/Objects.h"

namespace daub::testing {
namespace {

using PlaybackTest = ParticleTest;

// A looping spray: 50 particles a second that live 0.5 s.
void Spray(ParticleSystem& ps) {
    ps.Main().startLifetime = 0.5f;
    // One birth per 0.02 s step; with a life of 25 steps the count settles at about 25.
    ps.Emission().rateOverTime = 50.0f;
}

TEST_F(PlaybackTest, StopEndsEmissionAndLiveParticlesLiveOut) {
    ParticleSystem& emitter = MakeEmitter("Spray", Spray);
    emitter.Play();
    // 30 steps are 0.6 s, longer than one lifetime, so births and deaths balance before the stop.
    Step(30);  // one born and one dying each step
    const int live = emitter.ParticleCount();
    ASSERT_GE(live, 24);
    emitter.Stop();
    EXPECT_FALSE(emitter.IsEmitting());
    EXPECT_FALSE(emitter.IsPlaying());
    EXPECT_TRUE(emitter.IsAlive());
    Step();
    EXPECT_EQ(emitter.ParticleCount(), live - 1) << "the oldest dies; none is born";
    Step(10);
    EXPECT_GT(emitter.ParticleCount(), 0);
    // With the 11 steps above this makes 26 since the stop, one more than the 25 that the youngest
    // particle can live.
    Step(15);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_FALSE(emitter.IsAlive());
}

TEST_F(PlaybackTest, PlayWhilePlayingDoesNotRestart) {
    ParticleSystem& emitter = MakeEmitter("Once", [](ParticleSystem& ps) {
        ps.Main().startLifetime = 10.0f;
        ps.Emission().bursts = {Burst(5)};
    });
    emitter.Play();
    Step(5);
    emitter.Play();
    Step(5);
    // A restart would have fired the burst again and given 10 particles.
    EXPECT_EQ(emitter.ParticleCount(), 5);
    EXPECT_NEAR(emitter.PlaybackTime(), 0.2f, 1e-4f);
    // After a stop, Play starts a new run from time 0, beside the particles still alive.
    emitter.Stop();
    emitter.Play();
    Step();
    // The 10 s lifetime keeps the first 5 alive, and the new run's burst adds 5.
    EXPECT_EQ(emitter.ParticleCount(), 10);
}

TEST_F(PlaybackTest, ClearRemovesParticlesAndKeepsPlaying) {
    ParticleSystem& emitter = MakeEmitter("Spray", Spray);
    emitter.Play();
    Step(10);
    emitter.Clear();
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_TRUE(emitter.IsPlaying());
    Step(10);
    EXPECT_GT(emitter.ParticleCount(), 0);
}

TEST_F(PlaybackTest, ChildEmittersPlayStopAndClearWithTheirParent) {
    ParticleSystem& parent = MakeEmitter("Parent", Spray);
    ParticleSystem& child = MakeEmitter("Child", Spray);
    ParticleSystem& grandchild = MakeEmitter("Grandchild", Spray);
    ParticleSystem& inactive = MakeEmitter("Inactive", Spray);
    child.GetTransform().SetParent(&parent.GetTransform());
    grandchild.GetTransform().SetParent(&child.GetTransform());
    inactive.GetTransform().SetParent(&parent.GetTransform());
    // Deactivated before the parent plays, to show that Play passes over inactive children.
    inactive.GetGameObject().SetActive(false);

    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_TRUE(grandchild.IsPlaying());
    EXPECT_FALSE(inactive.IsPlaying());
    Step(10);
    EXPECT_GT(grandchild.ParticleCount(), 0);

    parent.Stop();
    EXPECT_FALSE(child.IsEmitting());
    EXPECT_FALSE(grandchild.IsEmitting());
    // Stop reaches down the hierarchy but leaves the particles already flying; only the Clear
    // below removes them.
    EXPECT_GT(grandchild.ParticleCount(), 0);
    parent.Clear();
    EXPECT_EQ(grandchild.ParticleCount(), 0);

    // Without children only the parent is touched.
    parent.Play(false);
    EXPECT_FALSE(child.IsPlaying());
}

// One stop action and the state expected after it. When destroyedAfter is set, activeAfter is not
// looked at, since there is no object left to ask.
struct StopActionCase {
    ParticleStopAction action;
    bool activeAfter;
    bool destroyedAfter;
};

TEST_F(PlaybackTest, StopActionAppliesOnceTheLastParticleHasDied) {
    const StopActionCase cases[] = {
        {ParticleStopAction::None, true, false},
        {ParticleStopAction::Disable, false, false},
        {ParticleStopAction::Destroy, false, true},
    };
    for (const StopActionCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        ParticleSystem& emitter = MakeEmitter("Blow", [&](ParticleSystem& ps) {
            ps.Main().duration = 0.2f;
            ps.Main().looping = false;
            ps.Main().startLifetime = ParticleRange(0.3f, 0.6f);
            ps.Main().stopAction = c.action;
            ps.Emission().bursts = {Burst(20)};
        });
        // After the destroying case the emitter reference is dead, so from there on only this Ref
        // is consulted; it turns false once its object is gone.
        Ref<GameObject> object(emitter.GetGameObject());
        emitter.Play();
        float lastDeath = 0.0f;
        // The burst is born in this first step, and only then can the randomly drawn lifetimes be
        // read.
        Step();
        for (const Particle& p : emitter.Particles())
            lastDeath = std::max(lastDeath, p.startLifetime);
        // Alive until just before the longest-lived particle dies.
        const int stepsToDeath = static_cast<int>(std::ceil(lastDeath / kFrame));
        // For a longest life of 0.55 s, stepsToDeath is 28; the step above and these 26 make 27,
        // or 0.54 s, so that particle still lives. The 3 steps that follow pass its end.
        Step(stepsToDeath - 2);
        ASSERT_TRUE(object);
        EXPECT_TRUE(object->ActiveSelf());
        EXPECT_GT(emitter.ParticleCount(), 0);
        Step(3);
        EXPECT_EQ(static_cast<bool>(object), !c.destroyedAfter);
        if (object) {
            EXPECT_EQ(object->ActiveSelf(), c.activeAfter);
        }
    }
}

TEST_F(PlaybackTest, StopActionWaitsForChildParticles) {
    ParticleSystem& parent = MakeEmitter("Parent", [](ParticleSystem& ps) {
        ps.Main().stopAction = ParticleStopAction::Disable;
        ps.Main().startLifetime = 0.1f;
        ps.Emission().bursts = {Burst(3)};
    });
    ParticleSystem& child = MakeEmitter("Child", [](ParticleSystem& ps) {
        ps.Main().startLifetime = 0.5f;
        ps.Emission().bursts = {Burst(3)};
    });
    child.GetTransform().SetParent(&parent.GetTransform());
    parent.Play();
    Step();
    parent.Stop();
    // 11 steps, 0.22 s, outlast the parent's 0.1 s particles but not the child's 0.5 s ones. The
    // 20 further steps reach 0.62 s, when both are empty.
    Step(10);
    EXPECT_EQ(parent.ParticleCount(), 0);
    EXPECT_TRUE(parent.GetGameObject().ActiveSelf()) << "the child's particles still fly";
    Step(20);
    EXPECT_FALSE(parent.GetGameObject().ActiveSelf());
}

TEST_F(PlaybackTest, AStopActionNeedsAPlayedRun) {
    // Particles emitted by hand, without Play, never disable their emitter.
    ParticleSystem& emitter = MakeEmitter("Steps", [](ParticleSystem& ps) {
        ps.Main().stopAction = ParticleStopAction::Disable;
        ps.Main().startLifetime = 0.1f;
    });
    emitter.Emit(4);
    // 0.4 s is well past the 0.1 s lifetime, so the emitter is empty, yet no run was played that
    // could end.
    Step(20);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_TRUE(emitter.GetGameObject().ActiveSelf());
}

TEST_F(PlaybackTest, PooledEffectPlaysAgainEachTimeItIsActivated) {
    ParticleSystem& effect = MakeEmitter("Pooled", [](ParticleSystem& ps) {
        ps.Main().playOnAwake = true;
        ps.Main().duration = 0.1f;
        ps.Main().looping = false;
        ps.Main().startLifetime = 0.2f;
        ps.Main().stopAction = ParticleStopAction::Disable;
        ps.Emission().bursts = {Burst(8)};
    });
    GameObject& object = effect.GetGameObject();
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        object.SetActive(true);
        Step();
        // Exactly 8 on each use: the burst fires again, and nothing is left over from the use
        // before.
        EXPECT_EQ(effect.ParticleCount(), 8);
        // 16 steps in all, 0.32 s, exceed both the 0.1 s duration and the 0.2 s lifetime, so the
        // stop action has switched the object off.
        Step(15);
        EXPECT_FALSE(object.ActiveSelf()) << "free again";
    }
}

TEST_F(PlaybackTest, DeactivatingClearsAndStops) {
    ParticleSystem& emitter = MakeEmitter("Spray", Spray);
    emitter.Play();
    Step(10);
    emitter.GetGameObject().SetActive(false);
    EXPECT_EQ(emitter.ParticleCount(), 0);
    EXPECT_FALSE(emitter.IsPlaying());
    // Unlike the pooled effect, Spray does not set playOnAwake, so activation alone must not start
    // it again.
    emitter.GetGameObject().SetActive(true);
    Step(10);
    EXPECT_EQ(emitter.ParticleCount(), 0) << "no play on awake";
}

TEST_F(PlaybackTest, ACopyKeepsTheSettingsButNoneOfTheRunningState) {
    ParticleSystem& original = MakeEmitter("Template", [](ParticleSystem& ps) {
        ps.Main().startLifetime = 3.0f;
        ps.Emission().rateOverTime = 50.0f;
    });
    original.Play();
    Step(10);
    ParticleSystem& copy = Instantiate(original);
    EXPECT_EQ(copy.ParticleCount(), 0);
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_EQ(copy.Main().startLifetime.min, 3.0f);
    EXPECT_EQ(copy.Emission().rateOverTime, 50.0f);
    copy.Play();
    Step(10);
    EXPECT_GT(copy.ParticleCount(), 0);
    // The copy is registered beside the original; after its destruction and one step it must have
    // left the list.
    EXPECT_EQ(World().Emitters().size(), 2u);
    Destroy(copy.GetGameObject());
    Step();
    EXPECT_EQ(World().Emitters().size(), 1u);
}

}  // namespace
}  // namespace daub::testing
