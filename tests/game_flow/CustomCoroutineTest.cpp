/*
 * Drives coroutine holders through start, restart, stop, a natural end and the loss of the owner's
 * active state. Owner supplies two routines, one that spreads ticks over frames and one that ends
 * in its first step, and counts the Finished events; its journal shows which run advanced. Start
 * runs the routine up to its first wait at once and each Step resumes it, so journal entries and
 * IsProcessing are compared around those calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game_flow/CustomCoroutine.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

class Owner : public Behaviour {
public:
    Journal journal;
    int finished = 0;

    // Logs three ticks with two waits between them, the last tick ending the run: from 10 gives
    // tick10, tick11 and tick12.
    Routine Counting(int from) {
        for (int i = from;; ++i) {
            journal.Add("tick" + std::to_string(i));
            if (i >= from + 2)
                co_return;
            co_await NextFrame{};
        }
    }
    Routine Instant() {
        journal.Add("instant");
        co_return;
    }
    void OnFinished() { ++finished; }
};

class CustomCoroutineTest : public EngineTest {
protected:
    // Must be declared before the two holders, whose initialisers use it.
    Owner& owner = Create("owner").AddComponent<Owner>();
    CustomCoroutine<int> counting{owner, [this](int from) { return owner.Counting(from); }};
    CustomCoroutine<> instant{owner, [this] { return owner.Instant(); }};
    void SetUp() override {
        counting.Finished.Subscribe(&owner, &Owner::OnFinished);
        instant.Finished.Subscribe(&owner, &Owner::OnFinished);
    }
};

TEST_F(CustomCoroutineTest, RunToItsEndRaisesFinishedOnceAfterClearing) {
    // Starts as true so that the check below fails if the handler is never called.
    bool processingInFinished = true;
    counting.Finished.Subscribe([&] { processingInFinished = counting.IsProcessing(); });
    counting.Start(0);
    EXPECT_TRUE(counting.IsProcessing());
    EXPECT_EQ(owner.journal.Entries(), (std::vector<std::string>{"tick0"}));
    Step(5);
    EXPECT_EQ(owner.journal.Entries(), (std::vector<std::string>{"tick0", "tick1", "tick2"}));
    EXPECT_FALSE(counting.IsProcessing());
    EXPECT_FALSE(processingInFinished);
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(CustomCoroutineTest, StartTwiceRestartsAndOnlyTheSecondRunAdvances) {
    counting.Start(0);
    counting.Start(10);
    Step(5);
    EXPECT_EQ(owner.journal.Entries(), (std::vector<std::string>{"tick0", "tick10", "tick11", "tick12"}));
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(CustomCoroutineTest, StopIsSafeAndEndsARunWithoutFinished) {
    counting.Stop();
    counting.Stop();
    counting.Start(0);
    counting.Stop();
    EXPECT_FALSE(counting.IsProcessing());
    Step(5);
    EXPECT_EQ(owner.journal.Entries(), (std::vector<std::string>{"tick0"}));
    EXPECT_EQ(owner.finished, 0);
    counting.Stop();
}

TEST_F(CustomCoroutineTest, RoutineEndingInItsFirstStepFinishesAtOnce) {
    instant.Start();
    EXPECT_FALSE(instant.IsProcessing());
    EXPECT_EQ(owner.finished, 1);
    Step(2);
    EXPECT_EQ(owner.finished, 1);
}

TEST_F(CustomCoroutineTest, ArgumentsAreCapturedAtStart) {
    int from = 5;
    counting.Start(from);
    from = 100;
    Step(3);
    EXPECT_EQ(owner.journal.Entries(), (std::vector<std::string>{"tick5", "tick6", "tick7"}));
}

TEST_F(CustomCoroutineTest, StartFromFinishedLeavesANewRunGoing) {
    // The shared counter picks the restart: 0 starts the run from 0, 1 starts the run from 20, and
    // 2 leaves it ended. Three steps give tick1, then tick2 with tick20, then tick21; the next
    // gives tick22.
    int restarts = 0;
    instant.Finished.Subscribe([&] {
        if (restarts++ == 0)
            counting.Start(0);
    });
    counting.Finished.Subscribe([&] {
        if (restarts++ == 1)
            counting.Start(20);
    });
    instant.Start();
    EXPECT_TRUE(counting.IsProcessing());
    Step(3);
    EXPECT_TRUE(counting.IsProcessing());  // restarted from its own Finished
    Step(3);
    EXPECT_EQ(owner.journal.Count("tick22"), 1);
    EXPECT_FALSE(counting.IsProcessing());
}

TEST_F(CustomCoroutineTest, OwnerDeactivationDropsTheRunWithoutFinishedAndBothCallsStillWork) {
    counting.Start(0);
    // Switching the owner off discards the routine for good; switching it on again does not resume
    // it, and Finished stays silent.
    owner.GetGameObject().SetActive(false);
    owner.GetGameObject().SetActive(true);
    Step(3);
    EXPECT_EQ(owner.finished, 0);
    EXPECT_TRUE(counting.IsProcessing());  // nothing told the holder
    counting.Stop();
    EXPECT_FALSE(counting.IsProcessing());
    counting.Start(0);
    Step(3);
    EXPECT_EQ(owner.finished, 1);
}

}  // namespace
}  // namespace daub::testing
