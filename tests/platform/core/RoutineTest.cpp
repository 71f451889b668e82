/*
 * Checks how coroutines run on a behaviour. StartRoutine runs the body at once up to its first
 * real wait, and later frames resume it when that wait is over. Runner holds the routines and a
 * journal in which they mark how far they got. The tests cover waits for frames, game time, real
 * time, physics steps and nested routines, and the ways a run ends early: StopRoutine,
 * deactivating the owner or destroying it.
 */
#include <gtest/gtest.h>

#include "platform/core/Clock.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class Runner : public Behaviour {
public:
    Journal journal;

    // With a count of 2, name0 is written on starting, name1 in the first frame after and name.end
    // in the second.
    Routine Steps(std::string name, int count) {
        for (int i = 0; i < count; ++i) {
            journal.Add(name + std::to_string(i));
            co_await NextFrame{};
        }
        journal.Add(name + ".end");
    }
    Routine Inner() {
        journal.Add("inner.begin");
        co_await NextFrame{};
        journal.Add("inner.end");
    }
    Routine Outer() {
        journal.Add("outer.begin");
        co_await Inner();
        journal.Add("outer.after");
        co_await NextFrame{};
        journal.Add("outer.end");
    }
    // The co_return is what makes this a coroutine, although it has nothing to wait for.
    Routine Immediate() {
        journal.Add("immediate");
        co_return;
    }
    Routine OuterOfImmediate() {
        co_await Immediate();
        journal.Add("outer.continues");
        co_await Seconds{0.0f};
        journal.Add("zero.wait.passed");
    }
    // The frame number in the entry tells the test exactly when the wait ended.
    Routine WaitGame(float s) {
        co_await Seconds{s};
        journal.Add("game@" + std::to_string(Time::FrameCount()));
    }
    Routine WaitReal(float s) {
        co_await RealSeconds{s};
        journal.Add("real@" + std::to_string(Time::FrameCount()));
    }
    Routine WaitFixed() {
        co_await FixedStep{};
        journal.Add(Time::InFixedStep() ? "fixed.inside" : "fixed.outside");
    }
    // Takes a pointer because the routine object is made before its handle exists. StartRoutine
    // fills the handle in before the first step, and it must outlive the run's use of it.
    Routine StopsItself(RoutineHandle* self) {
        journal.Add("before.stop");
        StopRoutine(*self);
        co_await NextFrame{};
        journal.Add("after.stop");
    }
    Routine DeactivatesOwner() {
        co_await NextFrame{};
        GetGameObject().SetActive(false);
        // The run should end at this wait; the entry below would show that it was resumed.
        co_await NextFrame{};
        journal.Add("resumed.after.deactivation");
    }
};

class RoutineTest : public EngineTest {
protected:
    // Initialised after the EngineTest base is constructed, so Create can already be used here.
    Runner& runner = Create("runner").AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOneStepPerFrame) {
    runner.StartRoutine(runner.Steps("s", 2));
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"s0"}));
    Step();
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"s0", "s1"}));
    Step();
    EXPECT_EQ(runner.journal.Entries().back(), "s.end");
}

TEST_F(RoutineTest, NestedRoutineStartsAtOnceAndItsParentResumesWhenItEnds) {
    auto handle = runner.StartRoutine(runner.Outer());
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"outer.begin", "inner.begin"}));
    Step();
    // One frame both ends Inner and carries Outer on to its own next wait; the parent loses no
    // frame.
    EXPECT_EQ(runner.journal.Entries(),
              (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.after"}));
    EXPECT_TRUE(runner.IsRoutineRunning(handle));
    Step();
    EXPECT_EQ(runner.journal.Entries().back(), "outer.end");
    EXPECT_FALSE(runner.IsRoutineRunning(handle));
}

TEST_F(RoutineTest, ImmediateNestedRoutineAndZeroWaitDoNotSuspend) {
    auto handle = runner.StartRoutine(runner.OuterOfImmediate());
    // No Step has run: the whole chain finishes inside StartRoutine.
    EXPECT_EQ(runner.journal.Entries(),
              (std::vector<std::string>{"immediate", "outer.continues", "zero.wait.passed"}));
    EXPECT_FALSE(runner.IsRoutineRunning(handle));
}

TEST_F(RoutineTest, StoppedRunAndItsNestedRoutineAreNeverResumed) {
    auto handle = runner.StartRoutine(runner.Outer());
    // At this point Outer is waiting on Inner, so stopping the outer handle has to drop both.
    runner.StopRoutine(handle);
    Step(3);
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"outer.begin", "inner.begin"}));
    EXPECT_FALSE(runner.IsRoutineRunning(handle));
    runner.StopRoutine(handle);  // stopping again is harmless
    runner.StopRoutine(RoutineHandle{});
}

