/*
 * Checks how command-line words become a RunnerOptions and how many screen samples follow from it.
 * ParseRunnerOptions fills the options it is handed and returns true, or returns false and leaves
 * a one-line reason in `error`. ScreenSamples then combines parsed options with two facts about
 * the run: whether there is a window and whether rendering is done in software. Three of the four
 * tests walk tables, so a new rule or message usually means a new row rather than a new test.
 */
#include <gtest/gtest.h>

#include "app/daub/RunnerOptions.h"

namespace daub::app {
namespace {

// The values differ from field to field (300 frames, every 10, 16 samples, a separate name for
// each path), so a value stored in the wrong field makes a check fail.
TEST(RunnerOptionsTest, ReadsEveryOption) {
    RunnerOptions o;
    std::string error;
    // An option with a value takes the next string as that value, while --headless and
    // --debug-overlay stand alone. ASSERT ends the test on a refusal, because the field checks
    // below would mean nothing then.
    ASSERT_TRUE(ParseRunnerOptions({"--headless",
                                    "--frames",
                                    "300",
                                    "--until",
                                    "victory",
                                    "--input",
                                    "in.json",
                                    "--record",
                                    "out.json",
                                    "--screenshots",
                                    "shots",
                                    "--every",
                                    "10",
                                    "--video",
                                    "run.mp4",
                                    "--data-dir",
                                    "data",
                                    "--assets",
                                    "a",
                                    "--frame-time",
                                    "0.02",
                                    "--size",
                                    "1080x1920",
                                    "--debug-overlay",
                                    "--antialias",
                                    "16",
                                    "--wall-seconds",
                                    "1800"},
                                   o, error))
        << error;
    EXPECT_EQ(o.mode, RunMode::Headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.until, StopCondition::Victory);
    EXPECT_EQ(o.inputScript, "in.json");
    EXPECT_EQ(o.recordPath, "out.json");
    EXPECT_EQ(o.screenshotsDir, "shots");
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.videoPath, "run.mp4");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.assetsDir, "a");
    // 0.02 has no exact binary form, so the comparison allows for rounding in the last digits.
    EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_TRUE(o.debugOverlay);
    EXPECT_EQ(o.antiAliasing, 16);
    // 1 is the lowest count accepted, and asking for it is not the same as leaving the option out,
    // which lets ScreenSamples choose. A fresh object keeps the 16 parsed above out of this check.
    RunnerOptions off;
    ASSERT_TRUE(ParseRunnerOptions({"--antialias", "1"}, off, error)) << error;
    EXPECT_EQ(off.antiAliasing, 1);
    // Back to the first object: its line named neither --bot nor --levels, so both must still hold
    // their defaults. `levels` is a number, so false here means 0.
    EXPECT_FALSE(o.bot);
    EXPECT_FALSE(o.levels);
}

// --bot turns the bot on and --bot-hands sets what it may do. no-drag still fires, but no-fire
// clears dragging too, since there is no held finger to drag.
TEST(RunnerOptionsTest, TheBotAndItsHands) {
    struct Case {
        std::vector<std::string> args;
        bool fires, drags;
    };
    // The two options may come in either order, and a repeated --bot-hands is settled by the last
    // one: no-fire followed by full ends with both flags true, so full has to set them again and
    // not just leave them alone.
    for (const Case& c :
         std::vector<Case>{{{"--bot"}, true, true},
                           {{"--bot", "--bot-hands", "no-drag"}, true, false},
                           {{"--bot-hands", "no-fire", "--bot"}, false, false},
                           {{"--bot-hands", "no-fire", "--bot-hands", "full", "--bot"}, true, true}}) {
        RunnerOptions o;
        std::string error;
        ASSERT_TRUE(ParseRunnerOptions(c.args, o, error)) << error;
        EXPECT_TRUE(o.bot);
        EXPECT_EQ(o.botFires, c.fires) << c.args.size();
        EXPECT_EQ(o.botDrags, c.drags) << c.args.size();
    }
    // One object takes four parses in a row. The two ends of the range, 1 and 100000, must both be
    // accepted; the values just outside them are refused in the next test.
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(ParseRunnerOptions({"--levels", "1"}, o, error));
    EXPECT_EQ(o.levels, 1);
    ASSERT_TRUE(ParseRunnerOptions({"--levels", "100000"}, o, error));
    EXPECT_EQ(o.levels, 100000);
    // --levels has been parsed twice by now, and the separate loop count must not have moved.
    EXPECT_FALSE(o.loopLevels);
    ASSERT_TRUE(ParseRunnerOptions({"--loop-levels", "1"}, o, error));
    EXPECT_EQ(o.loopLevels, 1);
    ASSERT_TRUE(ParseRunnerOptions({"--loop-levels", "100000"}, o, error));
    EXPECT_EQ(o.loopLevels, 100000);
}

