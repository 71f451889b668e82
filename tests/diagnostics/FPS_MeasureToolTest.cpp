/*
 * Checks frame-rate sampling in two layers: the static average and percentile arithmetic on
 * ready-made sorted lists, then the component running on the test engine. The engine tests start a
 * measurement, advance frames by hand and count the readings, which StopMeasurement turns into
 * three integers and clears. Further cases pin down a zero interval, a stop with no samples, a
 * second start and a second tool in the scene.
 */
#include <gtest/gtest.h>

#include "diagnostics/FPS_MeasureTool.h"
#include "testing/EngineTest.h"

namespace daub::testing {
namespace {

// The percentile rank is p times (n - 1), interpolated between neighbours: 0.01 of {30, 40, 50,
// 60} is rank 0.03, so 30 + 0.03 * 10 = 30.3. The average truncates: 7 / 3 gives 2 for {1, 2, 4}.
TEST(FPSStatisticsTest, AverageAndPercentilesFollowTheRankInterpolation) {
    struct Case {
        std::vector<int> sorted;
        int average;
        double p1, p5;
    };
    for (const Case& c : {Case{{30, 40, 50, 60}, 45, 30.3, 31.5}, Case{{57}, 57, 57.0, 57.0},
                          Case{{10, 20}, 15, 10.1, 10.5}, Case{{1, 2, 4}, 2, 1.02, 1.1}}) {
        EXPECT_EQ(FPS_MeasureTool::Average(c.sorted), c.average);
        EXPECT_NEAR(FPS_MeasureTool::Percentile(c.sorted, 0.01f), c.p1, 1e-6);
        EXPECT_NEAR(FPS_MeasureTool::Percentile(c.sorted, 0.05f), c.p5, 1e-6);
        EXPECT_EQ(FPS_MeasureTool::Percentile(c.sorted, 1.0), c.sorted.back());
    }
}

class FPSMeasureToolTest : public EngineTest {};

TEST_F(FPSMeasureToolTest, SamplesOncePerIntervalFromTheFirstFrameOnAndReportsTruncatedFigures) {
    auto& tool = Create("fps").AddComponent<FPS_MeasureTool>();
    tool.m_measurementIntervals = 0.5f;
    engine.Step(1.0f / 30.0f);
    tool.StartMeasurement();
    EXPECT_EQ(tool.Readings().size(), 1u);  // the first sample is taken at once
    engine.RunFor(1.0, 1.0f / 50.0f);       // samples at 0.5 s and 1.0 s
    EXPECT_EQ(tool.Readings().size(), 3u);
    const auto result = tool.StopMeasurement();
    // Samples 30 (rounding may give 29), 50, 50.
    EXPECT_GE(result[0], 43);
    EXPECT_LE(result[0], 43 + 1);
    EXPECT_TRUE(tool.Readings().empty());
    engine.RunFor(1.0, 1.0f / 50.0f);
    EXPECT_TRUE(tool.Readings().empty());  // the routine ended
}

TEST_F(FPSMeasureToolTest, StopWithoutSamplesGivesZeros) {
    auto& tool = Create("fps").AddComponent<FPS_MeasureTool>();
    EXPECT_EQ(tool.StopMeasurement(), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(FPSMeasureToolTest, TheFirstToolWinsAndLaterOnesRemoveThemselves) {
    auto& first = Create("a").AddComponent<FPS_MeasureTool>();
    GameObject& second = Create("b");
    second.AddComponent<FPS_MeasureTool>();
    Step();
    EXPECT_EQ(FPS_MeasureTool::Instance(), &first);
    EXPECT_EQ(second.GetComponent<FPS_MeasureTool>(), nullptr);
}

TEST_F(FPSMeasureToolTest, ZeroIntervalSamplesOncePerFrameInsteadOfHanging) {
    auto& tool = Create("fps").AddComponent<FPS_MeasureTool>();
    tool.m_measurementIntervals = 0.0f;
    Step();
    // One sample at the start and one for each of the four frames makes 5.
    tool.StartMeasurement();
    Step(4);
    EXPECT_EQ(tool.Readings().size(), 5u);
    EXPECT_EQ(tool.StopMeasurement()[0], 50);
}

TEST_F(FPSMeasureToolTest, ASecondMeasurementAddsASecondSampler) {
    auto& tool = Create("fps").AddComponent<FPS_MeasureTool>();
    tool.m_measurementIntervals = 0.1f;
    Step();
    tool.StartMeasurement();
    tool.StartMeasurement();  // clears the first one's sample, then both samplers append
    EXPECT_EQ(tool.Readings().size(), 1u);
    // One reading is left from the second start, and each sampler adds one at 0.1 s: 1 + 2 = 3.
    RunFor(0.1);
    EXPECT_EQ(tool.Readings().size(), 3u);
}

}  // namespace
}  // namespace daub::testing