TEST_F(RoutineTest, RoutineThatStopsItselfRunsToItsNextWaitOnly) {
    RoutineHandle self;
    // The announced handle is known before the first step runs.
    const RoutineHandle returned = runner.StartRoutine(runner.StopsItself(&self), &self);
    EXPECT_EQ(returned, self);
    EXPECT_FALSE(runner.IsRoutineRunning(self));
    Step(3);
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"before.stop"}));
}

TEST_F(RoutineTest, DeactivatingTheOwnerDropsItsRoutinesButDisablingKeepsThem) {
    runner.StartRoutine(runner.Steps("kept", 3));
    runner.SetEnabled(false);
    Step(3);
    // The first entry was written on starting, so three frames bring kept1, kept2 and the end, all
    // while the behaviour is disabled.
    EXPECT_EQ(runner.journal.Count("kept.end"), 1);

    runner.SetEnabled(true);
    runner.StartRoutine(runner.Steps("dropped", 3));
    runner.GetGameObject().SetActive(false);
    runner.GetGameObject().SetActive(true);
    Step(4);
    // dropped0 was written on starting. The next frame would have added dropped1, but reactivating
    // the object does not bring its routines back.
    EXPECT_EQ(runner.journal.Count("dropped1"), 0);
}

TEST_F(RoutineTest, DeactivationFromInsideTheRoutineEndsIt) {
    runner.StartRoutine(runner.DeactivatesOwner());
    Step(2);
    runner.GetGameObject().SetActive(true);
    Step(3);
    EXPECT_EQ(runner.journal.Count("resumed.after.deactivation"), 0);
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
    Time::SetTimeScale(0.5f);
    runner.StartRoutine(runner.WaitGame(0.1f));  // 0.1 s of game time = 10 frames of 0.02 s at half speed
    runner.StartRoutine(runner.WaitReal(0.1f));  // 5 frames
    Step(12);
    // The real-time wait was started second but ends first: 5 x 0.02 s, against 10 x 0.01 s of
    // game time.
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"real@5", "game@10"}));
}

TEST_F(RoutineTest, RealTimeWaitsCountFromRealTimeOnceGameTimeHasFallenBehind) {
    Time::SetTimeScale(0.5f);
    Step(5);
    engine.Step(1.0f);  // a long frame: game time takes a clamped third of it, real time all of it
    Time::SetTimeScale(1.0f);
    // Makes sure the clocks are further apart than the 0.1 s wait; otherwise a wait measured
    // against the wrong one could still pass.
    ASSERT_GT(Time::RealTimeSinceStartup() - Time::GameTime(), 0.5f);
    const std::uint64_t start = Time::FrameCount();
    runner.StartRoutine(runner.WaitReal(0.1f));
    // Four frames make 0.08 s, just short of the wait; the fifth reaches 0.1 s.
    Step(4);
    EXPECT_TRUE(runner.journal.Entries().empty());
    Step();
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"real@" + std::to_string(start + 5)}));
}

TEST_F(RoutineTest, FixedStepWaitResumesInsideTheNextPhysicsStep) {
    runner.StartRoutine(runner.WaitFixed());
    // Started outside a physics step, so the routine has to suspend first.
    EXPECT_TRUE(runner.journal.Entries().empty());
    Step();
    EXPECT_EQ(runner.journal.Entries(), (std::vector<std::string>{"fixed.inside"}));
}

TEST_F(RoutineTest, DestroyingTheOwnerDropsItsRoutines) {
    auto handle = runner.StartRoutine(runner.Steps("d", 5));
    Destroy(runner.GetGameObject());
    Step(3);
    // Asked of the engine's routine system because runner was destroyed with its object and must
    // not be used any more.
    EXPECT_FALSE(engine.Routines().IsRunning(handle));
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace daub::testing
