/*
 * Checks how a run's outcomes become a stop signal, an exit status and a closing line of text.
 * Outcomes are fed in one at a time, and each call answers whether the run should stop now. The
 * exit status and the summary are asked for afterwards with the reason the run ended, and depend
 * on that reason as well as on what was recorded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/daub/RunVerdict.h"

namespace daub::app {
namespace {

// At 60 frames a second 625 frames are 10.4167 s, which the summaries round to 10.4. The remaining
// fields stay at their defaults.
constexpr OutcomeRecord kWin{LevelOutcome::Victory, 1, 625, 10.4167};
constexpr OutcomeRecord kLoss{LevelOutcome::Defeat, 2, 900, 15.0};

TEST(RunVerdictTest, TheOutcomeWaitedForStopsTheRun) {
    struct Case {
        StopCondition until;
        OutcomeRecord outcome;
        bool stops;
    };
    for (const Case& c : std::vector<Case>{
             {StopCondition::None, kWin, false},
             {StopCondition::Victory, kWin, true},
             {StopCondition::Victory, kLoss, false},
             {StopCondition::Defeat, kLoss, true},
             {StopCondition::Defeat, kWin, false},
             {StopCondition::End, kWin, true},
             {StopCondition::End, kLoss, true},
         }) {
        // A fresh verdict for each row, as earlier outcomes count towards later answers.
        RunVerdict verdict(c.until);
        EXPECT_EQ(verdict.Record(c.outcome), c.stops)
            << static_cast<int>(c.until) << " " << static_cast<int>(c.outcome.kind);
    }
}

// A run ended by an outcome is summed up with that outcome's own level, time and frames. The other
// reasons use the values passed to Summary, here level 3, 1200 frames and 20 s. Without a
// condition the status is 0 unless a defeat was recorded; with one, a run that ends without the
// awaited outcome gives 1.
TEST(RunVerdictTest, TheExitStatusAndTheLastLineTellTheOutcome) {
    struct Case {
        StopCondition until;
        std::vector<OutcomeRecord> outcomes;
        StopReason reason;
        int exit;
        std::string summary;
    };
    for (const Case& c : std::vector<Case>{
             {StopCondition::Victory,
              {kWin},
              StopReason::Outcome,
              0,
              "level 1: victory after 10.4 s, 625 frames"},
             {StopCondition::End,
              {kLoss},
              StopReason::Outcome,
              1,
              "level 2: defeat after 15.0 s, 900 frames"},
             {StopCondition::None, {}, StopReason::Frames, 0, "level 3: stopped after 20.0 s, 1200 frames"},
             {StopCondition::None,
              {kWin},
              StopReason::Frames,
              0,
              "level 3: stopped after 20.0 s, 1200 frames"},
             // A defeat is the last word even when frames ran out afterwards.
             {StopCondition::None,
              {kWin, kLoss},
              StopReason::Frames,
              1,
              "level 3: stopped after 20.0 s, 1200 frames"},
             // The outcome waited for never came.
             {StopCondition::Victory,
              {kLoss},
              StopReason::Frames,
              1,
              "level 3: stopped after 20.0 s, 1200 frames"},
             // An outcome nothing could go on from ended a run that waited for the other one.
             {StopCondition::Victory,
              {kLoss},
              StopReason::Outcome,
              1,
              "level 2: defeat after 15.0 s, 900 frames"},
             {StopCondition::Defeat,
              {kWin},
              StopReason::Outcome,
              1,
              "level 1: victory after 10.4 s, 625 frames"},
             {StopCondition::None, {}, StopReason::Quit, 0, "level 3: quit after 20.0 s, 1200 frames"},
             {StopCondition::End, {}, StopReason::Limit, 1, "level 3: no outcome after 20.0 s, 1200 frames"},
         }) {
        RunVerdict verdict(c.until);
        // The answers are ignored here, so outcomes go on being recorded whatever the verdict
        // says.
        for (const OutcomeRecord& o : c.outcomes)
            verdict.Record(o);
        EXPECT_EQ(verdict.ExitCode(c.reason), c.exit) << c.summary;
        EXPECT_EQ(verdict.Summary(c.reason, 3, 1200, 20.0), c.summary);
    }
}

TEST(RunVerdictTest, ACountOfLevelsStopsAtItsLastAndOneDefeatLosesIt) {
    // The second argument is the number of outcomes to wait for. Defeats count towards it too, so
    // the third record stops the run although only two were victories.
    RunVerdict verdict(StopCondition::None, 3);
    EXPECT_FALSE(verdict.Record(kWin));
    EXPECT_FALSE(verdict.Record(kLoss));
    EXPECT_TRUE(verdict.Record(kWin));
    EXPECT_EQ(verdict.ExitCode(StopReason::Outcome), kExitLost);  // the last was a victory, one was not
    // The defeat decides the status whichever way the run ended.
    EXPECT_EQ(verdict.ExitCode(StopReason::Frames), kExitLost);

    RunVerdict won(StopCondition::None, 2);
    EXPECT_FALSE(won.Record(kWin));
    EXPECT_TRUE(won.Record(kWin));
    EXPECT_EQ(won.ExitCode(StopReason::Outcome), kExitOk);
    // --until still stops first.
    RunVerdict early(StopCondition::Defeat, 5);
    EXPECT_FALSE(early.Record(kWin));
    // Stops at the second of five outcomes, because it is the one waited for.
    EXPECT_TRUE(early.Record(kLoss));
}

TEST(RunVerdictTest, ALevelLineCountsFromTheLevelsLoadInGameTime) {
    // The time printed comes from the last field: 41.2049 gives 41.20, not the 45.0 or 150.0
    // before it.
    OutcomeRecord record{LevelOutcome::Victory, 7, 2472, 45.0, 9000, 150.0, 41.2049};
    EXPECT_EQ(DescribeLevel(record), "level 7: victory after 41.20 s of game time, 2472 frames");
    // 0.0166 rounds up to 0.02 with two decimals, and a single frame takes the singular.
    record = {LevelOutcome::Defeat, 12, 1, 0.02, 10, 0.2, 0.0166};
    EXPECT_EQ(DescribeLevel(record), "level 12: defeat after 0.02 s of game time, 1 frame");
}

TEST(RunVerdictTest, ARunStoppedBeforeAnyLevelSaysSo) {
    // Level 0 is worded as "no level", and 0.0167 s rounds down to 0.0 with the summary's one
    // decimal.
    EXPECT_EQ(RunVerdict(StopCondition::None).Summary(StopReason::Frames, 0, 1, 0.0167),
              "no level: stopped after 0.0 s, 1 frame");
}

}  // namespace
}  // namespace daub::app
