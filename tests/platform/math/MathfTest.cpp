/*
 * Checks the scalar helpers with small tables of inputs and hand-computed results. The cases
 * concentrate on the edges: t outside 0 to 1, empty or reversed ranges, negative input and angles
 * that cross 0 or 360 degrees. No test keeps state, so each line can be read alone.
 */
#include <gtest/gtest.h>

#include "platform/math/Math.h"

namespace daub {
namespace {

TEST(Mathf, ClampFollowsTheValueType) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);  // int bounds, float result
    EXPECT_FLOAT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-0.1f), 0.0f);
}

TEST(Mathf, LerpClampsTAndLerpUnclampedExtrapolates) {
    // 10 + 0.25 * 10 = 12.5. With t = 2 the clamped form stops at 20, while the unclamped one goes
    // on to 10 + 2 * 10 = 30.
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 2.0f), 30.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, -1.0f), 0.0f);
}

TEST(Mathf, InverseLerpIsClampedAndZeroForAnEmptyRange) {
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    // A reversed range works without swapping its ends: (12.5 - 20) / (10 - 20) = 0.75.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(20.0f, 10.0f, 12.5f), 0.75f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // Equal ends would make the divisor zero; the result is defined as 0 instead.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
}

TEST(Mathf, MoveTowardsNeverOvershoots) {
    // From 9 towards 10 the remaining distance of 1 is less than the step of 3, so the result is
    // 10 and not 12.
    struct Case {
        float current, target, maxDelta, expected;
    } cases[] = {
        {0.0f, 10.0f, 3.0f, 3.0f},   {0.0f, -10.0f, 3.0f, -3.0f}, {9.0f, 10.0f, 3.0f, 10.0f},
        {10.0f, 10.0f, 3.0f, 10.0f}, {0.0f, 10.0f, -3.0f, -3.0f},  // a negative step moves away
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected)
            << c.current << " -> " << c.target << " by " << c.maxDelta;
}

TEST(Mathf, SignIsOneForZero) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Negative zero counts as zero although its sign bit is set. The tiny value below is still
    // negative: there is no dead zone around zero.
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(2.5f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-1e-30f), -1.0f);
}

TEST(Mathf, ApproximatelyUsesARelativeTolerance) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // The allowed difference grows with the values: 0.5 at a million is a relative 5e-7 and
    // passes, 2 is 2e-6 and fails. Near 1 a difference of 0.001 is already too large.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
}

TEST(Mathf, RepeatWrapsNegativeValuesToo) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 5.0f), 2.0f);
    // std::fmod would keep the sign and give -1; here the result lies from 0 up to but not
    // including the length, so -1 becomes 4 and 5 becomes 0.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 5.0f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-370.0f, 360.0f), 350.0f);
}

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
    // Results lie above -180 and up to 180, so a half turn is +180 whichever way it is given.
    // Whole turns drop out: from 1080 to -1090 the difference is -2170, and adding six turns
    // (2160) leaves -10.
    struct Case {
        float current, target, expected;
    } cases[] = {
        {0, 90, 90},    {0, 270, -90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
        {0, -180, 180}, {720, 30, 30}, {-30, 30, 60}, {0, 190, -170}, {1080, -1090, -10},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-4f)
            << c.current << " -> " << c.target;
}

TEST(Mathf, AngleInterpolationTakesTheShortWayRound) {
    // The short way from 350 to 10 is +20, so the middle is 360, which Repeat folds to 0.
    // LerpAngle itself does not wrap, which is why the next line expects 350 + 20 = 370.
    EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f, 1e-4f);  // clamped t
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(10.0f, 350.0f, 5.0f), 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 30.0f), 10.0f);  // within reach: the target itself
}

TEST(Mathf, SmoothStepEasesBetweenTheEnds) {
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    // The easing is t * t * (3 - 2t): for t = 0.25 that is 0.0625 * 2.5 = 0.15625, times 10. With
    // the ends swapped the same share is taken off 10, giving 8.4375.
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(10.0f, 0.0f, 0.25f), 8.4375f);
}

}  // namespace
}  // namespace daub