// The whole message is compared, so a change to a limit or to the wording must be made here as
// well. Each range message quotes the rejected text, which lets the user see what was actually
// read.
TEST(RunnerOptionsTest, BadLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Some rows guard against lenient number reading: '12x' begins with a valid number but has to
    // be refused whole, and 'nan' can be read as a float yet lies in no range. '540' lacks the x
    // and the second number.
    for (const Case& c : std::vector<Case>{
             {{"--frames"}, "--frames needs a value"},
             {{"--frames", "0"}, "--frames needs a whole number from 1 to 100000000, got '0'"},
             {{"--frames", "12x"}, "--frames needs a whole number from 1 to 100000000, got '12x'"},
             {{"--wall-seconds", "0"}, "--wall-seconds needs a whole number from 1 to 1000000, got '0'"},
             {{"--wall-seconds", "1000001"},
              "--wall-seconds needs a whole number from 1 to 1000000, got '1000001'"},
             {{"--until", "never"}, "--until needs victory, defeat or end, got 'never'"},
             {{"--frame-time", "nan"}, "--frame-time needs seconds from 0.001 to 0.25, got 'nan'"},
             {{"--size", "540"}, "--size needs WIDTHxHEIGHT, each from 16 to 8192, got '540'"},
             {{"--antialias", "0"}, "--antialias needs a whole number of samples from 1 to 16, got '0'"},
             {{"--antialias", "17"}, "--antialias needs a whole number of samples from 1 to 16, got '17'"},
             {{"--fly"}, "unknown option '--fly'"},
             {{"--levels", "0"}, "--levels needs a whole number from 1 to 100000, got '0'"},
             {{"--levels", "100001"}, "--levels needs a whole number from 1 to 100000, got '100001'"},
             {{"--levels"}, "--levels needs a value"},
             {{"--loop-levels", "0"}, "--loop-levels needs a whole number from 1 to 100000, got '0'"},
             {{"--loop-levels", "100001"},
              "--loop-levels needs a whole number from 1 to 100000, got '100001'"},
             {{"--bot-hands", "left"}, "--bot-hands needs full, no-drag or no-fire, got 'left'"},
         }) {
        // Fresh options and an empty `error` for each row, so a message left by the row before
        // cannot satisfy the comparison.
        RunnerOptions o;
        std::string error;
        EXPECT_FALSE(ParseRunnerOptions(c.args, o, error));
        EXPECT_EQ(error, c.error);
    }
}

// An explicit --antialias wins over everything. Without it the answer is 4 when screenshots or a
// video are kept, or when a window is drawn on a GPU, and 1 otherwise.
TEST(RunnerOptionsTest, TheScreenMultisamplesWherePicturesAreKeptOrTheSamplesComeCheap) {
    struct Case {
        std::vector<std::string> args;
        bool window, software;
        int samples;
    };
    // The video row has a window in software, which alone would give 1, yet it expects 4: kept
    // pictures outrank speed. With --antialias 1 added, a video gets 1 again.
    for (const Case& c : std::vector<Case>{
             {{}, true, false, 4},                      // a window on a GPU
             {{}, true, true, 1},                       // a window on the CPU keeps its frame rate
             {{}, false, false, 1},                     // nobody sees a headless frame
             {{"--screenshots", "s"}, false, true, 4},  // pictures are looked at
             {{"--video", "v.mp4"}, true, true, 4},     //
             {{"--antialias", "2"}, true, false, 2},    // asked for: as asked
             {{"--antialias", "1", "--video", "v.mp4"}, false, false, 1},
             {{"--antialias", "8"}, false, true, 8},
         }) {
        RunnerOptions o;
        std::string error;
        ASSERT_TRUE(ParseRunnerOptions(c.args, o, error)) << error;
        EXPECT_EQ(ScreenSamples(o, c.window, c.software), c.samples)
            << ::testing::PrintToString(c.args) << " window " << c.window << " software " << c.software;
    }
}

}  // namespace
}  // namespace daub::app
